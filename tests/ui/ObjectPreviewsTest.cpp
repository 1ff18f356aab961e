// The fixed object previews: the fit with its margin, the grid, the path
// overlay, real size on the lattice preview, and the kept picture.
#include <cstdlib>
#include <string>

#include "UiTest.h"
#include "document/ShapeCodec.h"
#include "model/object/Object.h"
#include "ui/controls/ObjectPreviews.h"
#include "ui/core/DialogTemplates.h"

namespace {

using documentfixtures::MakeRect;

// Hosts three preview controls in one modeless dialog, renders them to pictures at sizes the tests
// choose, and checks colours at chosen pixels. The fixture registers the dialog template, creates
// and shows the window, and then a test hands a control a list of object pointers and asks for a
// picture. Neither the lists nor the objects belong to the controls, so a test that passes them
// also declares a guard that detaches them when it ends. Apart from pixels, the tests read the fit
// scale, the draw count and the lattice offset to tell how a picture came about.
enum Item : int { kObjects = 10, kPaths = 11, kLattice = 12 };

class Previews : public CQN_Dialog
{
public:
    static Layout Template()
    {
        return Window("Previews", Row({
                                      Canvas(kObjects, "preview").MinSize(200, 100).Fixed().Name("Objects"),
                                      Canvas(kPaths, "preview").MinSize(200, 100).Fixed().Name("Paths"),
                                      Canvas(kLattice, "preview").MinSize(300, 200).Fixed().Name("Lattice"),
                                  }));
    }
    // The && chain stops at the first control that fails to bind, so the later ones stay unbound
    // and the dialog reports failure.
    bool OnInitDialog() override
    {
        return Bind(objects, kObjects) && Bind(paths, kPaths) && Bind(lattice, kLattice);
    }
    CQN_VeskControlObjectPreview objects;
    CQN_VeskControlObjectPathPreview paths;
    CQN_VeskControlLatticePreview lattice;
};

/// The previews borrow the test's objects: this lets go of them before the
/// objects go (declared after them).
struct Forget
{
    Previews& dialog;
    // Locals are destroyed in reverse order, so a guard declared last runs while the objects and
    // the list still exist. Declared before them, it would run after they are gone.
    ~Forget()
    {
        dialog.objects.ClearPreview();
        dialog.paths.SetObjects(nullptr);
        dialog.lattice.SetObjects(nullptr, false);
    }
};

class ObjectPreviews : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The template has to be registered under its number before the window is created from
        // that same number.
        GetDialogTemplates().Register(990901, &Previews::Template);
        ASSERT_TRUE(dialog.CreateModelessWindow(990901, nullptr, 0));
        dialog.Show(true);
        ProcessPendingEvents();
    }
    static CQN_DrawingPixels Picture(CQN_ControlDrawn& control, int width, int height)
    {
        return RenderControlPicture(control, width, height);
    }
    // Being static, this can be called from the tests' lambdas that capture nothing. Colours read
    // as 0xRRGGBB.
    static std::uint32_t Rgb(const CQN_DrawingPixels& p, int x, int y) { return PictureRgb(p, x, y); }
    /// The lattice preview of a 1-inch square at (5, 5), on the dark ground
    /// or the light one.
    CQN_DrawingPixels LatticeOfASquare(bool dark)
    {
        auto square = MakeRect(5, 5, 1, 1);
        const std::vector<CQN_VeskObject*> list{square.get()};
        Forget forget{dialog};
        dialog.lattice.SetObjects(&list, dark);
        // The returned picture is finished before the guard's destructor detaches the square, so
        // its pixels do not depend on the square any more.
        return Picture(dialog.lattice, 300, 200);
    }
    documentfixtures::CodecGuard codec;
    Previews dialog;
};

TEST_F(ObjectPreviews, ObjectsFitInsideAFivePercentMarginOverTheGrid)
{
    // The margin is 5 percent of the longer side, used on all four sides: 200 * 0.05 = 10 pixels.
    // Taken from the height it would be 5.
    const CQN_DrawRect target = CQN_VeskControlObjectPreview::TargetRect(200, 100);
    EXPECT_EQ(target.left, 10);
    EXPECT_EQ(target.top, 10);
    EXPECT_EQ(target.right, 190);
    EXPECT_EQ(target.bottom, 90);

    // Without objects: white with grid lines every 16 pixels.
    dialog.objects.SetObjects(nullptr, 0);
    // In 40 pixels the grid has lines at 16 and 32. The probes at x 16 and 32 test the upright
    // lines, the one at y 16 a level line, and x 8 the space between lines.
    CQN_DrawingPixels grid = Picture(dialog.objects, 40, 40);
    EXPECT_EQ(Rgb(grid, 16, 5), 0xEEEEEEu);
    EXPECT_EQ(Rgb(grid, 32, 5), 0xEEEEEEu);
    EXPECT_EQ(Rgb(grid, 8, 5), 0xFFFFFFu);
    EXPECT_EQ(Rgb(grid, 5, 16), 0xEEEEEEu);

    // A filled square is fitted by the height into the middle.
    auto square = MakeRect(2, 2, 1, 1);
    square->SetFillType(FillType::Color);
    square->SetFillColor(CQN_Color::FromRgb(0, 0, 255));
    const std::vector<CQN_VeskObject*> list{square.get()};
    // Declared after the square and the list so that it is destroyed before them; the same order
    // is needed wherever the guard is used.
    Forget forget{dialog};
    dialog.objects.SetObjects(&list, 0);
    const CQN_DrawingPixels drawn = Picture(dialog.objects, 200, 100);
    EXPECT_EQ(Rgb(drawn, 100, 50) & 0xFF, 0xFFu) << "the square's middle is blue";
    // The fitted square is 80 pixels wide around x 100, so it spans 60 to 140. The probe at (30,
    // 50) lies outside it and also off the grid lines at 16, 32, 48 and 64.
    EXPECT_EQ(Rgb(drawn, 30, 50), 0xFFFFFFu) << "left of the fitted square is white";
    // The scale applies to units of 1/96 inch, so it is multiplied by 96 to get pixels per inch:
    // about 0.833 * 96 = 80.
    EXPECT_NEAR(dialog.objects.LastFit().scale * 96, 80, 0.5) << "1 inch spans the 80 pixels of the target's height";
}

TEST_F(ObjectPreviews, RepaintsCopyTheKeptPictureAndDisablingKeepsClicks)
{
    auto square = MakeRect(0, 0, 1, 1);
    const std::vector<CQN_VeskObject*> list{square.get()};
    Forget forget{dialog};
    dialog.objects.SetObjects(&list, 0);
    const std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/previews.png";
    ASSERT_TRUE(CQN_DialogDriver(dialog).SavePicture(file));
    // The count is read after the first saved picture, so whatever was drawn up to then is not
    // held against the repaint.
    const int drawn = dialog.objects.GetDrawCount();
    ASSERT_TRUE(CQN_DialogDriver(dialog).SavePicture(file));
    EXPECT_EQ(dialog.objects.GetDrawCount(), drawn) << "a repaint draws no object";
    // This makes the kept picture stale; the next painting then draws the objects exactly once
    // more.
    dialog.objects.RedrawObjects();
    ASSERT_TRUE(CQN_DialogDriver(dialog).SavePicture(file));
    EXPECT_EQ(dialog.objects.GetDrawCount(), drawn + 1);

    dialog.objects.Enable(false);
    EXPECT_FALSE(dialog.objects.IsInteractive());
    EXPECT_TRUE(dialog.objects.IsEnabled()) << "the window still takes the focus and clicks";
}

TEST_F(ObjectPreviews, TheOverlayOutlinesOnePathAndANewOneReplacesIt)
{
    auto left = MakeRect(0, 0, 1, 1);
    // The inch between the two squares puts the middle of the fitted picture, column 100, in the
    // gap, so each half of the picture holds one square.
    auto right = MakeRect(2, 0, 1, 1);
    const std::vector<CQN_VeskObject*> list{left.get(), right.get()};
    Forget forget{dialog};
    dialog.paths.SetObjects(&list);
    // Counts the pixels in columns x0 to x1 - 1 whose red is above 0xC0 and whose blue is below
    // 0x60. The limit on blue keeps white and the grey grid lines out of the count.
    auto redAt = [](const CQN_DrawingPixels& p, int x0, int x1) {
        int red = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = x0; x < x1; ++x)
                red += (Rgb(p, x, y) & 0xFF0000) > 0xC00000 && (Rgb(p, x, y) & 0xFF) < 0x60 ? 1 : 0;
        return red;
    };
    dialog.paths.ShowOverlay(left.get());
    CQN_DrawingPixels first = Picture(dialog.paths, 200, 100);
    EXPECT_GT(redAt(first, 0, 100), 20);
    EXPECT_EQ(redAt(first, 100, 200), 0);
    dialog.paths.ShowOverlay(right.get());
    CQN_DrawingPixels second = Picture(dialog.paths, 200, 100);
    EXPECT_EQ(redAt(second, 0, 100), 0) << "only the last overlay shows";
    EXPECT_GT(redAt(second, 100, 200), 20);
}

TEST_F(ObjectPreviews, TheLatticePreviewDrawsAnInchAsNinetySixPixelsInTheMiddle)
{
    const CQN_DrawingPixels p = LatticeOfASquare(true);
    EXPECT_EQ(Rgb(p, 5, 5), 0x000088u) << "dark blue behind";
    EXPECT_EQ(Rgb(p, 150, 100), 0xFFFFFFu) << "filled white on the dark ground";
    // The square spans x 102 to 198 and y 52 to 148.
    EXPECT_EQ(Rgb(p, 104, 100), 0xFFFFFFu);
    EXPECT_EQ(Rgb(p, 196, 100), 0xFFFFFFu);
    EXPECT_EQ(Rgb(p, 96, 100), 0x000088u);
    EXPECT_EQ(Rgb(p, 204, 100), 0x000088u);
    // The square's centre at 5.5 inches has to land on x 150, which gives 150 - 528 = -378; its
    // left edge is then at 480 - 378 = 102. The guard in the helper has already emptied the list
    // by now, so the offset must outlast that.
    EXPECT_DOUBLE_EQ(dialog.lattice.GetOffsetX(), 150 - 96 * 5.5);
}

// Clearing leaves a plain white picture, with no grid and, on the lattice
// preview, no dark ground either.
TEST_F(ObjectPreviews, ClearingShowsPlainWhite)
{
    auto square = MakeRect(0, 0, 1, 1);
    const std::vector<CQN_VeskObject*> list{square.get()};
    Forget forget{dialog};
    dialog.objects.SetObjects(&list, 0);
    // Shows that the probed pixel really lies on a grid line, so that finding it white later means
    // something.
    ASSERT_EQ(Rgb(Picture(dialog.objects, 40, 40), 16, 5), 0xEEEEEEu) << "the grid before clearing";
    ASSERT_TRUE(dialog.objects.ClearPreview());
    const CQN_DrawingPixels cleared = Picture(dialog.objects, 40, 40);
    // The first three points lie on grid lines; (20, 20) is the middle of the picture, where the
    // square was.
    for (const auto& [x, y] : {std::pair{16, 5}, std::pair{32, 5}, std::pair{5, 16}, std::pair{20, 20}})
        EXPECT_EQ(Rgb(cleared, x, y), 0xFFFFFFu) << x << ", " << y;
    // A null list is not the same as a clearing: it shows the empty grid, while ClearPreview
    // leaves the grid out.
    dialog.objects.SetObjects(nullptr, 0);
    EXPECT_EQ(Rgb(Picture(dialog.objects, 40, 40), 16, 5), 0xEEEEEEu) << "new objects bring the grid back";

    dialog.lattice.SetObjects(&list, true);
    ASSERT_TRUE(dialog.lattice.ClearPreview());
    const CQN_DrawingPixels lattice = Picture(dialog.lattice, 300, 200);
    EXPECT_EQ(Rgb(lattice, 5, 5), 0xFFFFFFu) << "no dark ground";
    EXPECT_EQ(Rgb(lattice, 150, 100), 0xFFFFFFu) << "no square";
}

// The path preview draws with flags of its own, not in cut-style colours:
// a shape set not to cut still shows in the path details preview, where the
// object preview's draw flags 1 leave it out.
TEST_F(ObjectPreviews, ThePathPreviewShowsAShapeThatIsNotCut)
{
    auto square = MakeRect(0, 0, 1, 1);
    square->SetCutStyle(CutStyle::None);
    const std::vector<CQN_VeskObject*> list{square.get()};
    Forget forget{dialog};
    // Counts the pixels that are neither white nor grid grey, which leaves those drawn for the
    // shape.
    const auto drawnPixels = [](const CQN_DrawingPixels& p) {
        int drawn = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                drawn += Rgb(p, x, y) != 0xFFFFFFu && Rgb(p, x, y) != 0xEEEEEEu ? 1 : 0;
        return drawn;
    };
    dialog.paths.SetObjects(&list);
    EXPECT_GT(drawnPixels(Picture(dialog.paths, 200, 100)), 100) << "the square's outline";
    dialog.objects.SetObjects(&list, 1);
    EXPECT_EQ(drawnPixels(Picture(dialog.objects, 200, 100)), 0);
}

// On the light ground the lattice preview fills its shapes dark red
// (136, 0, 0), not full red.
TEST_F(ObjectPreviews, TheLightLatticePreviewFillsDarkRed)
{
    const CQN_DrawingPixels p = LatticeOfASquare(false);
    EXPECT_EQ(Rgb(p, 5, 5), 0xFFFFFFu) << "white behind";
    EXPECT_EQ(Rgb(p, 150, 100), 0x880000u) << "filled dark red";
}

} // namespace
