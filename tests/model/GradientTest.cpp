// Gradients: stops, fitting, following transforms, preset files.

#include "model/gradient/Gradient.h"

#include "foundation/draw/DrawingContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Checks how a gradient keeps its stops, fits a box, follows matrices, goes to and from preset
// files and paints a rectangle. The checks tell apart three sets of points: the base points, which
// equality compares; the applied points, which committed matrices move; and the displayed points,
// which an uncommitted drag moves as well. Stops are compared by address, because the gradient
// hands out pointers to the stops it holds itself. The helpers put files under fixed names in the
// temporary folder and leave them there, so the tests write a file before they read it.
std::string TempFile(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    return (std::filesystem::path(tmp ? tmp : "/tmp") / name).string();
}

// Binary mode keeps the bytes as they are on disk, so line ends can be compared exactly. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& text)
{
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // next read. Opening it empties the file first, which lets one path serve for several contents
    // in turn.
    std::ofstream(path, std::ios::binary) << text;
}

CQN_Color Rgb(double r, double g, double b)
{
    return CQN_Color::FromRgb(r, g, b);
}

}  // namespace

TEST(GradientTest, NewGradientAndInsertedStops)
{
    CQN_VeskGradient g;
    EXPECT_EQ(g.GetType(), GradientType::Linear);
    ASSERT_EQ(g.GetStops().size(), 2u);
    EXPECT_EQ(g.GetStops()[1]->color.red, 1.0);

    // Halfway between black and white: 0.5 x 255 = 127.5, truncated.
    CQN_VeskGradientStop* mid = g.InsertStopAt(0.5f);
    ASSERT_EQ(g.GetStops().size(), 3u);
    // The new stop is placed by its offset, between 0 and 1, and the returned pointer is the one
    // the list holds.
    EXPECT_EQ(g.GetStops()[1].get(), mid);
    EXPECT_DOUBLE_EQ(mid->color.red, 127 / 255.0);
    EXPECT_DOUBLE_EQ(mid->color.blue, 127 / 255.0);
    EXPECT_EQ(mid->opacity, 1.0f);

    // Below the first stop: the first stop's whole colour, CMYK and mode included.
    CQN_VeskGradient c;
    CQN_Color ink = CQN_Color::FromCmyk(0.1, 0.2, 0.3, 0.4);
    ink.mode = ColorMode::Cmyk;
    // Without this the default stop at offset 0 would remain, and 0.1 would fall between two stops
    // instead of below the first.
    c.ClearStops();
    c.SetStop(0.2f, ink, 0.5f);
    c.SetStop(1.0f, Rgb(1, 1, 1), 1.0f);
    const CQN_VeskGradientStop* low = c.InsertStopAt(0.1f);
    EXPECT_EQ(low->color.mode, ColorMode::Cmyk);
    EXPECT_EQ(low->color.magenta, 0.2);
    // Only the colour is taken over: the neighbouring stop has opacity 0.5, the new one starts at
    // 1.
    EXPECT_EQ(low->opacity, 1.0f);

    // Falling channels truncate their change toward zero: 255 - 127.5 gives 128.
    CQN_VeskGradient down;
    down.ClearStops();
    down.SetStop(0, Rgb(1, 1, 1), 1);
    down.SetStop(1, Rgb(0, 0, 0), 1);
    EXPECT_DOUBLE_EQ(down.InsertStopAt(0.5f)->color.green, 128 / 255.0);
}

TEST(GradientTest, RemoveReverseAndEmptyStopLists)
{
    CQN_VeskGradient g;
    const CQN_VeskGradientStop* first = g.GetStops()[0].get();
    EXPECT_EQ(g.RemoveStop(first), first);  // never fewer than two
    ASSERT_EQ(g.GetStops().size(), 2u);
    CQN_VeskGradientStop* quarter = g.InsertStopAt(0.25f);
    g.ReverseStops();
    ASSERT_EQ(g.GetStops().size(), 3u);
    // Reversing mirrors the offsets, 1 - 0.25 = 0.75, and turns the list round so that it stays in
    // ascending order.
    EXPECT_FLOAT_EQ(g.GetStops()[1]->offset, 0.75f);
    EXPECT_EQ(g.GetStops()[0]->color.red, 1.0);  // white came first
    // The pointer from before the reversal still names the same stop, so reversing must keep the
    // stop objects. A successful removal returns a stop that remains, here the first, and not the
    // removed one.
    EXPECT_EQ(g.RemoveStop(quarter), g.GetStops()[0].get());
    EXPECT_EQ(g.GetStops().size(), 2u);

    // A file may leave a gradient with no stops at all.
    g.ClearStops();
    EXPECT_EQ(g.RemoveStop(nullptr), nullptr);
    // With no neighbour to take a colour from, the call must still return a stop and put it in the
    // list, even though that leaves fewer than two.
    const CQN_VeskGradientStop* made = g.InsertStopAt(0.3f);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(g.GetStops().size(), 1u);
}

TEST(GradientTest, AddedStopsAtOneOffsetMakeAHardEdgeThatCopiesKeep)
{
    // Red to the middle, then blue: added out of order, with the two middle
    // stops in the order the edge needs.
    CQN_VeskGradient g;
    g.ClearStops();
    g.AddStop(1, Rgb(0, 0, 1), 1);
    g.AddStop(0.5f, Rgb(1, 0, 0), 1);
    g.AddStop(0.5f, Rgb(0, 0, 1), 0.5f);
    g.AddStop(0, Rgb(1, 0, 0), 1);
    CQN_VeskGradient copy;
    copy.CopyFrom(g);
    for (const CQN_VeskGradient* gradient : {&g, &copy}) {
        const auto& stops = gradient->GetStops();
        // The assertion leaves the test on a wrong count, so the loop cannot index past the end of
        // a shorter list.
        ASSERT_EQ(stops.size(), 4u);
        const float offsets[] = {0, 0.5f, 0.5f, 1};
        // The offsets cannot tell the two middle stops apart, but the blue channel can: red before
        // blue reads 0, 0, 1, 1, while a swapped pair would read 0, 1, 0, 1.
        const double blue[] = {0, 0, 1, 1};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(stops[i]->offset, offsets[i]) << i;
            EXPECT_EQ(stops[i]->color.blue, blue[i]) << i;
        }
        EXPECT_FLOAT_EQ(stops[2]->opacity, 0.5f);
    }
}

TEST(GradientTest, FitToBoundsAndRect)
{
    CQN_VeskGradient linear;
    // The line runs from the left edge to the right at half height, in whole numbers: half of 51
    // is 25, not 25.5.
    linear.FitToBounds(0, 0, 100, 51);
    EXPECT_EQ(linear.Displayed().start, CQN_Point(0, 25));
    EXPECT_EQ(linear.Displayed().end, CQN_Point(100, 25));
    EXPECT_EQ(linear.Applied().end, CQN_Point(100, 25));

    CQN_VeskGradient radial;
    radial.SetType(GradientType::Radial);
    radial.FitToBounds(0, 0, 100, 51);
    EXPECT_EQ(radial.Displayed().start, CQN_Point(50, 25));
    EXPECT_DOUBLE_EQ(radial.GetStartRadius(), 0);
    // The outer radius is half the width, 100 / 2 = 50, so the circle reaches beyond the top and
    // bottom of this flat box.
    EXPECT_DOUBLE_EQ(radial.GetEndRadius(), 50);

    // Upside down: the half height of -51 is -26 by the arithmetic shift.
    CQN_VeskGradient flipped;
    flipped.FitToRect(0, 51, 100, 0);
    // 51 - 26 = 25. Halving toward zero would give -25 and a start at 26.
    EXPECT_EQ(flipped.Base().start, CQN_Point(0, 25));
}

TEST(GradientTest, FollowsTransformsAndRestores)
{
    CQN_VeskGradient g;
    g.FitToBounds(0, 0, 100, 50);
    // The snapshot has to be taken before the matrices, as the restore further down returns to
    // this state.
    g.SaveGeometry();
    const CQN_Matrix move(1, 0, 0, 1, 10, 5);
    g.ApplyMatrix(move, 0);  // a drag only shows
    EXPECT_EQ(g.Displayed().start, CQN_Point(10, 30));
    EXPECT_EQ(g.Applied().start, CQN_Point(0, 25));
    EXPECT_TRUE(g.GetTransform().IsIdentity());
    // A commit works from the applied points, not the displayed ones, so the drag before it is not
    // counted twice: (0, 25) goes to (10, 30), not to (20, 35).
    g.ApplyMatrix(move, GradientMatrixFlags::Commit);
    EXPECT_EQ(g.Applied().start, CQN_Point(10, 30));
    EXPECT_EQ(g.GetTransform().m[2][0], 10);

    // A moved copy still equals the original: only base points count.
    CQN_VeskGradient copy;
    copy.CopyFrom(g);
    EXPECT_TRUE(copy.Equals(g));
    copy.ApplyMatrix(move, GradientMatrixFlags::Commit);
    copy.SetName(CQN_WideString("other"));
    EXPECT_TRUE(copy.Equals(g));
    // Baking carries the committed move into the base points, which is why equality fails only
    // from here on.
    copy.BakeGeometry();
    EXPECT_FALSE(copy.Equals(g));

    g.RestoreGeometry();
    // Restoring undoes the committed matrix too, not just the drag.
    EXPECT_TRUE(g.GetTransform().IsIdentity());
    EXPECT_EQ(g.Displayed().start, CQN_Point(0, 25));

    CQN_VeskGradient dialog;
    dialog.SetPoints(1, 0.5, 2, 0.5);
    // Points given this way are scaled by 96: 2 x 96 = 192 and 0.5 x 96 = 48.
    EXPECT_EQ(dialog.Base().end, CQN_Point(192, 48));
}

// An elliptical gradient is a circle drawn through the gradient's own matrix.
// Turned a quarter about its centre, the ellipse 3 wide and 1/3 high must
// stand 1/3 wide and 3 high: the drawn rim of the turned circle is where the
// turn takes the old drawn rim. A cancelled drag and a refit give it back.
TEST(GradientTest, AnEllipsesOwnMatrixTurnsWithTheObject)
{
    CQN_VeskGradient g;
    g.SetType(GradientType::Radial);
    // Both centres lie at the origin and the outer radius is 1, so the matrix alone shapes the
    // ellipse: it takes (1, 0) to (3, 0) and (0, 1) to (0, 1/3).
    g.SetGeometry(0, 0, 0, 0, 0, 1);
    const CQN_Matrix ellipse(3, 0, 0, 1.0 / 3, 0, 0);
    g.SetSecondMatrix(ellipse);
    g.SaveGeometry();
    // The gradient is captured by reference, so the same helper reads the current circle and
    // matrix in both passes below.
    const auto rim = [&g](double x, double y) {
        // A point of the displayed circle, as the drawing places it.
        const CQN_Point c = g.Displayed().end;
        return g.GetDisplayedSecondMatrix().Apply({c.x + x * g.GetEndRadius(), c.y + y * g.GetEndRadius()});
    };
    const auto near = [](const CQN_Point& a, const CQN_Point& b) {
        return std::hypot(a.x - b.x, a.y - b.y) < 1e-9;
    };
    const CQN_Matrix quarter(0, 1, -1, 0, 5, 7); // (x, y) to (5 - y, 7 + x)
    g.ApplyMatrix(quarter, 0);
    EXPECT_TRUE(g.GetSecondMatrix() == ellipse) << "a drag only shows";
    // The first pass looks at the drag already made above, the second commits the same turn. Both
    // must show the same rim, so a commit may not add a second quarter turn.
    for (int commit : {0, 1}) {
        SCOPED_TRACE(commit);
        if (commit)
            g.ApplyMatrix(quarter, GradientMatrixFlags::Commit);
        // The old rim points (3, 0) and (0, 1/3) turn to (5, 10) and (14/3, 7).
        const bool wide = near(rim(0, 1), {5, 10}) || near(rim(0, -1), {5, 10});
        // Either end of the circle's axis may land on the expected point, since a circle turned
        // half round looks the same. Hence both signs are accepted.
        const bool thin = near(rim(1, 0), {5 - 1.0 / 3, 7}) || near(rim(-1, 0), {5 - 1.0 / 3, 7});
        EXPECT_TRUE(wide && thin) << rim(1, 0).x << "," << rim(1, 0).y << " " << rim(0, 1).x << ","
                                  << rim(0, 1).y;
    }
    g.RestoreGeometry();
    EXPECT_TRUE(g.GetDisplayedSecondMatrix() == ellipse);
    g.FitToBounds(0, 0, 100, 50);
    EXPECT_TRUE(g.GetDisplayedSecondMatrix().IsIdentity()) << "a fitted gradient is a circle";
}

TEST(GradientTest, PresetFileRoundTrip)
{
    GradientPresetList presets;
    presets.AddBuiltIns();
    ASSERT_EQ(presets.gradients.size(), 2u);
    EXPECT_EQ(presets.current, presets.gradients[0].get());
    EXPECT_EQ(presets.gradients[1]->GetType(), GradientType::Radial);

    CQN_VeskGradient& linear = *presets.gradients[0];
    const std::string path = TempFile("BW Linear.grad");
    ASSERT_TRUE(WriteGradientFile(linear, CQN_FilePath(path)));
    // The text is compared byte for byte, so a change in spacing or line ends fails here. White is
    // 255 in all three bytes: 255 + 255 x 256 + 255 x 65536 = 16777215.
    EXPECT_EQ(ReadAll(path), "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                             "<gradient name=\"BW Linear\" type=\"linear\" >\n"
                             "<stop offset=\"0\" color=\"0\" opacity=\"1\" />\n"
                             "<stop offset=\"1\" color=\"16777215\" opacity=\"1\" />\n"
                             "</gradient>\n"
                             "\n"
                             "</xml>\n");

    CQN_VeskGradient named;
    // Umlauts, an ampersand and quotes would damage the file or the name if the writer did not
    // escape and encode them in a way the reader undoes.
    named.SetName(CQN_WideString("Größe & \"Ton\""));
    named.SetType(GradientType::Radial);
    named.InsertStopAt(1.0f / 3.0f);
    ASSERT_TRUE(WriteGradientFile(named, CQN_FilePath(TempFile("named.grad"))));
    EXPECT_NE(ReadAll(TempFile("named.grad")).find("offset=\"0.333333\""), std::string::npos);
    CQN_VeskGradient back;
    ASSERT_TRUE(ReadGradientFile(back, CQN_FilePath(TempFile("named.grad"))));
    EXPECT_EQ(back.GetName(), named.GetName());
    EXPECT_EQ(back.GetType(), GradientType::Radial);
    EXPECT_EQ(back.GetStops().size(), 3u);
    EXPECT_EQ(back.GetFilePath().GetPathUtf8(), TempFile("named.grad"));
}

TEST(GradientTest, ReadingOddPresetFiles)
{
    const std::string path = TempFile("odd.grad");
    // The type is matched without regard to case. Colours hold red in the lowest byte: 255 is pure
    // red, and 65280 = 255 x 256 is pure green.
    WriteAll(path, "<xml>\n <gradient name=\"A\" type=\"RADIAL\">"
                   "<stop offset=\"0.5\" color=\"255\" />"
                   "<stop offset=\"0.5\" color=\"65280\" opacity=\"x\" />"
                   "</gradient></xml>");
    CQN_VeskGradient g;
    ASSERT_TRUE(ReadGradientFile(g, CQN_FilePath(path)));
    EXPECT_EQ(g.GetType(), GradientType::Radial);
    ASSERT_EQ(g.GetStops().size(), 1u);       // equal offsets collapse ...
    EXPECT_EQ(g.GetStops()[0]->color.green, 1.0);  // ... the later colour wins
    EXPECT_EQ(g.GetStops()[0]->opacity, 0.0f);     // present but unreadable

    WriteAll(path, "<xml><gradient><stop offset=\"1\" color=\"255\" /></gradient></xml>");
    // The same object is read into again. Its old green stop must go first, or it would still be
    // at index 0.
    ASSERT_TRUE(ReadGradientFile(g, CQN_FilePath(path)));
    EXPECT_EQ(g.GetStops()[0]->opacity, 1.0f);  // missing reads 1
    EXPECT_EQ(g.GetStops()[0]->color.red, 1.0);

    WriteAll(path, "<xml><other/></xml>");
    // Well-formed XML without a gradient element counts as read and leaves no stops, so callers
    // must cope with an empty list.
    ASSERT_TRUE(ReadGradientFile(g, CQN_FilePath(path)));
    EXPECT_TRUE(g.GetStops().empty());
    WriteAll(path, "<xml><gradient>");
    EXPECT_FALSE(ReadGradientFile(g, CQN_FilePath(path)));

    // Loading a folder skips what cannot be read.
    const std::string folder = TempFile("presets");
    std::filesystem::create_directories(folder);
    // The extension is matched without regard to case, while the .txt file is passed over although
    // its content is well-formed.
    WriteAll(folder + "/good.GRAD", "<xml><gradient name=\"G\"><stop offset=\"0\"/></gradient></xml>");
    WriteAll(folder + "/bad.grad", "not xml");
    WriteAll(folder + "/other.txt", "<xml><gradient/></xml>");
    GradientPresetList list;
    ASSERT_TRUE(list.LoadFolder(CQN_FilePath(folder)));
    ASSERT_EQ(list.gradients.size(), 1u);
    EXPECT_EQ(list.gradients[0]->GetName().ToUtf8String(), "G");
}

TEST(GradientTest, ProcessWidePresetList)
{
    GradientPresetList* list = CreateGradientPresetList();
    ASSERT_NE(list, nullptr);
    // A second call returns null instead of the existing list, so this test needs to be the first
    // in the process to create it.
    EXPECT_EQ(CreateGradientPresetList(), nullptr);
    EXPECT_EQ(GetGradientPresetList(), list);
}

TEST(GradientTest, FillRectPaintsAndLeavesTheGradientAlone)
{
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(100, 20, DrawingSurfaceKind::Image));
    CQN_VeskGradient g;
    // The gradient lies far from the area painted below. Painted from its own points, the
    // rectangle would be one flat colour; the ramp shows that the fill stretches it over the
    // rectangle and then leaves the displayed points as they were.
    g.FitToBounds(500, 500, 600, 600);
    const GradientPoints before = g.Displayed();
    g.FillRect(context, 0, 0, 100, 20);
    EXPECT_EQ(g.Displayed(), before);
    const CQN_DrawingPixels pixels = context.CreateImage();
    // The byte index below relies on rows of 100 pixels with 4 bytes each: x = 50 in row 10 is
    // byte (10 x 100 + 50) x 4 = 4200.
    ASSERT_EQ(pixels.width, 100);
    // Black at the left edge, white at the right, grey between.
    const auto red = [&](int x) { return int(pixels.pixels[std::size_t((10 * 100 + x) * 4)]); };
    EXPECT_LT(red(0), 10);
    EXPECT_GT(red(99), 245);
    EXPECT_NEAR(red(50), 128, 8);
}
