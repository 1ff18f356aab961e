// The Trace Image dialog over a fake main window: a picture traced into a
// shape of its physical size, placed by the crop, with the print-and-cut
// picture under it, continued over several traces, refused settings, and
// the palette and preview controls it draws with.
#include "FxDialogsFixture.h"

#include "foundation/draw/DrawingContext.h"
#include "fxdialogs/trace/AutotraceDialog.h"
#include "model/object/ObjectTypes.h"
#include "ui/core/Interface.h"
#include "ui/core/Keys.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using Item = CQN_VeskAutotrace4Dialog::Item;
int Id(Item item) { return static_cast<int>(item); }

std::string DataFile(const char* name)
{
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/fxdialogs/data/" + name;
}

/// A white picture of the size at 300 dpi with a black block.
CQN_Image BlockPicture(int width, int height, int left, int top, int right, int bottom)
{
    CQN_Image picture;
    EXPECT_TRUE(picture.Create(width, height, 32));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.Pixels() + (static_cast<std::size_t>(y) * width + x) * 4;
            const std::uint8_t v = x >= left && x < right && y >= top && y < bottom ? 0 : 255;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    picture.SetResolution(300, 300);
    return picture;
}

class TraceDialog : public fxfixtures::PicturePage
{
protected:
    void SetUp() override
    {
        fxfixtures::PicturePage::SetUp();
        EmptyPage();
        SetDefaultTraceParams(settings);
        SetDefaultTraceParams(opening);
        GetAppOptions().trace_prompt_continue = false;
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            boxes.push_back(info.text.ToUtf8String());
            if (answers.empty())
                return kIdOk;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
        SetFileDialogResponder([this](const CQN_FileDialogRequest&, FileDialogMode) {
            CQN_FileChoice choice;
            choice.accepted = !fileAnswer.empty();
            if (choice.accepted)
                choice.paths.push_back(CQN_FilePath(fileAnswer));
            return choice;
        });
    }
    void TearDown() override
    {
        SetMessageBoxResponder({});
        SetFileDialogResponder({});
    }

    int Run(const std::function<void(CQN_VeskAutotrace4Dialog&, CQN_DialogDriver&)>& script)
    {
        CQN_VeskAutotrace4Dialog dialog(host, settings, opening);
        auto running = std::make_shared<bool>(true);
        PostToInterfaceThread([&dialog, &script, running] {
            CQN_DialogDriver driver(dialog);
            script(dialog, driver);
            // After whatever the script posted in turn, unless the run is over.
            PostToInterfaceThread([&dialog, running] {
                if (*running && !dialog.HasEnded())
                    CQN_DialogDriver(dialog).CloseBox();
            });
        });
        const int result = dialog.DoModal(CQN_VeskAutotrace4Dialog::kTemplate, nullptr, 748);
        *running = false;
        return result;
    }

    /// Traces the picture as a file the user opened, saves the trace as SVG
    /// under the name in the temporary folder, cancels, and gives the file's
    /// text (empty when nothing was written).
    std::string SavedSvgOf(const CQN_Image& picture, const char* name)
    {
        const std::string svg =
            std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
        std::remove(svg.c_str());
        fileAnswer = svg;
        (void)Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
            ASSERT_TRUE(dialog.LoadSourcePicture(picture, CQN_VeskAutotrace4Dialog::SourceKind::File));
            dialog.OnImageLoaded();
            driver.Click(Id(Item::SaveSvg));
            driver.Click(kIdCancel);
        });
        std::ifstream file(svg);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    /// Runs `then` on the interface thread once `ready` holds, or after many
    /// turns without it, unless the dialog has ended first: what the dialog
    /// starts on opening or on a new picture runs behind its progress window.
    void WhenReady(CQN_VeskAutotrace4Dialog& dialog, std::function<bool()> ready,
                   std::function<void(CQN_DialogDriver&)> then)
    {
        poll_ = [this, &dialog, ready = std::move(ready), then = std::move(then), turns = 0]() mutable {
            if (dialog.HasEnded())
                return;
            if (!ready() && ++turns < 100000) {
                PostToInterfaceThread([this] { poll_(); });
                return;
            }
            CQN_DialogDriver driver(dialog);
            then(driver);
        };
        PostToInterfaceThread([this] { poll_(); });
    }

    /// A page without the fixture's pictures: what the dialog traces comes from elsewhere.
    void EmptyPage()
    {
        Reset();
        Selection().Clear();
        std::function<void(CQN_VeskObject&)> empty = [&](CQN_VeskObject& parent) {
            std::vector<CQN_VeskObject*> doomed;
            for (const auto& object : parent.Children()) {
                if (object->GetKind() == ObjectKind::Layer)
                    empty(*object);
                else
                    doomed.push_back(object.get());
            }
            (void)parent.RemoveChildren(doomed, true);
        };
        empty(*Page().GetRoot());
    }

    /// The objects on the page, in its layers.
    std::vector<CQN_VeskObject*> Added()
    {
        std::vector<CQN_VeskObject*> found;
        std::function<void(CQN_VeskObject&)> visit = [&](CQN_VeskObject& parent) {
            for (const auto& object : parent.Children()) {
                if (object->GetKind() == ObjectKind::Layer)
                    visit(*object);
                else
                    found.push_back(object.get());
            }
        };
        visit(*Page().GetRoot());
        return found;
    }

    static void Enter(CQN_DialogDriver& driver, Item item, const char* text)
    {
        driver.ClearText(Id(item));
        driver.Type(Id(item), text);
        driver.LeaveItem(Id(item));
    }

    TRACE_PARAMS settings, opening;
    std::vector<std::string> boxes;
    std::vector<int> answers;
    std::string fileAnswer;

private:
    std::function<void()> poll_;
};

void ExpectBox(CQN_VeskObject& object, double x, double y, double width, double height, double tolerance)
{
    double ox = 0, oy = 0, w = 0, h = 0;
    object.GetPosition(ox, oy);
    object.GetSize(w, h);
    EXPECT_NEAR(ox, x, tolerance);
    EXPECT_NEAR(oy, y, tolerance);
    EXPECT_NEAR(w, width, tolerance);
    EXPECT_NEAR(h, height, tolerance);
}

} // namespace

TEST_F(TraceDialog, APictureTracesIntoOneShapeOfItsPhysicalSizeAsOneStep)
{
    fileAnswer = DataFile("square300.png");
    for (const int resample : {0, 1}) { // "x 1.0 (None)" and "x 2.0"
        SCOPED_TRACE(resample);
        EmptyPage();
        EXPECT_EQ(Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
                      driver.Click(Id(Item::ChooseImage));
                      EXPECT_EQ(driver.Text(Id(Item::SourceName)).ToUtf8String(), "square300.png");
                      EXPECT_EQ(driver.Text(Id(Item::SourceSize)).ToUtf8String(), "(600 x 600)");
                      ASSERT_NE(dialog.GetPreview().GetResult(), nullptr) << "a monochrome picture previews at once";
                      driver.Choose(Id(Item::Resample), resample);
                      driver.Click(kIdOk);
                  }),
                  kIdOk);
        EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Add shape"});
        const std::vector<CQN_VeskObject*> added = Added();
        ASSERT_EQ(added.size(), 1u) << Page().GetRoot()->Children().size();
        EXPECT_EQ(added[0]->name.ToUtf8String(), "square300.png");
        ExpectBox(*added[0], 0.5, 0.5, 1.0, 1.0, 1.0 / 300);
        EXPECT_EQ(host.addFlags.back(), 0u) << "without the image layer the trace keeps its traced place";
    }
}

TEST_F(TraceDialog, SaveAsSvgWritesTheFileAndOkStillInsertsTheShape)
{
    fileAnswer = DataFile("square300.png");
    const std::string svg = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") + "/traced.svg";
    std::remove(svg.c_str());
    EXPECT_EQ(Run([&](CQN_VeskAutotrace4Dialog&, CQN_DialogDriver& driver) {
                  driver.Click(Id(Item::ChooseImage));
                  fileAnswer = svg;
                  driver.Click(Id(Item::SaveSvg));
                  driver.Click(kIdOk);
              }),
              kIdOk);
    std::ifstream file(svg);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("<path"), std::string::npos) << "the traced square is in the file";
    const std::vector<CQN_VeskObject*> added = Added();
    ASSERT_EQ(added.size(), 1u) << "the save kept what OK inserts";
    ExpectBox(*added[0], 0.5, 0.5, 1.0, 1.0, 1.0 / 300);
}

TEST(TraceShadowOffset, TheKindChoosesTheJoinAndInsetTurnsTheSizeInward)
{
    struct Case { int kind; bool inset; OffsetCorner join; double distance; };
    for (const Case& c : {Case{1, false, OffsetCorner::Regular, 9.6}, Case{2, false, OffsetCorner::Rounded, 9.6},
                          Case{3, true, OffsetCorner::Bevel, -9.6}}) {
        TRACE_PARAMS params;
        SetDefaultTraceParams(params);
        params.offset_kind = c.kind;
        params.offset_inset = c.inset ? 1 : 0;
        params.offset_size = 0.1;
        const OffsetSettings offset = TraceShadowOffsetSettings(params);
        EXPECT_EQ(offset.join, c.join) << c.kind;
        EXPECT_NEAR(offset.distance, c.distance, 1e-12) << c.kind;
    }
}

TEST_F(TraceDialog, ACropPlacesTheOutputWhereItsPixelsWere)
{
    // A block at pixels 50..80 x 60..90 of a 300 dpi picture lands at 50/300
    // and 60/300 inch with or without a crop of 10, 20, 110, 220 around it.
    for (const bool crop : {false, true}) {
        SCOPED_TRACE(crop);
        EmptyPage();
        EXPECT_EQ(Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
                      ASSERT_TRUE(dialog.LoadSourcePicture(BlockPicture(300, 300, 50, 60, 80, 90),
                                                           CQN_VeskAutotrace4Dialog::SourceKind::File));
                      dialog.OnImageLoaded();
                      if (crop)
                          dialog.GetViewState().crop = {10, 20, 110, 220};
                      EXPECT_EQ(dialog.HasCrop(), crop);
                      driver.Click(kIdOk);
                  }),
                  kIdOk);
        const std::vector<CQN_VeskObject*> added = Added();
        ASSERT_EQ(added.size(), 1u);
        ExpectBox(*added[0], 50 / 300.0, 60 / 300.0, 0.1, 0.1, 1.0 / 300);
    }
}

TEST_F(TraceDialog, AnImageLayerMakesAPrintAndCutGroupAndContinuingCollectsThem)
{
    settings.image_layer = 1;
    GetAppOptions().trace_prompt_continue = true;
    answers = {kIdYes, kIdYes, kIdNo};
    EXPECT_EQ(Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
                  ASSERT_TRUE(dialog.LoadSourcePicture(BlockPicture(300, 300, 50, 60, 80, 90),
                                                       CQN_VeskAutotrace4Dialog::SourceKind::File));
                  dialog.OnImageLoaded();
                  for (const std::array<int, 4> crop : {std::array<int, 4>{0, 0, 150, 150}, {40, 40, 100, 100}, {45, 55, 85, 95}}) {
                      dialog.GetViewState().crop = crop;
                      driver.Click(kIdOk);
                      if (!dialog.HasEnded()) {
                          EXPECT_FALSE(driver.IsEnabled(Id(Item::ChooseImage))) << "the source stays after a Yes";
                      }
                  }
              }),
              kIdOk);
    const std::vector<CQN_VeskObject*> added = Added();
    ASSERT_EQ(added.size(), 1u);
    CQN_VeskObject& output = *added[0];
    ASSERT_EQ(output.Children().size(), 3u) << "one group of three print-and-cut groups";
    for (const auto& group : output.Children()) {
        EXPECT_TRUE(group->IsPrintCutGroup());
        ASSERT_EQ(group->Children().size(), 2u);
        const CQN_VeskObject& print = *group->Children()[0];
        CQN_VeskObject& cut = *group->Children()[1];
        EXPECT_EQ(print.GetKind(), ObjectKind::Image);
        EXPECT_EQ(print.name.ToUtf8String(), "Print");
        EXPECT_EQ(cut.name.ToUtf8String(), "Cut");
        FillType fill = FillType::Color;
        (void)cut.GetFillType(fill);
        EXPECT_EQ(fill, FillType::None);
        EXPECT_EQ(cut.cutdraw_type, CutStyle::PrintCutCut);
    }
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Add shape"});

    // Cancel after continuing inserts nothing.
    EmptyPage();
    answers = {kIdYes};
    EXPECT_EQ(Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
                  ASSERT_TRUE(dialog.LoadSourcePicture(BlockPicture(300, 300, 50, 60, 80, 90),
                                                       CQN_VeskAutotrace4Dialog::SourceKind::File));
                  dialog.OnImageLoaded();
                  driver.Click(kIdOk);
                  EXPECT_EQ(dialog.GetContinueCount(), 1);
                  driver.Click(kIdCancel);
              }),
              kIdCancel);
    EXPECT_TRUE(Added().empty());
    EXPECT_TRUE(host.UndoNames().empty());
}

TEST_F(TraceDialog, TheImageLayerKeepsThePicturesSizeUnderItsOutline)
{
    // A 600 x 300 picture at 300 dpi is 2 x 1 inch; its block at 30..130
    // pixels is a third of an inch, a tenth in from the picture's corner.
    settings.image_layer = 1;
    const auto printAndCut = [&]() -> std::pair<CQN_VeskObject*, CQN_VeskObject*> {
        const std::vector<CQN_VeskObject*> added = Added();
        EXPECT_EQ(added.size(), 1u);
        if (added.size() != 1 || added[0]->Children().size() != 2)
            return {nullptr, nullptr};
        return {added[0]->Children()[0].get(), added[0]->Children()[1].get()};
    };
    struct Case
    {
        std::array<int, 4> crop;
        double printWidth;
    };
    for (const Case& c : {Case{{0, 0, 0, 0}, 2.0}, Case{{0, 0, 150, 300}, 0.5}}) {
        SCOPED_TRACE(c.printWidth);
        EmptyPage();
        EXPECT_EQ(Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
                      ASSERT_TRUE(dialog.LoadSourcePicture(BlockPicture(600, 300, 30, 30, 130, 130),
                                                           CQN_VeskAutotrace4Dialog::SourceKind::File));
                      dialog.OnImageLoaded();
                      dialog.GetViewState().crop = c.crop;
                      driver.Click(kIdOk);
                  }),
                  kIdOk);
        const auto [print, cut] = printAndCut();
        ASSERT_NE(print, nullptr);
        ExpectBox(*print, 0, 0, c.printWidth, 1.0, 1e-6);
        ExpectBox(*cut, 0.1, 0.1, 1 / 3.0, 1 / 3.0, 1.0 / 300);
        EXPECT_EQ(host.addFlags.back(), unsigned(CQN_VeskPanelHost::AddAtPlacementPoint))
            << "a file traced with its image layer goes onto the visible mat";
    }

    // From the same picture placed on the page, both lie where it lies.
    EmptyPage();
    auto placed = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(placed->SetImage(BlockPicture(600, 300, 30, 30, 130, 130), ImageStoreNew | ImageRender));
    placed->Scale(96.0 / 300, 96.0 / 300, TransformStore);
    placed->Translate(0.75, 3.0, TransformStore);
    CQN_VeskObject* source = placed.get();
    ASSERT_TRUE(Page().AddObject(std::move(placed), 0, nullptr));
    ExpectBox(*source, 0.75, 3.0, 2.0, 1.0, 1e-9);
    Selection().Add(source);
    EXPECT_EQ(Run([&](CQN_VeskAutotrace4Dialog&, CQN_DialogDriver& driver) {
                  EXPECT_EQ(driver.Text(Id(Item::SourceName)).ToUtf8String(), "(selection)");
                  driver.Click(kIdOk);
              }),
              kIdOk);
    const std::vector<CQN_VeskObject*> added = Added();
    ASSERT_EQ(added.size(), 2u) << "the source stays as it was";
    ExpectBox(*added[0], 0.75, 3.0, 2.0, 1.0, 1e-9);
    ASSERT_EQ(added[1]->Children().size(), 2u);
    ExpectBox(*added[1]->Children()[0], 0.75, 3.0, 2.0, 1.0, 1.0 / 300);
    ExpectBox(*added[1]->Children()[1], 0.85, 3.1, 1 / 3.0, 1 / 3.0, 1.0 / 300);
}

TEST_F(TraceDialog, ABlankPictureTracesToAnErrorAndInsertsNothing)
{
    std::vector<std::string> captions;
    SetMessageBoxResponder([&](const MessageBoxInfo& info) {
        captions.push_back(info.caption.ToUtf8String());
        boxes.push_back(info.text.ToUtf8String());
        return kIdOk;
    });
    Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
        ASSERT_TRUE(dialog.LoadSourcePicture(BlockPicture(100, 100, 0, 0, 0, 0),
                                             CQN_VeskAutotrace4Dialog::SourceKind::File));
        dialog.OnImageLoaded();
        driver.Click(kIdOk);
    });
    EXPECT_EQ(boxes, std::vector<std::string>{"An error occurred while trying to autotrace the image."});
    EXPECT_EQ(captions, std::vector<std::string>{"Error"});
    EXPECT_TRUE(Added().empty());
    EXPECT_TRUE(host.UndoNames().empty());
}

TEST_F(TraceDialog, OpensUnresampledAndRefusesSettingsOutsideTheirRanges)
{
    settings.resample_percent = 150;
    settings.high_pass = 1;
    settings.mode = 1; // colour layers
    fileAnswer = DataFile("square300.png");
    Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(Id(Item::Resample)).ToUtf8String(), "x 1.0 (None)");
        EXPECT_FALSE(driver.IsChecked(Id(Item::HighPass)));
        EXPECT_FALSE(driver.IsEnabled(kIdOk)) << "nothing to trace yet";
        driver.Click(Id(Item::ChooseImage));
        for (const auto& [typed, refused] : std::initializer_list<std::pair<const char*, bool>>{
                 {"1", true}, {"256", true}, {"2", false}, {"255", false}}) {
            boxes.clear();
            Enter(driver, Item::Threshold, typed);
            driver.Click(Id(Item::UpdatePreview));
            EXPECT_EQ(boxes, refused ? std::vector<std::string>{"Please enter a value between 1 and 255"}
                                     : std::vector<std::string>{})
                << typed;
        }
        driver.Choose(Id(Item::Mode), 0);
        // Smooth and Detail refuse a value out of range as the box is left,
        // and the commands that trace refuse it again.
        for (const auto& [item, typed, message] :
             std::initializer_list<std::tuple<Item, const char*, const char*>>{
                 {Item::Detail, "101", "The Detail value must be between 0-100."},
                 {Item::Detail, "100", nullptr},
                 {Item::Smooth, "101", "The Softness must be between 0-100."}}) {
            const std::vector<std::string> expected =
                message != nullptr ? std::vector<std::string>{message} : std::vector<std::string>{};
            boxes.clear();
            Enter(driver, item, typed);
            ProcessPendingEvents();
            EXPECT_EQ(boxes, expected) << typed;
            dialog.GetPreview().SetResult(nullptr);
            boxes.clear();
            driver.Click(Id(Item::UpdatePreview));
            EXPECT_EQ(boxes, expected) << typed;
            EXPECT_EQ(dialog.GetPreview().GetResult() == nullptr, message != nullptr)
                << typed << ": a trace ran";
        }
        EXPECT_EQ(settings.despeckle_area, 0) << "Detail 100 was stored";
        // Leaving a bad value for Cancel closes the dialog without a word.
        boxes.clear();
        Enter(driver, Item::Smooth, "102");
        driver.Click(kIdCancel);
        ProcessPendingEvents();
        EXPECT_TRUE(dialog.HasEnded());
        EXPECT_EQ(boxes, std::vector<std::string>{});
    });
}

TEST_F(TraceDialog, WithoutAPictureOnlyTheChoiceIsOpenAndThePicturesAreEmpty)
{
    // True when every pixel of the control's picture is white: an empty picture box or preview.
    const auto allWhite = [](CQN_ControlDrawn& control) {
        int width = 0, height = 0;
        EXPECT_TRUE(control.GetSize(width, height));
        CQN_DrawingContext context;
        EXPECT_TRUE(context.CreateSurface(width, height, DrawingSurfaceKind::Image));
        EXPECT_TRUE(control.RenderTo(context, width, height, 1.0));
        const CQN_DrawingPixels picture = context.CreateImage();
        for (std::size_t i = 0; i + 3 < picture.pixels.size(); i += 4)
            if (picture.pixels[i] != 255 || picture.pixels[i + 1] != 255 || picture.pixels[i + 2] != 255)
                return false;
        return true;
    };
    const std::initializer_list<Item> traceControls{
        Item::UpdatePreview,   Item::SaveSvg,       Item::Mode,       Item::UseAlpha,   Item::Threshold,
        Item::ThresholdSlider, Item::Smooth,        Item::Detail,     Item::SingleLine, Item::Resample,
        Item::Despeckle,       Item::HighPass,      Item::LowPass,    Item::ZoomIn,     Item::ZoomOut,
        Item::ZoomFit,         Item::EditMode,      Item::BrushSize,  Item::BrushKind,  Item::UpdateMask,
        Item::ShowNodes,       Item::SourceOpacity, Item::BreakApart, Item::ImageLayer, Item::Blackout,
        Item::Offset};
    fileAnswer = DataFile("square300.png");
    Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
        for (Item item : traceControls)
            EXPECT_FALSE(driver.IsEnabled(Id(item))) << Id(item);
        EXPECT_FALSE(driver.IsEnabled(kIdOk));
        EXPECT_TRUE(driver.IsEnabled(Id(Item::ChooseImage)));
        EXPECT_TRUE(driver.IsEnabled(kIdCancel));
        EXPECT_TRUE(allWhite(dialog.GetThumbnail())) << "the picture box is empty";
        EXPECT_TRUE(allWhite(dialog.GetPreview())) << "the preview is empty";

        driver.Click(Id(Item::ChooseImage));
        for (Item item : traceControls)
            EXPECT_TRUE(driver.IsEnabled(Id(item))) << Id(item);
        EXPECT_FALSE(allWhite(dialog.GetThumbnail())) << "the picture shows";
        driver.Click(kIdCancel);
    });
}

TEST_F(TraceDialog, ASelectedPictureIsTracedFromTheSelectionAtOnce)
{
    Reset(); // both pictures selected
    CQN_VeskAutotrace4Dialog dialog(host, settings, opening);
    // The script waits for the preview the dialog asks for on opening, then
    // closes the dialog.
    WhenReady(dialog, [&] { return dialog.GetPreviewCount() != 0; }, [&](CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(Id(Item::SourceName)).ToUtf8String(), "(selection)");
        EXPECT_NE(dialog.GetPreview().GetResult(), nullptr) << "the preview ran once the dialog was open";
        driver.Click(kIdCancel);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskAutotrace4Dialog::kTemplate, nullptr, 748), kIdCancel);
    EXPECT_EQ(dialog.GetSourceKind(), CQN_VeskAutotrace4Dialog::SourceKind::Selection);
    EXPECT_EQ(dialog.GetPreviewCount(), 1);
}

// A picture placed at 72 dpi is 200 / 72 inches wide; rendered back at its
// resolution it is 200 pixels again, not one fewer for the rounding of that
// fraction or of a size kept to a thousandth of a unit (266.666 of 266.667).
TEST_F(TraceDialog, APlacedPictureIsTracedAtItsOwnPixelSize)
{
    for (const double side : {200 * 96.0 / 72.0, 266.666}) {
        EmptyPage();
        CQN_Image picture;
        ASSERT_TRUE(picture.Create(200, 200, 24));
        std::fill(picture.Pixels(), picture.Pixels() + picture.ByteSize(), 255);
        auto image = std::make_unique<CQN_VeskObjectImage>();
        ASSERT_TRUE(image->SetImage(picture, ImageStoreNew | ImageRender));
        image->dpi_x = image->dpi_y = 72;
        image->Scale(side / 200, side / 200, TransformStore);
        image->Translate(96, 96, TransformStore);
        CQN_VeskObject* placed = image.get();
        ASSERT_TRUE(Page().AddObject(std::move(image), 0, nullptr));
        Selection().Add(placed);
        Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
            EXPECT_EQ(dialog.GetSourceKind(), CQN_VeskAutotrace4Dialog::SourceKind::Selection) << side;
            EXPECT_EQ(driver.Text(Id(Item::SourceSize)).ToUtf8String(), "(200 x 200)") << side;
            driver.Click(kIdCancel);
        });
    }
}

TEST_F(TraceDialog, TraceBackgroundTakesThePicturesOfTheCameraScan)
{
    EXPECT_EQ(Run([&](CQN_VeskAutotrace4Dialog&, CQN_DialogDriver& driver) {
                  EXPECT_FALSE(driver.IsShown(Id(Item::TraceBackground))) << "no camera scan on the page";
                  driver.Click(kIdCancel);
              }),
              kIdCancel);
    Page().camera_background = std::make_unique<CQN_VeskObjectGroup>();
    Run([&](CQN_VeskAutotrace4Dialog&, CQN_DialogDriver& driver) {
        ASSERT_TRUE(driver.IsShown(Id(Item::TraceBackground)));
        driver.Click(Id(Item::TraceBackground));
        EXPECT_EQ(boxes, std::vector<std::string>{"Background has not been set"});
        driver.Click(kIdCancel);
    });
    (void)Page().camera_background->AddChild(fxfixtures::SmallPicture(1));
    Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
        driver.Click(Id(Item::TraceBackground));
        EXPECT_EQ(driver.Text(Id(Item::SourceName)).ToUtf8String(), "(selection)");
        // Rendered at the picture's 72 dpi: 40 pixels shown 40/96 inch wide become 30.
        EXPECT_EQ(dialog.GetSourceImage().Width(), 30);
        driver.Click(kIdCancel);
    });
}

TEST_F(TraceDialog, LargePicturesArePreparedOnTheWorker)
{
    for (const auto& [width, height, onWorker] : std::initializer_list<std::tuple<int, int, int>>{
             {3000, 3000, 0}, {4000, 3000, 1}}) {
        Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
            ASSERT_TRUE(dialog.LoadSourcePicture(BlockPicture(width, height, 10, 10, 20, 20),
                                                 CQN_VeskAutotrace4Dialog::SourceKind::File));
            dialog.OnImageLoaded();
            driver.Click(Id(Item::UpdateMask));
            EXPECT_EQ(dialog.GetWorkerPreparations(), onWorker) << width << " x " << height;
            EXPECT_EQ(dialog.GetPreparedImage().Width(), width);
            driver.Click(kIdCancel);
        });
    }
}

TEST_F(TraceDialog, WithTheAlphaChannelTheThresholdReadsOpacityAndFiltersDoNothing)
{
    Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
        CQN_Image picture = BlockPicture(40, 40, 0, 0, 0, 0); // all white
        for (int x = 0; x < 40; ++x)
            picture.Pixels()[x * 4 + 3] = static_cast<std::uint8_t>(x * 6); // opacity rises along the first row
        ASSERT_TRUE(dialog.LoadSourcePicture(picture, CQN_VeskAutotrace4Dialog::SourceKind::File));
        dialog.OnImageLoaded();
        driver.Click(Id(Item::UseAlpha));
        ASSERT_TRUE(driver.IsChecked(Id(Item::UseAlpha)));
        const CQN_Image before = dialog.GetPreparedImage();
        ASSERT_EQ(before.BitsPerPixel(), 8);
        // Threshold 127: transparency up to 127 is traced (byte 255 - alpha), the rest not.
        EXPECT_EQ(before.Pixels()[0], 255) << "alpha 0";
        EXPECT_EQ(before.Pixels()[39], 255 - 39 * 6) << "alpha 234";
        driver.Click(Id(Item::Despeckle));
        driver.Click(Id(Item::HighPass));
        EXPECT_EQ(dialog.GetPreparedImage().PixelBuffer(), before.PixelBuffer());
        driver.Click(kIdCancel);
    });
}

// "Use Alpha Channel" is kept only for a file whose pixels are not all
// opaque as read, by an alpha channel or a transparent key (tRNS); the
// outline then follows opacity. An opaque file, also one with an alpha
// channel that is opaque throughout or with a background colour (bKGD) of
// white, clears it and is traced by brightness. The pictures are 72 dpi:
// 60 x 40 pixels, white with a black 20 x 20 block at (10, 10), but
// transparentred.png and whitebackground.png, a red block of 201 x 121 at
// (50, 40) on a transparent or white 300 x 200. ImageMagick gives the opaque
// and the dark areas.
TEST_F(TraceDialog, TheAlphaChannelStaysOnOnlyForPicturesThatCarryAlpha)
{
    struct Case
    {
        const char* file;
        bool kept;
        double x, y, width, height; // pixels
    };
    for (const auto& [file, kept, x, y, width, height] : std::initializer_list<Case>{
             {"opaque-rgb.png", false, 10, 10, 20, 20},        // no alpha: the black block by brightness
             {"opaque-rgba.png", false, 10, 10, 20, 20},       // an alpha channel opaque throughout
             {"bilevel-bkgd.png", false, 10, 10, 20, 20},      // bKGD white at one bit
             {"whitebackground.png", false, 50, 40, 201, 121}, // bKGD white at eight bits
             {"keyed-rgb.png", true, 10, 10, 20, 20},          // tRNS: white is the transparent key
             {"transparentred.png", true, 50, 40, 201, 121}}) {
        SCOPED_TRACE(file);
        EmptyPage();
        settings.use_alpha = 1;
        fileAnswer = DataFile(file);
        EXPECT_EQ(Run([&](CQN_VeskAutotrace4Dialog&, CQN_DialogDriver& driver) {
                      driver.Click(Id(Item::ChooseImage));
                      EXPECT_EQ(driver.IsChecked(Id(Item::UseAlpha)), kept);
                      EXPECT_EQ(settings.use_alpha, kept ? 1 : 0);
                      driver.Click(kIdOk);
                  }),
                  kIdOk);
        const std::vector<CQN_VeskObject*> added = Added();
        ASSERT_EQ(added.size(), 1u);
        ExpectBox(*added[0], x / 72, y / 72, width / 72, height / 72, 1.0 / 72);
    }
}

TEST_F(TraceDialog, TheOutputIsDividedOnlyByTheResamplingReallyApplied)
{
    // The alpha mask is traced unresampled: "x 2.0" must not shrink it.
    EXPECT_EQ(Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
                  CQN_Image picture = BlockPicture(300, 300, 60, 60, 90, 90);
                  for (int y = 0; y < 300; ++y)
                      for (int x = 0; x < 300; ++x)
                          picture.Pixels()[(static_cast<std::size_t>(y) * 300 + x) * 4 + 3] =
                              x >= 60 && x < 90 && y >= 60 && y < 90 ? 255 : 0;
                  ASSERT_TRUE(dialog.LoadSourcePicture(picture, CQN_VeskAutotrace4Dialog::SourceKind::File));
                  dialog.OnImageLoaded();
                  driver.Click(Id(Item::UseAlpha));
                  driver.Choose(Id(Item::Resample), 1);
                  driver.Click(kIdOk);
              }),
              kIdOk);
    const std::vector<CQN_VeskObject*> added = Added();
    ASSERT_EQ(added.size(), 1u);
    ExpectBox(*added[0], 0.2, 0.2, 0.1, 0.1, 1.0 / 300);
}

TEST_F(TraceDialog, HighPassFeedsTheColourModesAsColour)
{
    for (const int mode : {1, 2}) {
        settings.mode = mode;
        Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
            ASSERT_TRUE(dialog.LoadSourcePicture(BlockPicture(60, 60, 10, 10, 40, 40),
                                                 CQN_VeskAutotrace4Dialog::SourceKind::File));
            dialog.OnImageLoaded();
            driver.Click(Id(Item::HighPass));
            EXPECT_TRUE(dialog.GetPreparedImage().HasPixels()) << "mode " << mode;
            if (mode == 1) {
                EXPECT_NE(dialog.GetPreparedImage().ColorTable(), nullptr);
            }
            driver.Click(kIdCancel);
        });
    }
}

TEST(TracePalette, TenColoursInAHundredPixelsAndClicksBesideTheSwatches)
{
    ASSERT_TRUE(EnsureInterface());
    CQN_Image quantised;
    ASSERT_TRUE(quantised.Create(4, 4, 24));
    auto table = std::make_unique<CQN_ColorTable>();
    for (int i = 0; i < 10; ++i)
        AppendColorTableEntry(*table, static_cast<std::uint8_t>(i * 20), 0, 0);
    quantised.SetColorTable(std::move(table));
    std::array<std::uint8_t, 256> enabled{};
    enabled.fill(1);
    CQN_VeskTraceViewState state;
    state.palette = &quantised;
    state.colorEnabled = &enabled;
    CQN_VeskControlAutotrace4Palette palette;
    palette.SetState(&state);
    palette.Relayout(100, 200);
    EXPECT_EQ(palette.Columns(), 3);
    EXPECT_EQ(palette.RowCount(), 4);
    (void)palette.HitSwatch(40, 70); // row 2, column 1: entry 7
    EXPECT_EQ(enabled[7], 0);
    (void)palette.HitSwatch(40, 100); // right of the last swatch of the last row
    (void)palette.HitSwatch(97, 5);   // the strip right of the third column
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(enabled[static_cast<std::size_t>(i)], i == 7 ? 0 : 1) << i;
}

TEST(TracePreview, ACropHandleDraggedPastTheOppositeEdgeIsPutBackInOrder)
{
    ASSERT_TRUE(EnsureInterface());
    CQN_VeskTraceViewState state;
    state.editMode = CQN_VeskTraceViewState::EditMode::Crop;
    state.crop = {10, 10, 90, 90};
    CQN_VeskControlAutotrace4Preview preview; // zoom 1, the picture drawn from the margin
    preview.SetState(&state);
    preview.SetPicture(BlockPicture(100, 100, 0, 0, 0, 0));
    int ox = 0, oy = 0;
    preview.Origin(ox, oy);
    preview.OnMouseDown(ox + 10, oy + 50, 0); // the left handle
    preview.OnMouseMove(ox + 12, oy + 50, 0); // inside the dead zone
    EXPECT_EQ(state.crop[0], 10);
    preview.OnMouseMove(ox + 95, oy + 50, 0);
    EXPECT_EQ(state.crop[0], 95) << "inverted while dragging";
    EXPECT_TRUE(state.cropDragged);
    preview.OnMouseUp(ox + 95, oy + 50, 0);
    EXPECT_EQ(state.crop, (std::array<int, 4>{90, 10, 95, 90}));

    // Moving the rectangle against the right edge keeps its width.
    state.crop = {20, 20, 60, 60};
    preview.OnMouseDown(ox + 40, oy + 40, 0);
    preview.OnMouseMove(ox + 140, oy + 40, 0);
    preview.OnMouseUp(ox + 140, oy + 40, 0);
    EXPECT_EQ(state.crop, (std::array<int, 4>{60, 20, 100, 60}));
}

// The prepared picture shows green wherever the tracer traces (bytes 0 to
// 127, such as the 50 a painted mask stroke leaves) and white elsewhere
// (128 up, such as the 240 of an erased stroke).
TEST(TracePreview, TheOverlayShowsGreenWhatTheTracerTraces)
{
    ASSERT_TRUE(EnsureInterface());
    const std::uint8_t bands[] = {0, 50, 127, 128, 240, 255};
    constexpr int kBand = 10;
    const int width = kBand * static_cast<int>(std::size(bands));
    CQN_Image prepared;
    ASSERT_TRUE(prepared.Create(width, kBand, 8));
    for (int y = 0; y < kBand; ++y)
        for (int x = 0; x < width; ++x)
            prepared.Pixels()[static_cast<std::size_t>(y) * prepared.RowBytes() + x] = bands[x / kBand];
    CQN_VeskControlAutotrace4Preview preview;
    preview.SetPicture(BlockPicture(width, kBand, 0, 0, 0, 0));
    preview.SetSourceVisibility(0);
    preview.SetOverlay(prepared, true);
    const int viewWidth = width + 40, viewHeight = kBand + 40;
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(viewWidth, viewHeight, DrawingSurfaceKind::Image));
    ASSERT_TRUE(preview.RenderTo(context, viewWidth, viewHeight, 1.0));
    const CQN_DrawingPixels shown = context.CreateImage();
    int ox = 0, oy = 0;
    preview.Origin(ox, oy);
    const double zoom = preview.GetZoom();
    for (std::size_t band = 0; band < std::size(bands); ++band) {
        const int x = ox + static_cast<int>((band * kBand + kBand / 2.0) * zoom);
        const int y = oy + static_cast<int>(kBand / 2.0 * zoom);
        ASSERT_TRUE(x >= 0 && x < viewWidth && y >= 0 && y < viewHeight);
        const std::uint8_t* p = &shown.pixels[(static_cast<std::size_t>(y) * viewWidth + x) * 4];
        const bool traced = bands[band] <= 127;
        EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}),
                  (traced ? std::array<int, 3>{0, 255, 0} : std::array<int, 3>{255, 255, 255}))
            << "byte " << int(bands[band]);
    }
}

// The dropper gives the picture's own colour (red low, blue high) at any
// depth, also where a translucent pixel is drawn premultiplied, and always
// that of the picture set last: one of the same size is drawn over the one
// before, one of another size replaces it.
TEST(TracePreview, TheDropperTakesTheColourOfThePictureSetLast)
{
    ASSERT_TRUE(EnsureInterface());
    struct Case
    {
        int width, bits;
        std::uint8_t alpha, blue;
        int pickX;
    };
    CQN_VeskTraceViewState state;
    std::vector<std::uint32_t> picked;
    state.colorPicked = [&](std::uint32_t colour, bool) { picked.push_back(colour); };
    CQN_VeskControlAutotrace4Preview preview;
    preview.SetState(&state);
    for (const Case c : {Case{20, 32, 255, 201, 7}, Case{20, 32, 255, 90, 7}, Case{20, 32, 128, 60, 7},
                         Case{20, 24, 255, 30, 7}, Case{30, 32, 255, 140, 25}}) {
        CQN_Image picture;
        ASSERT_TRUE(picture.Create(c.width, 10, c.bits));
        const int bytes = c.bits / 8;
        for (int i = 0; i < c.width * 10; ++i) {
            std::uint8_t* p = picture.Pixels() + static_cast<std::size_t>(i) * bytes;
            p[0] = static_cast<std::uint8_t>(10 + i % c.width);  // red varies across
            p[1] = static_cast<std::uint8_t>(100 + i / c.width); // green down
            p[2] = c.blue;
            if (bytes == 4)
                p[3] = c.alpha;
        }
        preview.SetPicture(picture);
        preview.SetTool(CQN_VeskControlAutotrace4Preview::Tool::PickColor);
        int ox = 0, oy = 0;
        preview.Origin(ox, oy);
        const double zoom = preview.GetZoom();
        picked.clear();
        preview.OnMouseDown(ox + static_cast<int>((c.pickX + 0.5) * zoom), oy + static_cast<int>(3.5 * zoom),
                            0);
        const std::string what = std::to_string(c.width) + " wide, " + std::to_string(c.bits) +
                                 " bits, alpha " + std::to_string(c.alpha);
        ASSERT_EQ(picked.size(), 1u) << what;
        EXPECT_EQ(picked[0], (10u + c.pickX) | (103u << 8) | (std::uint32_t{c.blue} << 16)) << what;
    }
}

TEST(TraceDialogTemplate, OpensUnclippedAndApart)
{
    ASSERT_TRUE(EnsureInterface());
    RegisterFxDialogTemplates();
    std::string found;
    for (const std::string& problem : CheckGalleryTemplate(CQN_VeskAutotrace4Dialog::kTemplate))
        found += "\n  " + problem;
    EXPECT_TRUE(found.empty()) << found;
}

// The file chooser offers "All Images" with the four picture patterns under
// its title, and Save as SVG proposes the picture's name with ".svg".
TEST_F(TraceDialog, TheFileChoosersAskWithTheirTitleFiltersAndName)
{
    std::vector<CQN_FileDialogRequest> asked;
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode) {
        asked.push_back(request);
        CQN_FileChoice choice;
        choice.accepted = asked.size() == 1;
        if (choice.accepted)
            choice.paths.push_back(CQN_FilePath(DataFile("square300.png")));
        return choice;
    });
    (void)Run([&](CQN_VeskAutotrace4Dialog&, CQN_DialogDriver& driver) {
        driver.Click(Id(Item::ChooseImage));
        driver.Click(Id(Item::SaveSvg));
        driver.Click(kIdCancel);
    });
    ASSERT_EQ(asked.size(), 2u);
    const CQN_FileDialogRequest& open = asked[0];
    EXPECT_NE(open.flags & FileRequestFlag::Title, 0u) << "the title is shown";
    ASSERT_NE(open.flags & FileRequestFlag::Filters, 0u) << "the filters are offered";
    ASSERT_FALSE(open.filters.entries.empty());
    EXPECT_EQ(open.filters.entries[0].description.ToUtf8String(), "All Images");
    EXPECT_EQ(open.filters.entries[0].patterns.size(), 4u);
    const CQN_FileDialogRequest& save = asked[1];
    ASSERT_NE(save.flags & FileRequestFlag::InitialFileName, 0u) << "the picture's name is proposed";
    EXPECT_EQ(save.initialFileName.ToUtf8String(), "square300.svg");
    EXPECT_NE(save.flags & FileRequestFlag::DefaultExtension, 0u) << "a typed name gets .svg";
    EXPECT_NE(save.flags & FileRequestFlag::Filters, 0u);
}

// The threshold box takes effect as it changes, from its arrows or as
// typed, as the slider does, not only when it loses the focus.
TEST_F(TraceDialog, TheThresholdActsAsItChanges)
{
    fileAnswer = DataFile("square300.png");
    (void)Run([&](CQN_VeskAutotrace4Dialog&, CQN_DialogDriver& driver) {
        driver.Click(Id(Item::ChooseImage));
        ASSERT_EQ(driver.Text(Id(Item::Threshold)).ToUtf8String(), "128");
        driver.PressKey(Id(Item::Threshold), kKeyUp);
        EXPECT_EQ(driver.Text(Id(Item::Threshold)).ToUtf8String(), "129");
        EXPECT_NEAR(settings.black_level, 129 / 255.0, 1e-9)
            << "an arrow step is stored while the box keeps the focus";
        driver.ClearText(Id(Item::Threshold));
        driver.Type(Id(Item::Threshold), "200");
        EXPECT_NEAR(settings.black_level, 200 / 255.0, 1e-9)
            << "a typed value is stored while the box keeps the focus";
        driver.Click(kIdCancel);
    });
}

// A selected picture traces in colour layers as it does from a file: the
// palette fills and OK inserts the layers, without an error.
TEST_F(TraceDialog, ASelectedPictureTracesInColourLayers)
{
    Reset(); // both pictures selected
    settings.mode = 1;
    CQN_VeskAutotrace4Dialog dialog(host, settings, opening);
    // The script waits until the quantising that the opening asks for is over.
    WhenReady(dialog, [&] { return dialog.GetWorkerPreparations() != 0; }, [&](CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(Id(Item::SourceName)).ToUtf8String(), "(selection)");
        const CQN_ColorTable* palette = dialog.GetPreparedImage().ColorTable();
        EXPECT_TRUE(palette != nullptr && !palette->empty()) << "the palette fills";
        driver.Click(kIdOk);
    });
    EXPECT_EQ(dialog.DoModal(CQN_VeskAutotrace4Dialog::kTemplate, nullptr, 748), kIdOk);
    EXPECT_EQ(boxes, std::vector<std::string>{}) << "no error box";
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Add shape"});
    EXPECT_EQ(host.addFlags, std::vector<unsigned>{0}) << "the trace lies over the picture it came from";
}

// Pixels that a picture leaves transparent, by an alpha channel or by its
// file's transparent key colour (tRNS), belong to no layer, and the colours
// beside them keep their whole size: a red block of 201 x 121 pixels at
// (50, 40) on a 300 x 200 picture (72 dpi), as ImageMagick measures it,
// traces in colour layers to one red layer of that size.
TEST_F(TraceDialog, TransparentPixelsBelongToNoLayerAndShrinkNoColour)
{
    for (const char* file : {"keyedwhite.png", "transparentred.png"}) {
        SCOPED_TRACE(file);
        fileAnswer = DataFile(file);
        settings.mode = 1;
        settings.color_count = 2;
        EmptyPage();
        CQN_VeskAutotrace4Dialog dialog(host, settings, opening);
        PostToInterfaceThread([&] {
            CQN_DialogDriver(dialog).Click(Id(Item::ChooseImage));
            WhenReady(dialog, [&] { return dialog.GetWorkerPreparations() != 0; },
                      [](CQN_DialogDriver& driver) { driver.Click(kIdOk); });
        });
        EXPECT_EQ(dialog.DoModal(CQN_VeskAutotrace4Dialog::kTemplate, nullptr, 748), kIdOk) << file;
        EXPECT_EQ(boxes, std::vector<std::string>{}) << file;
        const std::vector<CQN_VeskObject*> added = Added();
        ASSERT_EQ(added.size(), 1u) << file;
        ASSERT_EQ(added[0]->Children().size(), 1u) << file << ": no layer for the transparent area";
        CQN_VeskObject& red = *added[0]->Children()[0];
        CQN_Color fill;
        (void)red.GetFillColor(fill);
        EXPECT_TRUE(fill.red > 0.9 && fill.green < 0.5 && fill.blue < 0.5) << file;
        // The fitted outline lays its corners within a pixel of the block's.
        ExpectBox(red, 50 / 72.0, 40 / 72.0, 201 / 72.0, 121 / 72.0, 1.0 / 72);
    }
}

// The colour button starts the dropper at once, without the colour picker;
// a click on the picture takes the colour under it.
TEST_F(TraceDialog, TheColourButtonStartsTheDropper)
{
    settings.mode = 2; // single colour
    bool pickerOpened = false;
    (void)Run([&](CQN_VeskAutotrace4Dialog& dialog, CQN_DialogDriver& driver) {
        ASSERT_TRUE(dialog.LoadSourcePicture(BlockPicture(60, 60, 0, 0, 30, 30),
                                             CQN_VeskAutotrace4Dialog::SourceKind::File));
        dialog.OnImageLoaded();
        EXPECT_EQ(settings.color, 0xFFFFFF) << "the colour at the middle of the picture";
        // A picker, should one open, is closed again; once the click is
        // over, the closer does nothing.
        auto armed = std::make_shared<bool>(true);
        PostToInterfaceThread([armed, &dialog, &pickerOpened] {
            CQN_Dialog* top = *armed ? GetActiveModalDialog() : nullptr;
            if (top != nullptr && top != &dialog) {
                pickerOpened = true;
                CQN_DialogDriver(*top).Click(kIdCancel);
            }
        });
        driver.Click(Id(Item::Color));
        *armed = false;
        EXPECT_TRUE(driver.IsShown(Id(Item::DropperHint))) << "the dropper is on";
        EXPECT_FALSE(driver.IsEnabled(Id(Item::ChooseImage)));
        CQN_VeskControlAutotrace4Preview& preview = dialog.GetPreview();
        int ox = 0, oy = 0;
        preview.Origin(ox, oy);
        const int at = static_cast<int>(10 * preview.GetZoom()); // pixel 10, 10: in the black block
        preview.OnMouseDown(ox + at, oy + at, 0);
        EXPECT_EQ(settings.color, 0);
        EXPECT_FALSE(driver.IsShown(Id(Item::DropperHint)));
        EXPECT_TRUE(driver.IsEnabled(Id(Item::ChooseImage)));
        driver.Click(kIdCancel);
    });
    EXPECT_FALSE(pickerOpened);
}

// Save as SVG gives the file the trace's own size, across as it lies, also
// under an inch: at 300 dpi a block of 30 x 60 pixels is 0.1 x 0.2 inch and
// one of 600 x 300 pixels 2 x 1 inch, view boxes of 7.2 x 14.4 and 144 x 72
// at 72 per inch.
TEST_F(TraceDialog, SaveAsSvgGivesThePageTheTracesSize)
{
    struct Case
    {
        int width, height;
        double boxWidth, boxHeight;
    };
    for (const Case& c : {Case{30, 60, 7.2, 14.4}, Case{600, 300, 144, 72}}) {
        SCOPED_TRACE(c.width);
        const std::string text = SavedSvgOf(
            BlockPicture(c.width + 100, c.height + 100, 50, 50, c.width + 50, c.height + 50), "sized.svg");
        const std::string root = text.substr(0, text.find('>', text.find("<svg")));
        double left = -1, top = -1, width = -1, height = -1;
        const std::size_t box = root.find("viewBox=\"");
        ASSERT_NE(box, std::string::npos) << root;
        std::istringstream(root.substr(box + 9)) >> left >> top >> width >> height;
        EXPECT_NEAR(width, c.boxWidth, 0.05) << root;
        EXPECT_NEAR(height, c.boxHeight, 0.05) << root;
    }
}

// With the image layer the page spans the picture, not only its outline: a
// 300 x 200 picture at 300 dpi is 1 x 2/3 inch, 72 x 48 at 72 per inch, and
// its image fills the view box from the corner.
TEST_F(TraceDialog, SaveAsSvgWithTheImageLayerKeepsThePictureOnThePage)
{
    settings.image_layer = 1;
    const std::string text = SavedSvgOf(BlockPicture(300, 200, 30, 40, 130, 100), "layered.svg");
    const auto tag = [&](const char* name) {
        const std::size_t at = text.find(name);
        return at == std::string::npos ? std::string() : text.substr(at, text.find('>', at) - at);
    };
    const auto number = [](const std::string& element, const char* attribute) {
        const std::size_t at = element.find(attribute);
        double value = -1;
        if (at != std::string::npos)
            std::istringstream(element.substr(at + std::strlen(attribute))) >> value;
        return value;
    };
    const std::string root = tag("<svg");
    double left = -1, top = -1, width = -1, height = -1;
    const std::size_t box = root.find("viewBox=\"");
    ASSERT_NE(box, std::string::npos) << root;
    std::istringstream(root.substr(box + 9)) >> left >> top >> width >> height;
    EXPECT_NEAR(width, 72, 0.05) << root;
    EXPECT_NEAR(height, 48, 0.05) << root;

    const std::string image = tag("<image");
    ASSERT_FALSE(image.empty()) << text.substr(0, 2000);
    const std::size_t matrix = image.find("matrix(");
    ASSERT_NE(matrix, std::string::npos) << image;
    std::string values = image.substr(matrix + 7, image.find(')', matrix) - matrix - 7);
    std::replace(values.begin(), values.end(), ',', ' ');
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    std::istringstream(values) >> a >> b >> c >> d >> e >> f;
    const double x = number(image, " x=\""), y = number(image, " y=\"");
    const double w = number(image, "width=\""), h = number(image, "height=\"");
    EXPECT_NEAR(a * x + e, left, 0.05) << image;
    EXPECT_NEAR(d * y + f, top, 0.05) << image;
    EXPECT_NEAR(a * (x + w) + e, left + 72, 0.05) << image;
    EXPECT_NEAR(d * (y + h) + f, top + 48, 0.05) << image;
}

// In colour layers every preparation runs behind the progress window, which
// takes the keyboard while it is up. Keys that reach the box one after
// another through the event queue, as a keyboard delivers them, all land in
// it: the picture is prepared once the typing pauses, or at once when the
// box is left.
TEST_F(TraceDialog, KeysTypedQuicklyInColourLayersAllReachTheBox)
{
    settings.mode = 1;
    for (const bool leaveTheBox : {false, true}) {
        SCOPED_TRACE(leaveTheBox ? "left" : "paused");
        CQN_VeskAutotrace4Dialog dialog(host, settings, opening);
        int before = 0;
        // Runs once every key is in: the toolkit's test keys run what is
        // waiting after each key, so the last key posts it.
        const auto check = [&] {
            CQN_DialogDriver driver(dialog);
            EXPECT_EQ(driver.Text(Id(Item::Threshold)).ToUtf8String(), "200") << "no key is lost";
            EXPECT_EQ(settings.color_count, 200);
            if (leaveTheBox)
                (void)driver.LeaveItem(Id(Item::Threshold));
            else
                EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.GetWorkerPreparations() > before; }, 5000));
            EXPECT_EQ(dialog.GetWorkerPreparations(), before + 1) << "one preparation for the typed value";
            ProcessPendingEvents();
            EXPECT_EQ(dialog.GetWorkerPreparations(), before + 1) << "and none left waiting";
            (void)driver.Click(kIdCancel);
        };
        PostToInterfaceThread([&] {
            CQN_DialogDriver driver(dialog);
            const auto stop = [&] { (void)driver.Click(kIdCancel); };
            if (!dialog.LoadSourcePicture(BlockPicture(60, 40, 10, 10, 30, 30),
                                          CQN_VeskAutotrace4Dialog::SourceKind::File))
                return stop();
            dialog.OnImageLoaded();
            before = dialog.GetWorkerPreparations();
            EXPECT_EQ(before, 1) << "the picture is quantised on the worker";
            // The keys come from the desktop to the active window.
            QWidget* window = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->windowTitle() == QStringLiteral("Trace Image"))
                    window = top;
            if (window == nullptr)
                return stop();
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            EXPECT_TRUE(driver.ClearText(Id(Item::Threshold)));
            const std::string typed = "200";
            for (std::size_t i = 0; i < typed.size(); ++i)
                PostToInterfaceThread([&, window, key = typed[i], last = i + 1 == typed.size()] {
                    // To the focused box; a busy desktop may have let the
                    // window lose its activation, which leaves no focus widget.
                    QWidget* focused = QApplication::focusWidget();
                    if (focused == nullptr)
                        focused = window->focusWidget() != nullptr ? window->focusWidget() : window;
                    QTest::keyClick(focused, key);
                    if (last)
                        PostToInterfaceThread(check);
                });
        });
        EXPECT_EQ(dialog.DoModal(CQN_VeskAutotrace4Dialog::kTemplate, nullptr, 748), kIdCancel);
    }
}
