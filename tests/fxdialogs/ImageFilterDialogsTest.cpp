// The image filter dialogs over a page of pictures: previews leave the page
// alone, OK filters every selected picture as one step "FX", Cancel takes
// everything back, and each dialog's boxes, sliders and lists keep the
// stored settings.
#include "FxDialogsFixture.h"

#include "effects/ImageFx.h"
#include "fxdialogs/imagefilters/ImageFilterDialogs.h"
#include "platform/settings/SettingsStore.h"
#include "ui/core/DialogTemplates.h"

#include <array>
#include <functional>
#include <tuple>
#include <utility>

namespace {

/// Types a number into a box as a user does: the old text gone, then the focus moves on.
void Enter(CQN_DialogDriver& driver, int item, const char* text)
{
    driver.ClearText(item);
    driver.Type(item, text);
    driver.LeaveItem(item);
}

using Frame = CQN_VeskImageFxDialog::Item;

struct FilterCase
{
    const char* name;
    int templateNumber;
    std::function<std::unique_ptr<CQN_VeskImageFxDialog>(CQN_VeskPanelHost&, CQN_VeskSelection*)> make;
    /// Makes the filter change the fixture's pixels (grey 100, and red 200, 50, 50).
    std::function<void(CQN_DialogDriver&)> adjust;
    /// What OK leaves in the grey pixel and the red one (0x00BBGGRR); 0xFFFFFFFF: only "changed".
    std::uint32_t grey, red;
};

template <class D>
std::unique_ptr<CQN_VeskImageFxDialog> Make(CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
{
    return std::make_unique<D>(host, selection);
}

constexpr std::uint32_t kChanged = 0xFFFFFFFF;

const FilterCase kFilters[] = {
    // Threshold 128: grey 100 is dark, the red's luminance too.
    {"Black & White", 891, Make<CQN_VeskImageFxDialog_BlackWhite>, [](CQN_DialogDriver&) {}, 0x000000, kChanged},
    // The average of the three channels.
    {"Grayscale", 896, Make<CQN_VeskImageFxDialog_Grayscale>, [](CQN_DialogDriver&) {}, 0x646464, 0x646464},
    {"Halftone", 895, Make<CQN_VeskImageFxDialog_Halftone>, [](CQN_DialogDriver&) {}, kChanged, kChanged},
    {"Brightness/Contrast", 897, Make<CQN_VeskImageFxDialog_Brightness>,
     [](CQN_DialogDriver& driver) { Enter(driver, 2125, "50"); }, kChanged, kChanged},
};

class ImageFilterDialogs : public fxfixtures::PicturePage
{
protected:
    /// Runs the dialog of the case with the script, as the launcher does.
    int Run(const FilterCase& filter, const std::function<void(CQN_VeskImageFxDialog&, CQN_DialogDriver&)>& script)
    {
        std::unique_ptr<CQN_VeskImageFxDialog> dialog = filter.make(host, &Selection());
        PostToInterfaceThread([&] {
            CQN_DialogDriver driver(*dialog);
            script(*dialog, driver);
            if (!dialog->HasEnded())
                driver.CloseBox();
        });
        return dialog->DoModal(filter.templateNumber, nullptr, 2215);
    }
};

} // namespace

TEST_F(ImageFilterDialogs, PreviewsAndCancelLeaveThePageAndOkFiltersEveryPictureAsOneStep)
{
    for (const FilterCase& filter : kFilters) {
        SCOPED_TRACE(filter.name);
        Reset();
        const auto before = PagePixels();
        EXPECT_EQ(Run(filter, [&](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
                      filter.adjust(driver);
                      for (int i = 0; i < 3; ++i)
                          driver.Click(static_cast<int>(Frame::UpdatePreview));
                      ASSERT_NE(dialog.GetEffect(), nullptr);
                      EXPECT_EQ(dialog.GetEffect()->entries.size(), 2u) << "the group's picture too";
                      EXPECT_EQ(PagePixels(), before) << "a preview never reaches the page";
                      driver.Click(kIdCancel);
                  }),
                  kIdCancel);
        EXPECT_EQ(PagePixels(), before);
        EXPECT_TRUE(host.UndoNames().empty());

        EXPECT_EQ(Run(filter, [&](CQN_VeskImageFxDialog&, CQN_DialogDriver& driver) {
                      filter.adjust(driver);
                      driver.Click(kIdOk);
                  }),
                  kIdOk);
        const auto after = PagePixels();
        ASSERT_EQ(after.size(), 2u);
        for (const auto& [grey, red] : after) {
            if (filter.grey == kChanged)
                EXPECT_NE(grey, before[0].first);
            else
                EXPECT_EQ(grey, filter.grey);
            if (filter.red == kChanged)
                EXPECT_NE(red, before[0].second);
            else
                EXPECT_EQ(red, filter.red);
        }
        EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"FX"});
        ASSERT_TRUE(Document().GetUndoManager().Undo());
        EXPECT_EQ(PagePixels(), before) << "Undo gives the pictures back";
    }
}

TEST_F(ImageFilterDialogs, AnOkOverNoPicturesStillRecordsItsStep)
{
    Selection().Clear(); // nothing to filter
    EXPECT_EQ(Run(kFilters[0], [](CQN_VeskImageFxDialog&, CQN_DialogDriver& driver) { driver.Click(kIdOk); }), kIdOk);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"FX"});
}

TEST_F(ImageFilterDialogs, BoxesRefuseNumbersOutsideTheirRange)
{
    // Grayscale shades: 400 is refused and the count stays; the slider goes
    // to the end of its range nearest the number.
    Run(kFilters[1], [](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
        auto& settings = static_cast<CQN_VeskImageFxDialog_Grayscale&>(dialog).Settings();
        auto* slider = dynamic_cast<CQN_ControlSlider*>(dialog.FindRegisteredControl(2121));
        ASSERT_NE(slider, nullptr);
        Enter(driver, 2122, "40");
        EXPECT_EQ(settings.shades, 40);
        EXPECT_EQ(slider->GetPos(), 40);
        driver.Type(2122, "0"); // 400, refused as it is typed
        EXPECT_EQ(settings.shades, 40);
        EXPECT_EQ(slider->GetPos(), 255);
        driver.LeaveItem(2122);
        EXPECT_EQ(settings.shades, 40);
        Enter(driver, 2122, "1");
        EXPECT_EQ(settings.shades, 40);
        EXPECT_EQ(slider->GetPos(), 2);
        driver.Click(kIdCancel);
    });
    // Brightness: -101 puts the previous value back in the box and the slider.
    Run(kFilters[3], [](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
        auto& settings = static_cast<CQN_VeskImageFxDialog_Brightness&>(dialog).Settings();
        auto* slider = dynamic_cast<CQN_ControlSlider*>(dialog.FindRegisteredControl(2126));
        ASSERT_NE(slider, nullptr);
        Enter(driver, 2125, "-30");
        driver.Type(2125, "0"); // -300
        EXPECT_EQ(settings.brightness, -30);
        EXPECT_EQ(driver.Text(2125).ToUtf8String(), "-30");
        EXPECT_EQ(slider->GetPos(), -30);
        // A slider's move writes the box and the setting.
        dialog.OnHScroll(2124, 25);
        EXPECT_EQ(settings.contrast, 25);
        EXPECT_EQ(driver.Text(2017).ToUtf8String(), "25");
        driver.Click(kIdCancel);
    });
}

// The boxes store every number in range while it is typed (for the preview),
// so clearing the shades box and typing 300 passes through 3 and 30. A refused
// number leaves the value the box had when the typing began.
TEST_F(ImageFilterDialogs, ARefusedNumberTypedAfreshKeepsTheFormerValue)
{
    Run(kFilters[1], [](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
        auto& settings = static_cast<CQN_VeskImageFxDialog_Grayscale&>(dialog).Settings();
        auto* slider = dynamic_cast<CQN_ControlSlider*>(dialog.FindRegisteredControl(2121));
        ASSERT_NE(slider, nullptr);
        ASSERT_EQ(settings.shades, 255);
        Enter(driver, 2122, "300");
        EXPECT_EQ(settings.shades, 255) << "300 is refused; the count stays";
        EXPECT_EQ(slider->GetPos(), 255);
        driver.Click(kIdCancel);
    });
    Run(kFilters[0], [](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
        auto& settings = static_cast<CQN_VeskImageFxDialog_BlackWhite&>(dialog).Settings();
        auto* slider = dynamic_cast<CQN_ControlSlider*>(dialog.FindRegisteredControl(1805));
        ASSERT_NE(slider, nullptr);
        Enter(driver, 1599, "300");
        EXPECT_EQ(settings.threshold, 128) << "300 is refused; the threshold stays";
        EXPECT_EQ(slider->GetPos(), 255) << "the slider keeps the number inside its range";
        driver.Click(kIdCancel);
    });
    // The value of the edit before, not the dialog's first one, comes back;
    // the signed box shows it again.
    Run(kFilters[3], [](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
        auto& settings = static_cast<CQN_VeskImageFxDialog_Brightness&>(dialog).Settings();
        Enter(driver, 2125, "-30");
        Enter(driver, 2125, "-101"); // passes through -1 and -10
        EXPECT_EQ(settings.brightness, -30);
        EXPECT_EQ(driver.Text(2125).ToUtf8String(), "-30");
        driver.Click(kIdCancel);
    });
}

TEST_F(ImageFilterDialogs, NumberBoxesPreviewWhileTyping)
{
    // Threshold 90 turns the grey 100 white; two shades turn it black; a
    // brightness or a contrast of -100 changes it too. No box loses the focus.
    const std::pair<int, int> boxes[] = {{0, 1599}, {1, 2122}, {3, 2125}, {3, 2017}};
    const char* typed[] = {"90", "2", "-100", "-100"};
    const bool saved = GetAppOptions().fx_auto_update;
    GetAppOptions().fx_auto_update = true;
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        const auto [filter, box] = boxes[i];
        Reset();
        Run(kFilters[filter], [&](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
            ASSERT_NE(dialog.GetEffect(), nullptr);
            const auto shownGrey = [&] {
                std::uint32_t grey = 0;
                const auto& entry = dialog.GetEffect()->entries.at(0).second;
                EXPECT_TRUE(entry->filtered != nullptr && entry->filtered->GetPixel(0, 0, grey));
                return grey;
            };
            const std::uint32_t before = shownGrey();
            driver.ClearText(box);
            driver.Type(box, typed[i]);
            EXPECT_TRUE(driver.HasFocus(box));
            EXPECT_NE(shownGrey(), before) << "box " << box << " previews as typed";
            if (box == 1599) {
                EXPECT_EQ(shownGrey(), 0xFFFFFFu);
            } else if (box == 2122) {
                EXPECT_EQ(shownGrey(), 0u);
            }
            driver.Click(kIdCancel);
        });
    }
    GetAppOptions().fx_auto_update = saved;
}

TEST_F(ImageFilterDialogs, OrderedDitheringEnablesMatrixAndPattern)
{
    Run(kFilters[1], [](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
        auto& settings = static_cast<CQN_VeskImageFxDialog_Grayscale&>(dialog).Settings();
        EXPECT_EQ(driver.Text(2128).ToUtf8String(), "8x8");
        for (const int id : {2128, 2129, 2130, 2131})
            EXPECT_FALSE(driver.IsEnabled(id)) << id;
        driver.Choose(2127, 1); // Ordered
        for (const int id : {2128, 2129, 2130, 2131})
            EXPECT_TRUE(driver.IsEnabled(id)) << id;
        driver.Choose(2128, 1);
        EXPECT_EQ(settings.matrixSize, 4);
        driver.Choose(2127, 2); // Floyd
        for (const int id : {2128, 2129})
            EXPECT_FALSE(driver.IsEnabled(id)) << id;
        EXPECT_EQ(settings.ditherMethod, 2);
        driver.Click(kIdCancel);
    });
    Run(kFilters[2], [](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
        auto& settings = static_cast<CQN_VeskImageFxDialog_Halftone&>(dialog).Settings();
        EXPECT_EQ(driver.Text(2116).ToUtf8String(), "8x8");
        EXPECT_FALSE(driver.IsEnabled(2115)) << "dithering has no diffusion kernel";
        EXPECT_TRUE(driver.IsEnabled(2116));
        driver.Choose(1807, 1); // Error Diffusion
        EXPECT_TRUE(driver.IsEnabled(2115));
        EXPECT_FALSE(driver.IsEnabled(2116));
        EXPECT_FALSE(driver.IsEnabled(2117));
        EXPECT_EQ(settings.halftoneMethod, 1);
        driver.Click(kIdCancel);
    });
}

TEST_F(ImageFilterDialogs, AutoPreviewIsTheSharedFlagAndOutlivesARestart)
{
    GetAppOptions().fx_auto_update = false;
    Run(kFilters[0], [](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
        EXPECT_FALSE(driver.IsChecked(1169));
        driver.Click(1169);
        EXPECT_TRUE(GetAppOptions().fx_auto_update);
        // With it set, a new threshold filters at once.
        Enter(driver, 1599, "50");
        ASSERT_NE(dialog.GetEffect(), nullptr);
        EXPECT_NE(dialog.GetEffect()->entries[0].second->filtered, nullptr);
        driver.Click(kIdCancel);
    });
    Run(kFilters[2], [](CQN_VeskImageFxDialog&, CQN_DialogDriver& driver) {
        EXPECT_TRUE(driver.IsChecked(1169)) << "the next dialog shows it";
        driver.Click(kIdCancel);
    });
    ASSERT_TRUE(GetAppOptions().SaveToRegistry());
    vd::platform::SettingsStore::ForRoot(vd::platform::SettingsRoot::User).DiscardMemory();
    CQN_VeskAppOptions restarted;
    ASSERT_TRUE(restarted.LoadFromRegistry());
    EXPECT_TRUE(restarted.fx_auto_update);
    GetAppOptions().fx_auto_update = false;
}

TEST_F(ImageFilterDialogs, PreviewZoomsInStepsAndPansPastItsDeadZone)
{
    Run(kFilters[0], [](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
        CQN_VeskControlImageFxPreview& preview = dialog.GetPreview();
        EXPECT_NEAR(preview.GetZoom(), preview.FitZoom(), 1e-12) << "it opens fitted";
        for (int i = 0; i < 6; ++i)
            driver.Click(static_cast<int>(Frame::ZoomIn));
        preview.SetZoom(CQN_VeskControlImageFxPreview::ZoomIn, 0.1); // the bars take the position now
        ASSERT_GT(preview.GetContent().Width(), 0);

        // A drag of 5 pixels stays put; the sixth pans by the whole way.
        const int x0 = preview.GetScrollX();
        preview.OnMouseDown(100, 100, 0);
        preview.OnMouseMove(95, 100, 0);
        EXPECT_EQ(preview.GetScrollX(), x0);
        preview.OnMouseMove(94, 100, 0);
        EXPECT_EQ(preview.GetScrollX(), x0 + 6);
        preview.OnMouseUp(94, 100, 0);

        for (int i = 0; i < 100; ++i)
            driver.Click(static_cast<int>(Frame::ZoomOut));
        EXPECT_DOUBLE_EQ(preview.GetZoom(), 0.1);
        driver.Click(kIdCancel);
    });
}

TEST_F(ImageFilterDialogs, ThePictureFillsThePreviewWithoutMarginsOutsideCropping)
{
    Run(kFilters[0], [](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
        CQN_VeskControlImageFxPreview& preview = dialog.GetPreview();
        const CQN_VeskBounds& content = preview.GetContent();
        ASSERT_GT(content.Width(), 0);
        const double width = std::clamp(preview.GetWidth(), 1, 32767);
        const double height = std::clamp(preview.GetHeight(), 1, 32767);
        // The margins are taken only with the owner's picture in a crop drag.
        const double fit = std::min(width / content.Width(), height / content.Height());
        EXPECT_NEAR(preview.GetZoom(), fit - 0.02, 1e-9);
        driver.Click(kIdCancel);
    });
}

namespace {

/// The preview alone in a view of the given size, with its sideways bar.
class CropHost : public CQN_Dialog
{
public:
    enum : int { kPreview = 1, kAcross = 2 };
    template <int Width, int Height> static Layout Template()
    {
        return Window(
            "Crop", Column({Canvas(kPreview, "imagefxpreview").MinSize(Width, Height).Fixed().Name("Preview"),
                            ScrollBar(kAcross)}));
    }
    /// Shown and laid out: the preview then has the template's size.
    bool Open(int templateNumber)
    {
        if (!CreateModelessWindow(templateNumber, nullptr, 0))
            return false;
        Show(true);
        ProcessPendingEvents();
        return true;
    }
    bool OnInitDialog() override
    {
        Bind(across, kAcross);
        preview.SetScrollBars(&across, nullptr);
        return Bind(preview, kPreview);
    }
    ~CropHost() override { (void)DestroyModeless(); }
    CQN_ControlScrollBar across;
    CQN_VeskControlImageFxPreview preview;
};

constexpr int kCropView300 = 990871, kCropView153x72 = 990872;

void RegisterCropViews()
{
    GetDialogTemplates().Register(kCropView300, &CropHost::Template<300, 300>);
    GetDialogTemplates().Register(kCropView153x72, &CropHost::Template<153, 72>);
}

} // namespace

TEST_F(ImageFilterDialogs, CropHandlesAreHitWhereTheyAreDrawnAndTheTakenPictureIsRefitted)
{
    CQN_VeskImageFxBlackWhite effect;
    ASSERT_TRUE(effect.SetSource(&Selection(), 1));
    ASSERT_FALSE(effect.entries.empty());
    effect.boundsInches = {1, 1, 3, 3};
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(400, 400, 24));
    CQN_VeskImageFxCrop crop{true, &picture, 100, 100, 250, 250, false};

    RegisterCropViews();
    CropHost host;
    ASSERT_TRUE(host.Open(kCropView300));
    CQN_VeskControlImageFxPreview& preview = host.preview;
    ASSERT_EQ(preview.GetWidth(), 300);
    ASSERT_EQ(preview.GetHeight(), 300);
    preview.SetEffect(&effect);
    preview.SetCrop(&crop);
    // Content 96..288: zoom 300 / 192 - 0.02 = 1.5425, slack trunc(300 - 296.16) = 3, origin 1.
    preview.ZoomToFit();
    ASSERT_DOUBLE_EQ(preview.GetZoom(), 1.5425);

    // The bottom-right handle (250, 250) is drawn at 1 + 1.5425 x 154 = 238.5,
    // and a press there grabs it.
    CQN_DrawingContext context;
    ASSERT_TRUE(preview.RenderTo(context, 300, 300, 1.0));
    const CQN_DrawingPixels pixels = context.CreateImage();
    const std::uint8_t* p = &pixels.pixels[(static_cast<size_t>(238) * pixels.width + 238) * 4];
    EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{0x11, 0x11, 0x11}));
    preview.OnMouseDown(238, 238, 0);
    EXPECT_EQ(preview.GetDragState(), CQN_VeskControlImageFxPreview::DragState::BottomRight);
    preview.OnMouseUp(238, 238, 0);

    // Zoomed in by 1 (2.5425) the bar runs to trunc(192 x 2.5425) - 300 = 188.
    preview.SetZoom(CQN_VeskControlImageFxPreview::ZoomIn, 1.0);
    EXPECT_EQ(host.across.GetRangeMax(), 188);
    // The top-left handle, drawn at 2.5425 x 4 = 10.2, grabbed 1 unit short
    // of it. A drag to 30, 30 takes the picture with its margins of 10 and
    // fits it: zoom 300 / 420 - 0.02, origin trunc(300 - 297.7) / 2 = 1; the
    // mouse is at trunc(29 / 0.6943) = 41, so the edges go to 42.
    preview.OnMouseDown(10, 10, 0);
    ASSERT_EQ(preview.GetDragState(), CQN_VeskControlImageFxPreview::DragState::TopLeft);
    preview.OnMouseMove(30, 30, 0);
    EXPECT_NEAR(preview.GetZoom(), 300.0 / 420 - 0.02, 1e-12);
    EXPECT_EQ(preview.GetScrollX(), 0);
    EXPECT_EQ(host.across.GetRangeMax(), 0) << "the fitted picture needs no scrolling";
    preview.OnMouseUp(30, 30, 0);
    EXPECT_EQ((std::array<int, 4>{crop.left, crop.top, crop.right, crop.bottom}),
              (std::array<int, 4>{42, 42, 250, 250}));
}

TEST_F(ImageFilterDialogs, ARightButtonReleaseTakesTheFocus)
{
    Run(kFilters[0], [](CQN_VeskImageFxDialog& dialog, CQN_DialogDriver& driver) {
        driver.Type(1599, "1");
        ASSERT_TRUE(driver.HasFocus(1599));
        dialog.GetPreview().OnRightMouseUp(20, 20, 0);
        EXPECT_TRUE(driver.HasFocus(static_cast<int>(Frame::Preview)));
        driver.Click(kIdCancel);
    });
}

TEST(ImageFilterPreview, ZoomStepsScaleTheScrollAndStopAtTheLeast)
{
    ASSERT_TRUE(EnsureInterface());
    CQN_VeskControlImageFxPreview preview; // opens at zoom 1.0
    preview.SetScrollPosition(200, 0);
    preview.SetZoom(CQN_VeskControlImageFxPreview::ZoomIn, 0.1);
    EXPECT_DOUBLE_EQ(preview.GetZoom(), 1.1);
    EXPECT_EQ(preview.GetScrollX(), 220);
    preview.SetZoom(CQN_VeskControlImageFxPreview::ZoomOut, 0.95); // 0.15
    preview.SetZoom(CQN_VeskControlImageFxPreview::ZoomOut, 0.1);
    EXPECT_DOUBLE_EQ(preview.GetZoom(), 0.1) << "0.05 stops at 0.1";
}

namespace {

using Drag = CQN_VeskControlImageFxPreview::DragState;

/// A preview in crop mode over a picture of 130 x 50 with the rectangle
/// 10, 10, 40, 40, in a view of 153 x 72. Until a drag takes the picture
/// the content is empty: zoom 1 - 0.02 and the origin in the middle (76,
/// 36), so content c is at screen 76 + 0.98 c. The picture with its margins
/// of 10 then fits at 153 / 150 - 0.02 = 1 with the slack 3 and 2 halved
/// to the origin (1, 1): content units are screen pixels less 1.
struct CropFixture
{
    CropFixture()
    {
        EXPECT_TRUE(EnsureInterface());
        RegisterCropViews();
        EXPECT_TRUE(host.Open(kCropView153x72));
        EXPECT_EQ(preview.GetWidth(), 153);
        EXPECT_EQ(preview.GetHeight(), 72);
        EXPECT_TRUE(picture.Create(130, 50, 24));
        crop = {true, &picture, 10, 10, 40, 40, false};
        preview.SetCrop(&crop);
        preview.SetZoom(CQN_VeskControlImageFxPreview::ZoomFit);
    }
    void Drag(int fromX, int fromY, int toX, int toY)
    {
        preview.OnMouseDown(fromX, fromY, 0);
        preview.OnMouseMove(toX, toY, 0);
        preview.OnMouseUp(toX, toY, 0);
    }
    std::array<int, 4> Rect() const { return {crop.left, crop.top, crop.right, crop.bottom}; }

    CQN_Image picture;
    CQN_VeskImageFxCrop crop;
    CropHost host;
    CQN_VeskControlImageFxPreview& preview = host.preview;
};

} // namespace

TEST(ImageFilterPreview, CropHandlesTakeHoldPastFourPixelsAndInvertedEdgesAreSwappedBack)
{
    CropFixture f;
    // The bottom-right handle at content 40, 40: screen 76 + 39.2, 36 + 39.2.
    f.preview.OnMouseDown(116, 76, 0);
    EXPECT_EQ(f.preview.GetDragState(), Drag::BottomRight);
    f.preview.OnMouseMove(119, 78, 0);
    EXPECT_FALSE(f.preview.IsDragStarted()) << "3 and 2 pixels do not count";
    EXPECT_FALSE(f.crop.changed);
    EXPECT_EQ(f.Rect(), (std::array<int, 4>{10, 10, 40, 40}));
    // Four pixels take the picture as content and fit it; the point is then
    // (120 - 1, 76 - 1), the bottom edge stopped at the picture's 50.
    f.preview.OnMouseMove(120, 76, 0);
    EXPECT_TRUE(f.preview.IsDragStarted());
    EXPECT_TRUE(f.crop.changed);
    EXPECT_EQ(f.preview.GetContent().Width(), 130);
    EXPECT_EQ(f.preview.GetContent().Height(), 50);
    EXPECT_DOUBLE_EQ(f.preview.GetZoom(), 1.0);
    f.preview.OnMouseUp(120, 76, 0);
    EXPECT_EQ(f.preview.GetDragState(), Drag::Idle);
    EXPECT_EQ(f.Rect(), (std::array<int, 4>{10, 10, 119, 50}));

    // The same handle, now at screen 120, 51, dragged past the top-left
    // corner to content 5, 5: on release both pairs of edges are put in order.
    f.crop.changed = false;
    f.preview.OnMouseDown(120, 51, 0);
    EXPECT_EQ(f.preview.GetDragState(), Drag::BottomRight);
    EXPECT_FALSE(f.preview.IsDragStarted()) << "each press starts afresh";
    f.preview.OnMouseMove(6, 6, 0);
    EXPECT_EQ(f.Rect(), (std::array<int, 4>{10, 10, 5, 5})) << "inverted while dragging";
    f.preview.OnMouseUp(6, 6, 0);
    EXPECT_EQ(f.Rect(), (std::array<int, 4>{5, 5, 10, 10}));
    EXPECT_TRUE(f.crop.changed);

    // The top-left handle (content 5, 5) dragged far outside stops at the picture's edges.
    f.Drag(6, 6, -50, 200);
    EXPECT_EQ(f.Rect(), (std::array<int, 4>{0, 10, 10, 50}));

    // Each handle by its place; a point off them and outside the rectangle starts nothing.
    f.crop = {true, &f.picture, 20, 10, 60, 30, false};
    for (const auto& [x, y, state] :
         std::initializer_list<std::tuple<int, int, Drag>>{{20, 10, Drag::TopLeft},
                                                           {40, 10, Drag::TopMiddle},
                                                           {60, 10, Drag::TopRight},
                                                           {60, 20, Drag::RightMiddle},
                                                           {63, 33, Drag::BottomRight},
                                                           {36, 30, Drag::BottomMiddle},
                                                           {20, 30, Drag::BottomLeft},
                                                           {16, 24, Drag::LeftMiddle},
                                                           {30, 15, Drag::MovingCrop},
                                                           {5, 5, Drag::Idle},
                                                           {65, 20, Drag::Idle}}) {
        f.preview.OnMouseDown(x + 1, y + 1, 0);
        EXPECT_EQ(f.preview.GetDragState(), state) << x << ", " << y;
        f.preview.OnMouseUp(x + 1, y + 1, 0);
    }
    f.preview.OnMouseDown(15, 15, 0);
    f.preview.OnMouseMove(80, 60, 0);
    EXPECT_EQ(f.Rect(), (std::array<int, 4>{20, 10, 60, 30})) << "no pan and no crop";
    EXPECT_EQ(f.preview.GetScrollX(), 0);
}

TEST(ImageFilterPreview, AtHighZoomAHandleIsGrabbedOnlyWithinItsDrawnSquare)
{
    CropFixture f;
    f.crop = {true, &f.picture, 2, 2, 8, 8, false};
    // The empty content keeps the origin at (76, 36); at zoom 8 the top-left
    // handle's point (2, 2) is at screen (92, 52) and its square of 8 pixels
    // covers 88..95 in both axes.
    f.preview.SetZoom(CQN_VeskControlImageFxPreview::ZoomIn, 8.0 - f.preview.GetZoom());
    ASSERT_NEAR(f.preview.GetZoom(), 8.0, 1e-9);
    // Six pixels past the point along an edge is off the square and on the
    // rectangle's edge, not inside it.
    for (const auto& [dx, dy, state] :
         std::initializer_list<std::tuple<int, int, Drag>>{{-2, -2, Drag::TopLeft},
                                                           {3, 3, Drag::TopLeft},
                                                           {-5, -5, Drag::Idle},
                                                           {6, 0, Drag::Idle},
                                                           {0, 6, Drag::Idle}}) {
        f.preview.OnMouseDown(92 + dx, 52 + dy, 0);
        EXPECT_EQ(f.preview.GetDragState(), state) << dx << ", " << dy;
        f.preview.OnMouseUp(92 + dx, 52 + dy, 0);
    }
}

TEST(ImageFilterPreview, MovingTheCropKeepsItsSizeAndPushesItBackInside)
{
    CropFixture f;
    f.crop = {true, &f.picture, 0, 10, 10, 50, false};
    // Content 5, 30 (screen 76 + 4.9, 36 + 29.4) is inside and more than 4
    // from every handle.
    f.preview.OnMouseDown(81, 66, 0);
    EXPECT_EQ(f.preview.GetDragState(), Drag::MovingCrop);
    f.Drag(81, 66, 81, 66); // a press and release without moving leaves it
    EXPECT_EQ(f.Rect(), (std::array<int, 4>{0, 10, 10, 50}));
    // Twenty across takes the picture; the press and the mouse are then
    // both read at screen - 1, so the move is still 20.
    f.preview.OnMouseDown(81, 66, 0);
    f.preview.OnMouseMove(101, 66, 0);
    EXPECT_EQ(f.Rect(), (std::array<int, 4>{20, 10, 30, 50}));
    // 175 right and 30 up would leave the picture: back inside, size kept.
    f.preview.OnMouseMove(276, 36, 0);
    EXPECT_EQ(f.Rect(), (std::array<int, 4>{120, 0, 130, 40}));
    f.preview.OnMouseUp(276, 36, 0);
    EXPECT_EQ(f.Rect(), (std::array<int, 4>{120, 0, 130, 40}));
}

TEST(ImageFilterPreview, CropModeVeilsTheOutsideAndDrawsTheHandles)
{
    CropFixture f;
    // A move of 4 down from content 25, 25 takes the picture: the rectangle
    // becomes 10, 14, 40, 44.
    f.Drag(101, 61, 101, 65);
    ASSERT_EQ(f.Rect(), (std::array<int, 4>{10, 14, 40, 44}));
    // The view's own size: content x at screen x - 1.
    CQN_DrawingContext context;
    ASSERT_TRUE(f.preview.RenderTo(context, 153, 72, 1.0));
    const CQN_DrawingPixels pixels = context.CreateImage();
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = &pixels.pixels[(static_cast<size_t>(y) * pixels.width + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // White under 0x404040 at half opacity: (255 + 64) / 2.
    for (const auto& [x, y] :
         std::initializer_list<std::pair<int, int>>{{3, 21}, {26, 7}, {19, 50}, {91, 21}})
        for (int channel : at(x, y))
            EXPECT_NEAR(channel, 159.5, 1) << x << ", " << y;
    EXPECT_EQ(at(26, 31), (std::array<int, 3>{255, 255, 255})) << "inside the rectangle";
    // The handles are 8 pixels square on the corners (11, 15) and the top middle (26, 15).
    EXPECT_EQ(at(8, 12), (std::array<int, 3>{0x11, 0x11, 0x11}));
    EXPECT_EQ(at(24, 12), (std::array<int, 3>{0x11, 0x11, 0x11}));
    EXPECT_EQ(at(43, 47), (std::array<int, 3>{0x11, 0x11, 0x11}));
}

TEST(ImageFilterDialogTemplates, OpenUnclippedAndApart)
{
    ASSERT_TRUE(EnsureInterface());
    RegisterFxDialogTemplates();
    for (const int number : {891, 895, 896, 897}) {
        std::string found;
        for (const std::string& problem : CheckGalleryTemplate(number))
            found += "\n  " + problem;
        EXPECT_TRUE(found.empty()) << "template " << number << ":" << found;
    }
}
