// Scan2Cut and the DORSK i-Scan as the user drives them: the sheet's
// corners, the paper sizes, the straightened picture with the page's marks
// as one undo step, the preview's handles, and the i-Scan result.
#include "DialogRun.h"
#include "cutters/MarkLayout.h"
#include "devicedialogs/controls/ScanCutPreview.h"
#include "devicedialogs/scan/IScanDialog.h"
#include "devicedialogs/scan/ScanCutDialog.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoManager.h"
#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "imaging/import/MediaImporter.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectRoot.h"
#include "model/image/ObjectImage.h"
#include "options/AppOptions.h"
#include "panels/FakePanelHost.h"
#include "project/ProjectPageCodec.h"
#include "regmarks/RegMarksDorsk.h"
#include "support/platform/FakeScanner.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

/// The panels' host with the program's picture readers.
struct PictureHost : panelfixtures::FakePanelHost
{
    PictureHost() { RegisterStandardImporters(readers); }
    const MediaImportManager* GetPictureLoader() const override { return &readers; }
    MediaImportManager readers;
};

/// A white sheet picture of that size, written as PNG in the test folder.
CQN_FilePath Sheet(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3, 0xFF);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("sheet" + std::to_string(width) + ".png")).string();
    EXPECT_TRUE(PngWriteToFile(width, height, 24, pixels.data(), path));
    return CQN_FilePath(path);
}

class ScanDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProjectPageCodec(); // undo snapshots, in a folder of the test's own
        host.GetCurrentDocument()->GetUndoManager().SetFolder(
            CQN_FilePath((std::filesystem::temp_directory_path() / "scan-undo").string()));
    }
    template <class D>
    int Run(D& dialog, int templateNumber, const std::function<void(D&, CQN_DialogDriver&)>& script)
    {
        PostToInterfaceThread([&] {
            CQN_DialogDriver d(dialog);
            script(dialog, d);
        });
        return dialog.DoModal(templateNumber, nullptr, templateNumber);
    }
    DialogRun run; // the interface, the templates and the message boxes
    PictureHost host;
};

using S = CQN_VeskScanCutDialog;

TEST_F(ScanDialogs, ASheetStartsWithItsCornersAQuarterInside)
{
    S dialog(host);
    const int result = Run<S>(dialog, S::kTemplate, [](S& s, CQN_DialogDriver& d) {
        EXPECT_FALSE(d.IsEnabled(kIdOk)) << "no sheet yet";
        ASSERT_TRUE(s.LoadSheetImage(Sheet(1000, 1400)));
        const auto& c = s.Points().corners;
        const std::array<MarkPoint, 4> expected{MarkPoint{250, 250}, MarkPoint{750, 250},
                                                MarkPoint{250, 1150}, MarkPoint{750, 1150}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(c[i].x, expected[i].x) << i;
            EXPECT_EQ(c[i].y, expected[i].y) << i;
        }
        EXPECT_FALSE(s.LoadSheetImage(CQN_FilePath("/no/such/sheet.png")));
        d.Click(kIdCancel);
    });
    EXPECT_EQ(result, kIdCancel);
}

TEST_F(ScanDialogs, ScanLetsTheUserPickTheScannerAndLoadsTheScannedSheet)
{
    auto owned = std::make_unique<platformfixtures::FakeScanner>(); // the dialog's once asked for
    platformfixtures::FakeScanner* scanner = owned.get();
    scanner->devices = {{"test:0", "First", "", ""}, {"test:1", "Second", "", ""}};
    scanner->page.width = 40;
    scanner->page.height = 30;
    scanner->page.rgb.assign(40 * 30 * 3, 0xFF);
    S dialog(host);
    dialog.SetScannerSource([&owned]() -> std::unique_ptr<CQN_Scanner> { return std::move(owned); });
    const int result = Run<S>(dialog, S::kTemplate, [scanner](S& s, CQN_DialogDriver& d) {
        PostToInterfaceThread([] {
            CQN_DialogDriver chooser(*GetActiveModalDialog());
            chooser.Choose(100, 1);
            chooser.Click(kIdOk);
        });
        d.Click(S::Scan);
        EXPECT_EQ(scanner->calls,
                  (std::vector<std::string>{"OpenManager", "ListDevices", "SelectSource test:1", "Acquire",
                                            "CloseManager"}));
        EXPECT_EQ(s.SheetImage().Width(), 40);
        EXPECT_EQ(s.SheetImage().Height(), 30);
        EXPECT_TRUE(d.IsEnabled(kIdOk)) << "a loaded scan can be used";
        d.Click(kIdCancel);
    });
    EXPECT_EQ(result, kIdCancel);
}

TEST_F(ScanDialogs, ScanSaysWhyNoSheetCameAndTellsTwoScannersOfOneModelApart)
{
    struct Case
    {
        const char* what;
        bool found, opens, scans;
        std::string box;
    };
    for (const auto& [what, found, opens, scans, box] : std::initializer_list<Case>{
             {"no device", false, true, true, "Scan: No scanner was found."},
             {"device busy", true, false, true, "Scan: The scanner could not be opened."},
             {"scan fails", true, true, false, "Scan: The scan could not be completed."}}) {
        auto owned = std::make_unique<platformfixtures::FakeScanner>();
        if (found)
            owned->devices = {{"test:0", "Acme", "Flatbed", ""}, {"test:1", "Acme", "Flatbed", ""}};
        owned->opens = opens;
        owned->scans = scans;
        S dialog(host);
        dialog.SetScannerSource([&owned]() -> std::unique_ptr<CQN_Scanner> { return std::move(owned); });
        run.boxes.clear();
        std::vector<std::string> labels;
        (void)Run<S>(dialog, S::kTemplate, [&, found = found](S&, CQN_DialogDriver& d) {
            if (found)
                PostToInterfaceThread([&labels] {
                    CQN_DialogDriver chooser(*GetActiveModalDialog());
                    for (const int index : {0, 1}) {
                        chooser.Choose(100, index);
                        labels.push_back(chooser.Text(100).ToUtf8());
                    }
                    chooser.Click(kIdOk);
                });
            d.Click(S::Scan);
            EXPECT_FALSE(d.IsEnabled(kIdOk)) << what;
            d.Click(kIdCancel);
        });
        EXPECT_EQ(run.boxes, std::vector<std::string>{box}) << what;
        if (found) {
            EXPECT_EQ(labels, (std::vector<std::string>{"Acme Flatbed (test:0)", "Acme Flatbed (test:1)"}))
                << what;
        }
    }
}

TEST_F(ScanDialogs, APaperSizeFillsTheBoxesInTheDocumentsUnit)
{
    struct Case
    {
        DocumentUnit unit;
        const char* width;
        const char* height;
    };
    for (const auto& [unit, width, height] : std::initializer_list<Case>{
             {DocumentUnit::Inch, "8.268", "11.693"}, {DocumentUnit::Millimetre, "210.000", "297.000"}}) {
        host.GetCurrentDocument()->units = unit;
        S dialog(host);
        (void)Run<S>(dialog, S::kTemplate, [width, height](S&, CQN_DialogDriver& d) {
            d.Choose(S::Paper, 4); // A4
            EXPECT_EQ(d.Text(S::Width).ToUtf8(), width);
            EXPECT_EQ(d.Text(S::Height).ToUtf8(), height);
            EXPECT_FALSE(d.IsEnabled(S::Width));
            EXPECT_FALSE(d.IsEnabled(S::Height));
            d.Choose(S::Paper, S::kCustomPaper);
            EXPECT_TRUE(d.IsEnabled(S::Width)) << "Custom keeps the last values, editable";
            EXPECT_EQ(d.Text(S::Width).ToUtf8(), width);
            d.Click(kIdCancel);
        });
    }
}

// "Load Image..." offers all pictures together, each kind of picture on its
// own, and every file.
TEST_F(ScanDialogs, LoadImageOffersEachPictureKindOnItsOwn)
{
    std::vector<std::string> offered;
    SetFileDialogResponder([&offered](const CQN_FileDialogRequest& request, FileDialogMode) {
        for (const CQN_FileFilter& filter : request.filters.entries) {
            std::string patterns;
            for (const CQN_FileFilterPattern& pattern : filter.patterns) {
                if (!patterns.empty())
                    patterns += ';';
                patterns += pattern.pattern.ToUtf8();
            }
            offered.push_back(patterns);
        }
        return CQN_FileChoice{};
    });
    S dialog(host);
    (void)Run<S>(dialog, S::kTemplate, [](S&, CQN_DialogDriver& d) {
        d.Click(S::LoadImage);
        d.Click(kIdCancel);
    });
    SetFileDialogResponder({});
    EXPECT_EQ(offered, (std::vector<std::string>{"*.bmp;*.gif;*.jpg;*.png", "*.bmp", "*.gif", "*.jpg", "*.png",
                                                 "*.*"}));
}

TEST_F(ScanDialogs, OkAddsTheStraightenedSheetAndThePagesMarksAsOneStep)
{
    CQN_VeskPage* page = host.GetCurrentDocument()->GetCurrentPage();
    const std::size_t before = page->GetRoot()->GetChildCount();
    S dialog(host);
    dialog.sheetPath = Sheet(1000, 1400);
    const int result = Run<S>(dialog, S::kTemplate, [](S& s, CQN_DialogDriver& d) {
        d.Click(S::CustomMarks); // off: the sheet's corners are the marks
        EXPECT_EQ(d.Text(kIdOk).ToUtf8(), "OK");
        d.Choose(S::Paper, 0); // 8.5 x 11 in
        d.ClearText(S::Height);
        d.Type(S::Height, "0");
        d.Click(kIdOk);
        EXPECT_TRUE(d.IsEnabled(kIdOk)) << "a sheet without height stays";
        d.Choose(S::Paper, 0);
        d.Click(kIdOk);
        if (s.IsRunningModally())
            d.Click(kIdCancel); // the failure shows below
    });
    ASSERT_EQ(result, kIdOk);
    ASSERT_EQ(page->GetRoot()->GetChildCount(), before + 1);
    EXPECT_EQ(page->regmark, MarkPlacement::Absolute);
    EXPECT_DOUBLE_EQ(page->areg_trx, 8.5);
    EXPECT_DOUBLE_EQ(page->areg_bly, 11);
    EXPECT_DOUBLE_EQ(page->rreg_r, 8.5);
    EXPECT_DOUBLE_EQ(page->rreg_b, 11);
    // The sheet is straightened to 8.5 x 11 in at 72 pixels per inch.
    const auto* image = dynamic_cast<const CQN_VeskObjectImage*>(page->GetRoot()->GetChild(before));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel_width, 612);
    EXPECT_EQ(image->pixel_height, 792);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Add shape"});
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    page = host.GetCurrentDocument()->GetCurrentPage();
    EXPECT_EQ(page->GetRoot()->GetChildCount(), before) << "one Undo takes the picture away";
    EXPECT_EQ(page->regmark, MarkPlacement::Default) << "and the marks with it";
}

/// A 500 x 500 preview of a 400 x 400 sheet picture, with its zoom view.
struct SheetPreview
{
    SheetPreview()
    {
        ready = picture.Create(400, 400, 24);
        preview.SetImage(&picture);
        (void)preview.OnResize(500, 500);
    }
    CQN_VeskScanCutPoints points;
    CQN_VeskControlScanCutZoomPreview zoom;
    CQN_VeskControlScanCutPreview preview{points, zoom};
    CQN_Image picture;
    bool ready = false;
};

TEST_F(ScanDialogs, APressTakesAPointWithinSevenScreenPixelsAtAnyZoom)
{
    SheetPreview sheet;
    ASSERT_TRUE(sheet.ready);
    CQN_VeskScanCutPoints& points = sheet.points;
    CQN_VeskControlScanCutPreview& preview = sheet.preview;
    points.corners = {MarkPoint{100, 100}, MarkPoint{300, 100}, MarkPoint{100, 300}, MarkPoint{300, 300}};
    for (const double zoomFactor : {0.5, 2.0}) {
        preview.SetZoom(zoomFactor);
        double ox = 0, oy = 0;
        preview.Origin(500, 500, ox, oy);
        const double x = ox + 300 * zoomFactor, y = oy + 100 * zoomFactor; // top-right on screen
        EXPECT_EQ(preview.HitTest(x + 7, y - 7), 1) << zoomFactor;
        EXPECT_EQ(preview.HitTest(x + 8, y), -1) << zoomFactor;
    }
    // The picture's left and top on the view: with m = 500 - (400 x zoom + 2 x 10),
    // the margin plus m / 2 while m is at least 1, else the margin; less the
    // scroll offset, truncated.
    struct Place
    {
        double zoom, scroll, expected;
    };
    for (const auto& [zoomFactor, scroll, expected] : std::initializer_list<Place>{
             {0.5, 0, 150}, {1.0, 5, 45}, {1.0025, 0, 49}, {1.3125, 0, 10}, {2.0, 30, -20}}) {
        preview.SetZoom(zoomFactor);
        preview.SetScroll(scroll, scroll);
        double ox = 0, oy = 0;
        preview.Origin(500, 500, ox, oy);
        EXPECT_EQ(ox, expected) << zoomFactor;
        EXPECT_EQ(oy, expected) << zoomFactor;
    }
    preview.SetScroll(0, 0);
    // A one-pixel jitter between press and release moves nothing.
    preview.SetZoom(1.0);
    double ox = 0, oy = 0;
    preview.Origin(500, 500, ox, oy);
    (void)preview.OnMouseDown(static_cast<int>(ox + 100), static_cast<int>(oy + 100), 0);
    EXPECT_EQ(preview.HeldPoint(), 0);
    (void)preview.OnMouseMove(static_cast<int>(ox + 101), static_cast<int>(oy + 99), 0);
    EXPECT_EQ(points.corners[0].x, 100);
    EXPECT_EQ(points.corners[0].y, 100);
    (void)preview.OnMouseMove(static_cast<int>(ox + 110), static_cast<int>(oy + 120), 0);
    EXPECT_EQ(points.corners[0].x, 110);
    EXPECT_EQ(points.corners[0].y, 120);
    (void)preview.OnMouseUp(0, 0, 0);
    // Zooming out stops at 0.1.
    preview.SetZoom(0.15);
    preview.Zoom(CQN_VeskControlScanCutPreview::Out, 0.1);
    EXPECT_DOUBLE_EQ(preview.GetZoom(), 0.1);
}

// A picture that fits leaves as much room on one side as on the other, and a
// picture slightly larger than the view starts at its 10-pixel margin. A
// picture of 400 pixels with margins of 10 at zoom 1 fills 420 of 500 pixels:
// 40 pixels of room on each side of the margins, so the picture starts at 50.
TEST_F(ScanDialogs, TheSheetPictureSitsInTheMiddleOfTheView)
{
    SheetPreview sheet;
    ASSERT_TRUE(sheet.ready);
    CQN_VeskScanCutPoints& points = sheet.points;
    CQN_VeskControlScanCutPreview& preview = sheet.preview;
    struct Place
    {
        double zoom, expected;
    };
    for (const auto& [zoomFactor, expected] : std::initializer_list<Place>{
             {0.5, 150}, {1.0, 50}, {1.15, 20}, {1.28125, 10}, {2.0, 10}}) {
        preview.SetZoom(zoomFactor);
        preview.SetScroll(0, 0);
        double ox = 0, oy = 0;
        preview.Origin(500, 500, ox, oy);
        EXPECT_EQ(ox, expected) << zoomFactor;
        EXPECT_EQ(oy, expected) << zoomFactor;
    }
    // A press follows the picture: at zoom 1 the top-right corner (300, 100)
    // is drawn at (350, 150).
    points.corners = {MarkPoint{100, 100}, MarkPoint{300, 100}, MarkPoint{100, 300}, MarkPoint{300, 300}};
    preview.SetZoom(1.0);
    EXPECT_EQ(preview.HitTest(357, 143), 1);
    EXPECT_EQ(preview.HitTest(358, 150), -1);
}

using I = CQN_VeskDorskIScanDialog;

// OK places the result on the page as its photographed sheet, which the
// Orbel marks then frame: the 305 mm sheet with its marks 10 mm in, at
// 1016 steps to the inch (400 steps), whatever the page holds.
TEST_F(ScanDialogs, IScanOkPlacesTheSheetThatTheOrbelMarksFrame)
{
    GetAppOptions().doc_show_reg_marks = false;
    CQN_VeskDocument& document = *host.GetCurrentDocument();
    document.orientation = MatOrientation::Vertical;
    CQN_VeskPage* page = document.GetCurrentPage();
    {
        I dialog(host);
        EXPECT_EQ(Run<I>(dialog, I::kTemplate,
                         [](I&, CQN_DialogDriver& d) {
                             EXPECT_FALSE(d.IsEnabled(I::Remove)) << "nothing to remove";
                             d.Click(kIdOk);
                         }),
                  kIdOk);
        EXPECT_EQ(page->scanned_sheet, nullptr) << "OK without a result changes nothing";
        EXPECT_FALSE(GetAppOptions().doc_show_reg_marks);
    }
    I dialog(host);
    CQN_VeskObject* result = nullptr;
    (void)Run<I>(dialog, I::kTemplate, [&result](I& i, CQN_DialogDriver& d) {
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        result = group.get();
        i.AcceptResult(std::move(group));
        d.Click(kIdOk);
    });
    EXPECT_EQ(page->scanned_sheet.get(), result);
    EXPECT_TRUE(GetAppOptions().doc_show_reg_marks);
    GetAppOptions().doc_show_reg_marks = false;

    CQN_VeskRegMarks_AutoScanDorskOrbel orbel;
    ASSERT_TRUE(orbel.ComputeLayout(MarkLayoutFromPage(document, *page, nullptr)));
    EXPECT_TRUE(orbel.IsFixedSheetLayout());
    EXPECT_NEAR(orbel.ExpectedCorners()[0].x, 400, 1e-6);
    EXPECT_NEAR(orbel.ExpectedCorners()[0].y, 400, 1e-6);

    // Remove takes the sheet away again.
    I again(host);
    (void)Run<I>(again, I::kTemplate, [](I&, CQN_DialogDriver& d) {
        EXPECT_TRUE(d.IsEnabled(I::Remove));
        d.Click(I::Remove);
        d.Click(kIdOk);
    });
    EXPECT_EQ(page->scanned_sheet, nullptr);
}

// Remove acts on the page's sheet alone, so it is enabled exactly while the
// page has one: a fresh analysis on a bare page leaves it disabled, and on a
// page with a sheet it takes that sheet away and keeps the new result.
TEST_F(ScanDialogs, IScanRemoveIsEnabledOnlyWhileThePageHasASheet)
{
    CQN_VeskPage* page = host.GetCurrentDocument()->GetCurrentPage();
    for (const bool withSheet : {false, true}) {
        if (withSheet)
            page->scanned_sheet = std::make_unique<CQN_VeskObjectGroup>();
        bool enabled = !withSheet, kept = false;
        I dialog(host);
        (void)Run<I>(dialog, I::kTemplate, [&](I& i, CQN_DialogDriver& d) {
            i.AcceptResult(std::make_unique<CQN_VeskObjectGroup>());
            enabled = d.IsEnabled(I::Remove);
            d.Click(I::Remove);
            kept = i.HasResult();
            d.Click(kIdCancel);
        });
        EXPECT_EQ(enabled, withSheet) << withSheet;
        EXPECT_TRUE(kept) << withSheet;
        EXPECT_EQ(page->scanned_sheet, nullptr) << withSheet;
    }
}

// A PNG whose background chunk names its white still reads that white as
// opaque paper, and the photo box shows it white.
TEST_F(ScanDialogs, IScanPhotoKeepsTheWhiteThatAPngsBackgroundChunkNames)
{
    // A white 4 x 4 PNG with the chunk bKGD (00FF 00FF 00FF) after its header,
    // the chunk's check value from zlib's crc32.
    std::ifstream plain(Sheet(4, 4).GetPathUtf8(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(plain)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char chunk[] = {0,   0, 0,   6, 'b', 'K',  'G',  'D',  0,
                                   255, 0, 255, 0, 255, 0xA0, 0xBD, 0xA7, 0x93};
    bytes.insert(bytes.begin() + 33, std::begin(chunk), std::end(chunk)); // signature 8, header chunk 25
    const std::string path = (std::filesystem::temp_directory_path() / "keyed-white.png").string();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    const auto responder = SetMessageBoxResponder([](const MessageBoxInfo&) { return kIdOk; }); // no marks
    I dialog(host);
    std::array<int, 3> shown{};
    int alpha = -1;
    (void)Run<I>(dialog, I::kTemplate, [&](I& i, CQN_DialogDriver& d) {
        auto* photo = dynamic_cast<CQN_ControlImage*>(i.FindRegisteredControl(I::Photo));
        if (photo != nullptr && i.LoadImage(CQN_FilePath(path))) {
            const CQN_Image& source = photo->GetSource();
            if (source.BitsPerPixel() == 32)
                alpha = source.Pixels()[(1 * source.Width() + 1) * 4 + 3];
            const CQN_IntRect target = photo->GetTargetRect();
            CQN_DrawingContext context;
            if (context.CreateSurface(target.right + 1, target.bottom + 1, DrawingSurfaceKind::Image)) {
                photo->OnPaint(context, target.right + 1, target.bottom + 1);
                const int x = (target.left + target.right) / 2, y = (target.top + target.bottom) / 2;
                const std::uint8_t* p = context.GetData() + y * context.GetStride() + 4 * x;
                shown = {p[2], p[1], p[0]};
            }
        }
        d.Click(kIdCancel);
    });
    EXPECT_EQ(alpha, 255) << "a background colour makes no pixel transparent";
    EXPECT_EQ(shown, (std::array<int, 3>{255, 255, 255}));
    (void)SetMessageBoxResponder(responder);
}

} // namespace
