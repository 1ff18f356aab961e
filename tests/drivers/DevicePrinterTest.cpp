// The print device: a page drawn into a PDF page of the printer's paper,
// checked by rasterising the PDF with pdftoppm and reading its pixels.
#include "drivers/printer/DevicePrinter.h"
#include "cutjobs/CutjobsFixtures.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "drivers/FakePrintSpool.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "regmarks/RegMarks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Draws filled rectangles on a document page, prints the page to a PDF, passes it through the fake
// spool and turns the spooled bytes into a grey picture whose points are tested for black. Print
// ties this together: the sheet supplies resolution and offsets for the layout, Begin comes before
// PrintPage, and Finish hands out the PDF to submit. Test positions are in inches; Rect turns them
// into page units at 96 to the inch, and Grey::At into pixels at 72 to the inch.
constexpr double kUnits = 96.0;

/// A letter sheet at 300 dpi with quarter-inch margins.
CQN_PrinterProperties Letter()
{
    CQN_PrinterProperties p;
    p.horizontalDpi = p.verticalDpi = 300;
    p.paperWidth = 8.5;
    p.paperHeight = 11;
    p.leftMargin = p.topMargin = p.rightMargin = p.bottomMargin = 0.25;
    return p;
}

/// A grey picture of the PDF at 72 pixels per inch, as pdftoppm draws it.
struct Grey
{
    int width = 0, height = 0;
    std::string pixels;
    [[nodiscard]] int At(double xInches, double yInches) const
    {
        // Truncates to the pixel holding the point: on a sheet 612 pixels wide, (2, 1.5) gives
        // column 144, row 108 and index 108 x 612 + 144 = 66240. Points must lie on the sheet.
        const int x = static_cast<int>(xInches * 72), y = static_cast<int>(yInches * 72);
        // Where char is signed, white (255) would read as -1 without the cast and pass for dark.
        return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]);
    }
    [[nodiscard]] bool Dark(double x, double y) const { return At(x, y) < 100; }
};

Grey Rasterise(const std::string& pdf)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "printpage";
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "page.pdf").string(), out = (dir / "page").string();
    // The unnamed stream closes at the end of this statement, so the PDF is complete on disk
    // before pdftoppm opens it.
    std::ofstream(in, std::ios::binary) << pdf;
    const std::string command = "pdftoppm -gray -r 72 -singlefile " + in + " " + out;
    Grey grey;
    // A failed run answers a picture of width and height 0.
    if (std::system(command.c_str()) != 0)
        return grey;
    std::ifstream file(out + ".pgm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    file >> magic >> grey.width >> grey.height >> maxValue;
    // Takes the single whitespace byte that ends the PGM header. Left in place, it would become
    // the first pixel and shift the whole picture by one.
    file.get();
    grey.pixels.assign(static_cast<std::size_t>(grey.width * grey.height), '\0');
    file.read(grey.pixels.data(), static_cast<std::streamsize>(grey.pixels.size()));
    return grey;
}

/// A filled rectangle, in inches.
std::unique_ptr<CQN_VeskObjectShape> Rect(double x, double y, double w, double h, CQN_Color fill)
{
    // Square supplies a ready-made shape whose path is then replaced. AddRect takes two corners,
    // not a size: Rect(1, 1, 2, 1) runs from (96, 96) to (288, 192).
    auto shape = Square(x * kUnits, y * kUnits, w * kUnits);
    shape->path_list.Clear();
    shape->path_list.AddRect(x * kUnits, y * kUnits, (x + w) * kUnits, (y + h) * kUnits);
    shape->UpdateVisualBounds();
    shape->SetFillColor(fill);
    return shape;
}

struct PrintFixture : ::testing::Test
{
    CQN_VeskObjectShape* Add(double x, double y, double w, double h)
    {
        auto shape = Rect(x, y, w, h, CQN_Color::FromRgb(0, 0, 0));
        // Taken before the move empties the smart pointer, so that tests can still style or select
        // the shape.
        CQN_VeskObjectShape* raw = shape.get();
        EXPECT_TRUE(page.AddObject(std::move(shape)));
        return raw;
    }

    /// Prints the page and answers the rasterised sheet.
    Grey Print(CQN_VeskPrintLayout layout = {})
    {
        CQN_VeskPrinterPage sheet(Letter());
        EXPECT_TRUE(sheet.IsValid());
        // Resolution and offsets come from the sheet and overwrite the caller's; a test sets just
        // the options it is about.
        layout.dpiX = sheet.DpiX();
        layout.dpiY = sheet.DpiY();
        layout.offsetX = sheet.OffsetX();
        layout.offsetY = sheet.OffsetY();
        CQN_VeskDevicePrinter device;
        EXPECT_TRUE(device.Begin(nullptr, 0, nullptr, sheet));
        EXPECT_TRUE(device.PrintPage(document, &page, layout, nullptr, sheet));
        std::string pdf;
        EXPECT_TRUE(sheet.Finish(pdf));
        std::string error;
        EXPECT_TRUE(spool.SubmitPdf("Office", "Untitled", pdf, 1, "", error));
        // A test may print several times with one spool, so the newest submission is the one to
        // read.
        return Rasterise(spool.Submissions().back().pdf);
    }

    CQN_VeskDocument document;
    // Built from the document's address, so the document must stay declared before the page.
    CQN_VeskPage page{&document};
    CQN_FakePrintSpool spool;
};

} // namespace

TEST_F(PrintFixture, PortraitPagePrintsWhereTheMatShowsIt)
{
    document.orientation = MatOrientation::Vertical;
    Add(1, 1, 2, 1);
    const Grey sheet = Print();
    // Checked with ASSERT so that a picture of the wrong size ends the test before its pixels are
    // read.
    ASSERT_EQ(sheet.width, 612); // 8.5 inches at 72
    ASSERT_EQ(sheet.height, 792);
    EXPECT_TRUE(sheet.Dark(2, 1.5));
    // The rectangle covers x 1 to 3 and y 1 to 2. Points 0.05 inside and 0.1 outside its edges
    // would expose a shift by the quarter-inch margin in either direction.
    EXPECT_TRUE(sheet.Dark(1.05, 1.05));
    EXPECT_FALSE(sheet.Dark(0.9, 1.5));
    EXPECT_FALSE(sheet.Dark(3.1, 1.5));
    EXPECT_FALSE(sheet.Dark(2, 2.1));
}

TEST_F(PrintFixture, LandscapeMatIsTurnedOntoThePaper)
{
    // On a 12-inch mat mat point (x, y) lands at paper (12 - y, x), whatever
    // the margins: where the picture print and the marks' fit check put it.
    document.orientation = MatOrientation::Horizontal;
    document.mat_hu = 12000;
    // The mat's y range 10.25 to 10.75 becomes 12 - 10.75 = 1.25 to 12 - 10.25 = 1.75 across the
    // paper, and its x range becomes the paper's y.
    Add(1, 10.25, 1, 0.5); // paper x 1.25 to 1.75, y 1 to 2
    const Grey sheet = Print();
    EXPECT_TRUE(sheet.Dark(1.5, 1.5));
    EXPECT_TRUE(sheet.Dark(1.3, 1.05));
    EXPECT_FALSE(sheet.Dark(1.15, 1.5));
    EXPECT_FALSE(sheet.Dark(1.85, 1.5));
    EXPECT_FALSE(sheet.Dark(1.5, 2.1));
}

TEST_F(PrintFixture, ThePrintPartOfPrintAndCutPrintsAndItsCutLineDoesNot)
{
    // Three equal black squares that differ in cut style alone, so a blank one is blank because of
    // its style.
    Add(1, 1, 1, 1)->SetCutStyle(CutStyle::PrintCutPrint);
    Add(3, 1, 1, 1)->SetCutStyle(CutStyle::PrintCutCut);
    Add(5, 1, 1, 1)->SetCutStyle(CutStyle::Draw);
    const Grey sheet = Print();
    EXPECT_TRUE(sheet.Dark(1.5, 1.5));
    EXPECT_FALSE(sheet.Dark(3.5, 1.5));
    EXPECT_TRUE(sheet.Dark(5.5, 1.5));
}

TEST_F(PrintFixture, AClipOrMaskGroupShowsItsChildrenOnlyInsideItsLastChild)
{
    // A black 4-inch square at (1, 1) and a 1-inch square at (2, 2) as the
    // last child: a clip path keeps the inside of its outline, a mask its
    // light parts, so a white mask shows the square through it.
    struct Case
    {
        ClipMode mode;
        CQN_Color last;
        bool outsideDark;
    };
    for (const auto& [mode, last, outsideDark] :
         std::initializer_list<Case>{{ClipMode::None, CQN_Color::FromRgb(0, 0, 0), true},
                                     {ClipMode::Parent, CQN_Color::FromRgb(0, 0, 0), false},
                                     {ClipMode::Mask, CQN_Color::FromRgb(255, 255, 255), false}}) {
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        ASSERT_TRUE(group->AddChild(Rect(1, 1, 4, 4, CQN_Color::FromRgb(0, 0, 0))));
        ASSERT_TRUE(group->AddChild(Rect(2, 2, 1, 1, last)));
        group->SetClip(mode);
        group->UpdateVisualBounds();
        CQN_VeskObject* added = group.get();
        ASSERT_TRUE(page.AddObject(std::move(group)));
        const Grey sheet = Print();
        // The group must go before the next case: the unclipped square of the first case would
        // darken the points that later cases expect to be white.
        ASSERT_TRUE(page.DeleteObject(added));
        const int m = static_cast<int>(mode);
        EXPECT_TRUE(sheet.Dark(2.5, 2.5)) << m;
        EXPECT_TRUE(sheet.Dark(2.05, 2.95)) << m;
        // These three points lie on the big square but off the small one, the last just 0.2 below
        // it; they are dark when nothing clips.
        EXPECT_EQ(sheet.Dark(1.5, 1.5), outsideDark) << m;
        EXPECT_EQ(sheet.Dark(4.5, 2.5), outsideDark) << m;
        EXPECT_EQ(sheet.Dark(2.5, 3.2), outsideDark) << m;
        EXPECT_FALSE(sheet.Dark(5.5, 2.5)) << m;
    }
}

TEST_F(PrintFixture, OutlinesOnlyLeaveTheInsideWhite)
{
    Add(1, 1, 2, 2);
    CQN_VeskPrintLayout layout;
    layout.plainDraw = true;
    const Grey sheet = Print(layout);
    // The centre is an inch from each edge, far from the outline itself.
    EXPECT_FALSE(sheet.Dark(2, 2));
}

TEST_F(PrintFixture, SelectedOnlyLeavesTheOthersOut)
{
    CQN_VeskObjectShape* chosen = Add(1, 1, 1, 1);
    Add(4, 1, 1, 1);
    // Both squares are on the page and look alike; the selection alone tells them apart.
    page.GetSelection().Add(chosen);
    CQN_VeskPrintLayout layout;
    layout.selectedOnly = true;
    const Grey sheet = Print(layout);
    EXPECT_TRUE(sheet.Dark(1.5, 1.5));
    EXPECT_FALSE(sheet.Dark(4.5, 1.5));
}

TEST_F(PrintFixture, MarksPrintWhenAskedAndASetExists)
{
    Add(1, 1, 4, 3);
    CQN_VeskRegMarks marks;
    marks.SetDefaults();
    CQN_VeskPrintLayout layout;
    layout.printMarks = true;
    // The option is already on here, so the two prints differ in the marks pointer alone.
    const Grey without = Print(layout); // no set: the objects alone
    layout.marks = &marks;
    const Grey with = Print(layout);
    // The generic set puts its top-left mark round (0.75, 0.75) on this page.
    int darkWithout = 0, darkWith = 0;
    // Steps about one pixel at a time over a half-inch square that stops short of the design's
    // corner at (1, 1), so dark pixels here can come from the marks but not from the rectangle.
    for (double y = 0.5; y < 1.0; y += 1.0 / 72)
        for (double x = 0.5; x < 1.0; x += 1.0 / 72) {
            darkWithout += without.Dark(x, y);
            darkWith += with.Dark(x, y);
        }
    EXPECT_EQ(darkWithout, 0);
    EXPECT_GT(darkWith, 0);
    EXPECT_TRUE(with.Dark(3, 2.5)); // the design still prints
}

TEST_F(PrintFixture, NoPageOrNoSheetPrintsNothing)
{
    CQN_VeskDevicePrinter device;
    CQN_VeskPrinterPage sheet(Letter());
    // The sheet is good here and the page is missing; below, the page is there and a paper width
    // of 0 makes the sheet invalid.
    EXPECT_FALSE(device.PrintPage(document, nullptr, {}, nullptr, sheet));
    CQN_PrinterProperties none;
    none.paperWidth = 0;
    CQN_VeskPrinterPage empty(none);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(device.Begin(nullptr, 0, nullptr, empty));
    EXPECT_FALSE(device.PrintPage(document, &page, {}, nullptr, empty));
    std::string pdf;
    EXPECT_FALSE(empty.Finish(pdf));
}
