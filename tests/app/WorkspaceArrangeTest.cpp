// The Object menu: drawing order, grouping, hiding and locking, clip
// groups, the fill of the material, and alignment, distribution, flipping
// and fitting of the selection.
#include "app/WorkspaceFixture.h"

#include "canvas/ControlMatUI.h"
#include "canvas/tools/Tool.h"
#include "document/mat/MatSizes.h"
#include "formats/svgimport/OutsideRenderer.h"
#include "fxdialogs/imagefilters/ImageFilterDialogs.h"
#include "fxdialogs/objectops/TransformDialogs.h"
#include "imaging/codecs/Png.h"
#include "model/TextFixtures.h"
#include "model/image/ObjectImage.h"
#include "model/object/DerivedSettings.h"
#include "model/object/ObjectTypes.h"
#include "model/style/StyleRecord.h"
#include "model/text/ObjectGroupText.h"
#include "options/AppOptions.h"
#include "panels/sections/PosSizeSection.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Keys.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// Drives the workspace's commands on small pages of squares, pictures, texts and groups whose
// resulting places are worked out by hand. A typical test adds objects, which AddSquare also adds
// to the selection, runs a command through the window, and then reads the page's tree, the
// selection and the undo steps. Two scales meet here: GetPosition and GetSize speak in inches,
// GetBounds in units of 96 to the inch. Pictures and lattices get checks of their own, because
// their pixels or cut lines are kept apart from the outline and have to follow it through a
// command, its undo and its redo.
class ArrangeTest : public WorkspaceFixture
{
protected:
    /// The page's top-level objects, bottom first.
    std::vector<CQN_VeskObject*> Layers()
    {
        // The pointers are borrowed from the page's tree. An undo that restores a snapshot puts
        // copies there, so a list taken before such an undo is stale afterwards and has to be
        // fetched again.
        std::vector<CQN_VeskObject*> out;
        for (const auto& child : Page().GetRoot()->children)
            out.push_back(child.get());
        return out;
    }

    /// An empty page with one glyph being typed at (3, 3): the text's caret shows.
    void TypeOnAnEmptyPage()
    {
        window->SetTool(0, 0);
        // The selection is emptied before the page's objects go, so that it is not left holding
        // pointers to objects that were removed.
        Page().GetSelection().Clear();
        Page().GetRoot()->children.clear();
        StartTypingAt(3.0, 3.0);
        // A failed ASSERT returns from this helper alone. The calling test carries on, though it
        // is already marked as failed.
        ASSERT_TRUE(window->AddGlyph(u'q', 2));
        ASSERT_TRUE(Page().text_caret_shown);
    }
};

/// A picture of 30 by 20 red pixels at 72 per inch (so 40 by 26.67 units)
/// placed with its top-left at (x, y) inches, added to the page and selected.
CQN_VeskObjectImage* AddPicture(CQN_VeskPage& page, double x, double y)
{
    // TMPDIR has to be set, since a path cannot be built from a null pointer. Each call writes the
    // same file again, which does no harm because the picture is loaded from it before the
    // function returns.
    const std::filesystem::path file = std::filesystem::path(std::getenv("TMPDIR")) / "red.png";
    // Three bytes a pixel with no padding between rows: 30 x 20 x 3 = 1800 bytes. Stepping by
    // three sets the first byte of each pixel to 220 and leaves the other two at zero, which gives
    // the red that the export test later looks for.
    std::vector<std::uint8_t> pixels(30 * 20 * 3, 0);
    for (std::size_t i = 0; i < pixels.size(); i += 3)
        pixels[i] = 220;
    EXPECT_TRUE(PngWriteToFile(30, 20, 24, pixels.data(), file.string()));
    auto owned = std::make_unique<CQN_VeskObjectImage>();
    EXPECT_TRUE(owned->LoadFromFile(CQN_FilePath(file.string())));
    owned->Translate(x, y, TransformStore);
    // The plain pointer is taken before the move, because owned is empty once the page has the
    // picture. From then on the page owns it and the caller only borrows it.
    CQN_VeskObjectImage* image = owned.get();
    EXPECT_TRUE(page.AddObject(std::move(owned), 0, nullptr));
    page.GetSelection().Add(image);
    return image;
}

/// Where the picture's pixels are drawn (units): its pixel frame through
/// the transform that drawing uses.
CQN_VeskBounds DrawnFrame(const CQN_VeskObjectImage& image)
{
    // The box starts inside out, so the first corner replaces all four sides. Every corner is
    // taken through the transform, since a flip or a turn can make the pixel origin the right or
    // the bottom edge. A picture placed at 2.5 inches is drawn from x = 240 to 280, as its 30
    // pixels at 72 per inch are 40 units wide.
    CQN_VeskBounds box{1e300, 1e300, -1e300, -1e300};
    for (const CQN_Point corner :
         {CQN_Point{0, 0}, CQN_Point{double(image.pixel_width), 0}, CQN_Point{0, double(image.pixel_height)},
          CQN_Point{double(image.pixel_width), double(image.pixel_height)}}) {
        const CQN_Point p = image.transform.Apply(corner);
        box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    }
    return box;
}

// The left edge in inches, the scale AddSquare takes, so results compare directly with the numbers
// a test placed its squares at. GetBounds would give the same edge 96 times as large.
double Left(CQN_VeskObject& object)
{
    double x = 0, y = 0;
    object.GetPosition(x, y);
    return x;
}

} // namespace

TEST_F(ArrangeTest, DrawingOrderMovesOnlyWhatCanMove)
{
    CQN_VeskObject* a = AddSquare(1, 1);
    CQN_VeskObject* b = AddSquare(2, 2);
    CQN_VeskObject* c = AddSquare(3, 3);
    Selection().ReplaceWith(c);
    Run(Command::BringToFront); // already on top
    // Zero shows two things: a move that changes nothing records no step, and AddSquare leaves no
    // step of its own. Later tests that count steps rely on the second.
    EXPECT_EQ(UndoCount(), 0u);

    Selection().ReplaceWith(a);
    Run(Command::BringToFront);
    EXPECT_EQ(Layers(), (std::vector<CQN_VeskObject*>{b, c, a}));
    EXPECT_EQ(UndoText(), "Undo (Send to front)");
    // One step down passes one neighbour only: from b c a, the square a goes below c and stays
    // above b.
    Run(Command::SendBackward);
    EXPECT_EQ(Layers(), (std::vector<CQN_VeskObject*>{b, a, c}));
    Run(Command::Undo);
    Run(Command::Undo);
    ASSERT_EQ(Layers().size(), 3u);
    EXPECT_NEAR(Left(*Layers().front()), 1, 1e-9); // the snapshot restores the order
}

// Several selected objects move together and keep their order among
// themselves, whatever order they were picked in. Four squares a b c d are
// stacked bottom to top; the stacks are worked by hand.
TEST_F(ArrangeTest, DrawingOrderMovesSeveralSelectedObjectsAsOneBlock)
{
    struct Case
    {
        const char* picked; ///< the selection, in the order picked
        Command command;
        const char* stack; ///< bottom to top afterwards
    };
    // A selected object passes the nearest unselected neighbour and stops where none is left in
    // that direction. For "bd" forward, d is on top already and b passes c, giving acbd. For "cd"
    // forward, c has only the selected d above it, so nothing moves. For "dc" backward, both pass
    // b and c stays below d although d was picked first, giving acdb.
    const Case cases[] = {
        {"ab", Command::BringForward, "cabd"},   {"ba", Command::BringForward, "cabd"},
        {"bd", Command::BringForward, "acbd"},   {"cd", Command::BringForward, "abcd"},
        {"dc", Command::SendBackward, "acdb"},   {"ab", Command::SendBackward, "abcd"},
        {"ac", Command::SendBackward, "acbd"},   {"ab", Command::SendToBack, "abcd"},
        {"cb", Command::SendToBack, "bcad"},     {"db", Command::SendToBack, "bdac"},
        {"ba", Command::BringToFront, "cdab"},   {"cd", Command::BringToFront, "abcd"},
        {"ca", Command::BringToFront, "bdac"},   {"abcd", Command::BringForward, "abcd"},
        {"dcba", Command::SendBackward, "abcd"}, {"abcd", Command::SendToBack, "abcd"},
        {"dcba", Command::BringToFront, "abcd"},
    };
    for (const char name : std::string("abcd"))
        AddSquare(name - 'a' + 1, 1); // a at 1 inch, b at 2, ...
    // The square's name from where it lies: Undo puts copies back.
    const auto nameOf = [](CQN_VeskObject* object) { return char('a' + std::lround(Left(*object)) - 1); };
    for (const Case& c : cases) {
        Selection().Clear();
        // The letters drive the outer loop so that the selection receives the objects in the order
        // picked. Going through the layers on the outside would select from bottom to top in every
        // case, and "ba" would test the same as "ab".
        for (const char* p = c.picked; *p != 0; ++p)
            for (CQN_VeskObject* object : Layers())
                if (nameOf(object) == *p)
                    Selection().Add(object);
        CQN_UndoManager& undo = Document().GetUndoManager();
        const std::size_t steps = undo.GetIndex();
        Run(c.command);
        std::string stack;
        for (CQN_VeskObject* object : Layers())
            stack += nameOf(object);
        const std::string what = std::string(c.picked) + " command " + std::to_string(Id(c.command));
        EXPECT_EQ(stack, c.stack) << what;
        // A command that moves nothing leaves no step to undo.
        EXPECT_EQ(undo.GetIndex(), steps + (stack == "abcd" ? 0 : 1)) << what;
        // The next case starts from abcd again, so a command that moved something is taken back
        // here. One that moved nothing has left no step of its own to undo.
        if (undo.GetIndex() > steps)
            Run(Command::Undo);
    }
}

TEST_F(ArrangeTest, GroupNeedsTwoAndUngroupGivesThemBack)
{
    AddSquare(1, 1);
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::Group)));
    AddSquare(3, 1);
    ASSERT_TRUE(window->IsCommandEnabled(Id(Command::Group)));
    Run(Command::Group);
    ASSERT_EQ(Layers().size(), 1u);
    EXPECT_EQ(Layers().front()->children.size(), 2u);
    // The new group takes the place of the two squares in the selection, which is why Ungroup can
    // be run straight afterwards without selecting anything.
    EXPECT_EQ(Selection().GetObject(0), Layers().front());
    EXPECT_TRUE(window->IsCommandEnabled(Id(Command::Ungroup)));
    Run(Command::Ungroup);
    EXPECT_EQ(Layers().size(), 2u);
    EXPECT_EQ(UndoText(), "Undo (Ungroup)");
}

TEST_F(ArrangeTest, GroupingAndUngroupingKeepTheStackingOrder)
{
    CQN_VeskObject* a = AddSquare(1, 1);
    CQN_VeskObject* b = AddSquare(1.5, 1.5);
    CQN_VeskObject* c = AddSquare(2, 2);
    // Whatever order they were picked in, what lay on top stays on top.
    for (const auto& picked :
         {std::vector<CQN_VeskObject*>{a, b, c}, std::vector<CQN_VeskObject*>{c, a, b}}) {
        Selection().Clear();
        for (CQN_VeskObject* o : picked)
            Selection().Add(o);
        Run(Command::Group);
        ASSERT_EQ(Layers().size(), 1u);
        std::vector<CQN_VeskObject*> members;
        for (const auto& child : Layers().front()->children)
            members.push_back(child.get());
        // The members are compared as pointers, not by position: grouping has to move the very
        // same objects under the group, and ungrouping has to bring them back to the page. The
        // second round depends on this, as it selects a, b and c again after the first has grouped
        // and released them.
        EXPECT_EQ(members, (std::vector<CQN_VeskObject*>{a, b, c}));
        Run(Command::Ungroup);
        EXPECT_EQ(Layers(), (std::vector<CQN_VeskObject*>{a, b, c}));
    }
}

TEST_F(ArrangeTest, HideAndLockHaveNoStepYetAskTheSaveQuestion)
{
    CQN_VeskObject* square = AddSquare(1, 1);
    // The document is marked as saved first, so the modified state found after hiding can come
    // from the hiding alone.
    Document().MarkSaved();
    ASSERT_FALSE(Document().IsModified());
    Run(Command::HideSelection);
    EXPECT_FALSE(square->visible);
    EXPECT_TRUE(Selection().IsEmpty());
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_TRUE(Document().IsModified());

    Run(Command::ShowAll);
    EXPECT_TRUE(square->visible);
    // Hiding took the square out of the selection and showing it did not put it back, so it is
    // selected again for the lock command to have something to work on.
    Selection().Add(square);
    Run(Command::LockSelection);
    EXPECT_TRUE(square->locked);
    Run(Command::UnlockAll);
    EXPECT_FALSE(square->locked);
}

// A text being typed is finished before it is hidden, shown or locked: its
// caret goes from the canvas.
TEST_F(ArrangeTest, HideShowAndLockCommandsFinishTheTextBeingTyped)
{
    for (const Command command : {Command::HideSelection, Command::LockSelection, Command::HideAll,
                                  Command::ShowAll, Command::LockAll, Command::UnlockAll}) {
        // The page is set up anew for each command, because the command before it has finished its
        // text and may have left it hidden or locked.
        TypeOnAnEmptyPage();
        Run(command);
        EXPECT_FALSE(Page().text_caret_shown) << static_cast<int>(command);
    }
}

// The commands that build from the selection finish the text being typed
// first; releasing a clip group, the appearance swaps and the transforms of
// the selection leave it open.
TEST_F(ArrangeTest, OnlyTheCommandsThatBuildFromTheSelectionFinishTheTextBeingTyped)
{
    using W = CQN_VeskWorkspaceUI;
    struct Case
    {
        const char* name;
        // The pointers to member functions fit this type as they are, with the window as their
        // argument. Align also needs to be told which alignment is meant, so it is wrapped in a
        // lambda.
        std::function<bool(W&)> run;
        bool finishes;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"Group", &W::Group, true},
             {"Bring To Front", &W::BringToFront, true},
             {"Object to Path", &W::ObjectToPath, true},
             {"Set Clip Path", &W::SetClipPath, true},
             {"Union", &W::PathUnion, true},
             {"Release Clip", &W::ReleaseClip, false},
             {"Remove Effects", &W::RemoveEffects, false},
             {"Swap Fill & Stroke", &W::SwapFillAndStroke, false},
             {"Flip Horizontal", &W::FlipHorizontal, false},
             {"Auto Fit", &W::AutoFit, false},
             {"Align Left", [](W& w) { return w.Align(Command::AlignLeft); }, false},
         }) {
        TypeOnAnEmptyPage();
        (void)c.run(*window);
        // The caret alone is judged and the command's result is dropped, so a case holds whether
        // or not the command found anything to do with a single typed text.
        EXPECT_EQ(Page().text_caret_shown, !c.finishes) << c.name;
    }
    // The swap can change the style of new shapes, which is shared beyond this page, so it is set
    // back for whatever runs next.
    DefaultStyle().Reset();
}

TEST_F(ArrangeTest, ClipGroupsNeedTwoObjectsAndReleaseKeepsAGivenName)
{
    CQN_VeskObject* first = AddSquare(1, 1);
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::SetClipPath)));
    // The function is called directly, past the menu's disabled item, to show that it refuses a
    // single object by itself and records no step.
    EXPECT_FALSE(window->SetClipPath());
    EXPECT_EQ(UndoCount(), 0u);

    Selection().Add(first);
    AddSquare(1.5, 1.5);
    Run(Command::SetClipPath);
    ASSERT_EQ(Layers().size(), 1u);
    CQN_VeskObject* group = Layers().front();
    EXPECT_EQ(group->clip, ClipMode::Parent);
    EXPECT_TRUE(window->IsCommandEnabled(Id(Command::ReleaseClipPath)));
    // The release items tell the two kinds of clip group apart: a group clipped by a path offers
    // the path release and not the mask release.
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::ReleaseClipMask)));

    group->name = CQN_WideString("Window");
    Run(Command::ReleaseClipPath);
    EXPECT_EQ(group->clip, ClipMode::None);
    EXPECT_EQ(group->name.ToUtf8String(), "Window");
    // Releasing takes away the clip only. Both squares remain members of the group, whereas
    // Ungroup would put them back on the page.
    EXPECT_EQ(group->children.size(), 2u);
}

TEST_F(ArrangeTest, ReleaseTakesBackOnlyTheExactNameItGave)
{
    // Only the exact text "<ClipPath>" turns back into "<Group>" when a clip path is released. A
    // name in other capitals, or the one written for a mask, counts as given by the user and
    // stays.
    for (const auto& [name, after] : std::initializer_list<std::pair<const char*, const char*>>{
             {"<ClipPath>", "<Group>"}, {"<clippath>", "<clippath>"}, {"<ClipMask>", "<ClipMask>"}}) {
        // The group of the round before is still on the page. Without clearing the selection it
        // could be clipped together with the two new squares.
        Selection().Clear();
        Selection().Add(AddSquare(1, 1));
        AddSquare(1.5, 1.5);
        Run(Command::SetClipPath);
        // Groups from earlier rounds stay on the page below, so this round's group is the topmost
        // layer and not the first one.
        CQN_VeskObject* group = Layers().back();
        ASSERT_EQ(group->clip, ClipMode::Parent);
        group->name = CQN_WideString(name);
        Run(Command::ReleaseClipPath);
        EXPECT_EQ(group->clip, ClipMode::None);
        EXPECT_EQ(group->name.ToUtf8String(), after) << name;
    }
}

TEST_F(ArrangeTest, SwapWithNothingSelectedSwapsTheStyleOfNewShapes)
{
    StyleRecord& style = DefaultStyle();
    style.fill_type = FillType::Color;
    style.fill_color = CQN_Color::FromRgb(255, 0, 0);
    style.stroke_type = StrokeType::None;
    style.stroke_color = CQN_Color::FromRgb(0, 0, 255);
    Selection().Clear();
    Run(Command::SwapFillAndStroke);
    // Type and colour travel together. The solid red fill becomes a solid red stroke, and the fill
    // takes over both the None and the blue that the undrawn stroke was carrying.
    EXPECT_EQ(style.fill_type, FillType::None);
    EXPECT_EQ(style.fill_color, CQN_Color::FromRgb(0, 0, 255));
    EXPECT_EQ(style.stroke_type, StrokeType::Color);
    EXPECT_EQ(style.stroke_color, CQN_Color::FromRgb(255, 0, 0));
    // No object on the page has changed, only the style that new shapes will start with, so there
    // is nothing to undo.
    EXPECT_EQ(UndoCount(), 0u);
    style.Reset();
}

TEST_F(ArrangeTest, AutoFillRepeatsTheCopyOverTheCuttableArea)
{
    AddSquare(0, 0);
    Run(Command::Copy);
    Run(Command::PasteAutoFill);
    // The source square stays, and the copies come in together under one new layer on top of it,
    // not as a hundred objects at the top level of the page.
    ASSERT_EQ(Layers().size(), 2u);
    CQN_VeskObject* fill = Layers().back();
    EXPECT_EQ(fill->name.ToUtf8String(), "<Fill>");
    // (12 - 0.1) / (1 + 0.1) gives 10 columns and 10 rows.
    EXPECT_EQ(fill->children.size(), 100u);
    EXPECT_EQ(UndoText(), "Undo (Auto fill)");

    // A copy wider than the area leaves the layer empty.
    Selection().Clear();
    Page().GetSelection().Add(AddSquare(0, 0, 13));
    Run(Command::Copy);
    Run(Command::PasteAutoFill);
    // For a side of 13 inches, (12 - 0.1) / (13 + 0.1) is about 0.9, which gives no column and no
    // row. The layer is added all the same, so code that reads it has to expect one without
    // children.
    EXPECT_EQ(Layers().back()->name.ToUtf8String(), "<Fill>");
    EXPECT_TRUE(Layers().back()->children.empty());
}

TEST_F(ArrangeTest, PasteAutoFillGivesEveryCopyItsLattice)
{
    CQN_VeskObject* square = AddSquare(0, 0);
    CQN_VeskLatticeSettings lattice;
    ASSERT_TRUE(square->SetLatticeSettings(&lattice, true));
    Run(Command::Copy);
    Run(Command::PasteAutoFill);
    const CQN_VeskObject* fill = Layers().back();
    ASSERT_EQ(fill->children.size(), 100u);
    // The last copy, row and column 9, lies at 0.1 + 9 x 1.1 = 10 inches on both axes.
    const CQN_VeskObject& last = *fill->children.back();
    // The lattice is a shape of its own beside the outline, so a copy's lattice has to be moved or
    // rebuilt with the copy. One left where the source stands would reach from 0 to 1 inch here
    // and not from 10 to 11.
    ASSERT_NE(last.side.Get().lattice_shape, nullptr);
    const CQN_VeskBounds b = last.side.Get().lattice_shape->GetBounds();
    for (const double side : {b.x0, b.y0})
        EXPECT_NEAR(side / 96, 10, 0.2);
    for (const double side : {b.x1, b.y1})
        EXPECT_NEAR(side / 96, 11, 0.2);
}

TEST_F(ArrangeTest, DistributeLeftToThePageSpreadsOverTheWholeMat)
{
    Document().cut_left = Document().cut_top = 0.5; // margins do not count
    CQN_VeskObject* a = AddSquare(1, 1);
    CQN_VeskObject* b = AddSquare(2, 1);
    CQN_VeskObject* c = AddSquare(5, 1);
    Run(Command::DistributeToPage);
    EXPECT_TRUE(window->IsCommandChecked(Id(Command::DistributeToPage)));
    Run(Command::DistributeLeft);
    // On the 12-inch mat the left edges of one-inch squares can run from 0 to 12 - 1 = 11, so
    // three of them stand 11 / 2 = 5.5 apart. Had the margins counted, the first would not have
    // gone to 0.
    EXPECT_NEAR(Left(*a), 0, 1e-9);
    EXPECT_NEAR(Left(*b), 5.5, 1e-9);
    EXPECT_NEAR(Left(*c), 11, 1e-9);
    EXPECT_EQ(UndoText(), "Undo (Move object)");

    // Two objects, or three with the bottom one as the box, move nothing.
    const std::size_t steps = UndoCount();
    Selection().Remove(c);
    Run(Command::DistributeRight);
    Selection().Add(c);
    // With the bottom object serving as the box, two of the three are left to spread. That is the
    // same shortage as in the two-object case above, so again no step may be recorded.
    Run(Command::DistributeToSelectionBelow);
    Run(Command::DistributeCenterHorizontally);
    EXPECT_EQ(UndoCount(), steps);
}

TEST_F(ArrangeTest, EveryArrangeCommandDrawsAPictureInsideItsOutline)
{
    // The picture is drawn through its own transform, the outline from its
    // nodes: a command that bakes one without the other tears them apart.
    const Command commands[] = {Command::AlignLeft,
                                Command::AlignRight,
                                Command::AlignTop,
                                Command::AlignBottom,
                                Command::AlignCenters,
                                Command::AlignHorizontalCenter,
                                Command::AlignVerticalCenter,
                                Command::DistributeLeft,
                                Command::DistributeRight,
                                Command::DistributeCenterHorizontally,
                                Command::DistributeSpaceHorizontally,
                                Command::DistributeTop,
                                Command::DistributeBottom,
                                Command::DistributeCenterVertically,
                                Command::DistributeSpaceVertically,
                                Command::FlipHorizontal,
                                Command::FlipVertical,
                                Command::AutoFit};
    for (const Command command : commands) {
        for (const bool toPage : {false, true}) {
            // Each round starts on a fresh page, while the reference chosen for aligning is kept
            // in the application options and outlives the project. That is why both references are
            // set again once something is selected.
            ASSERT_TRUE(window->NewProject());
            AddSquare(1, 1);
            AddSquare(6, 4);
            CQN_VeskObjectImage* picture = AddPicture(Page(), 2.5, 5.624);
            AddSquare(3, 8, 0.5);
            // The reference items are offered with a selection only.
            Run(toPage ? Command::AlignToPage : Command::AlignToSelection);
            Run(toPage ? Command::DistributeToPage : Command::DistributeToSelection);
            ASSERT_EQ(GetAppOptions().align_obj_page, toPage);
            const CQN_VeskBounds before = picture->GetBounds();
            Run(command);
            const CQN_VeskBounds outline = picture->GetBounds();
            const CQN_VeskBounds drawn = DrawnFrame(*picture);
            const std::string what =
                "command " + std::to_string(Id(command)) + (toPage ? " to the page" : "");
            // A picture that stayed where it was would pass the checks below whatever the command
            // did to its transform. Each command therefore has to change at least one side of the
            // outline, and the squares around the picture are placed to give it a reason to.
            EXPECT_FALSE(outline.x0 == before.x0 && outline.y0 == before.y0 && outline.x1 == before.x1 &&
                         outline.y1 == before.y1)
                << what << " moved nothing";
            // The drawn frame comes from the transform and the outline from the nodes, so
            // agreement on all four sides shows that both took the same move, mirroring or
            // stretch. One shared corner would not be enough, since a wrong scale could still keep
            // it.
            EXPECT_NEAR(drawn.x0, outline.x0, 1e-6) << what;
            EXPECT_NEAR(drawn.y0, outline.y0, 1e-6) << what;
            EXPECT_NEAR(drawn.x1, outline.x1, 1e-6) << what;
            EXPECT_NEAR(drawn.y1, outline.y1, 1e-6) << what;
        }
    }
}

TEST_F(ArrangeTest, TransformDialogsPathCommandsAndPictureFiltersDrawAPictureInsideItsOutline)
{
    // A photo, a text and a group selected together; each command either
    // moves the picture's outline with its pixels or leaves both alone. A
    // command that bakes the picture's transform into its outline draws the
    // pixels at the mat's top-left at their own size.
    const auto typeInto = [](int item, const char* text) {
        // The inner function runs after typeInto has returned, so it holds copies of the item and
        // the text pointer. References to the parameters would be dangling by then.
        return [item, text](CQN_DialogDriver& driver) {
            driver.Retype(item, text);
        };
    };
    struct Case
    {
        Command command;
        int templateNumber; ///< the dialog it opens, or 0
        std::function<void(CQN_DialogDriver&)> fill;
        bool moves; ///< whether the picture's outline moves
    };
    // Serves two sorts of case: the filter dialogs, which are confirmed with the values they open
    // with, and the commands without a dialog, for which it is never called.
    const std::function<void(CQN_DialogDriver&)> nothing = [](CQN_DialogDriver&) {};
    const Case cases[] = {
        {Command::ShowMoveDialog, CQN_VeskObjectMoveDialog::kTemplate,
         [&](CQN_DialogDriver& d) {
             d.Choose(CQN_VeskObjectMoveDialog::ModeList, CQN_VeskObjectMoveDialog::Relative);
             typeInto(CQN_VeskObjectMoveDialog::XBox, "1")(d);
             typeInto(CQN_VeskObjectMoveDialog::YBox, "0.5")(d);
         },
         true},
        {Command::ShowScaleDialog, CQN_VeskObjectScaleDialog::kTemplate,
         [&](CQN_DialogDriver& d) {
             d.Choose(CQN_VeskObjectScaleDialog::ModeList, CQN_VeskObjectScaleDialog::Percentage);
             typeInto(CQN_VeskObjectScaleDialog::WidthBox, "150")(d);
             typeInto(CQN_VeskObjectScaleDialog::HeightBox, "150")(d);
         },
         true},
        {Command::ShowRotateDialog, CQN_VeskObjectRotateDialog::kTemplate,
         [&](CQN_DialogDriver& d) { typeInto(CQN_VeskObjectRotateDialog::FirstAngle, "90")(d); }, true},
        {Command::DividePaths, 0, nothing, false},
        {Command::DivideBelow, 0, nothing, false},
        {Command::FlattenPaths, 0, nothing, false},
        {Command::BreakApart, 0, nothing, false},
        {Command::ShowGrayscaleDialog, CQN_VeskImageFxDialog_Grayscale::kTemplate, nothing, false},
        {Command::ShowBlackWhiteDialog, CQN_VeskImageFxDialog_BlackWhite::kTemplate, nothing, false},
    };
    ProgramFonts program;
    program.Use();
    // The text in each case is typed in the first installed font, and front() on an empty list has
    // no defined result.
    ASSERT_FALSE(program.fonts.Installed().empty());
    // The picture wherever the command left it on the page.
    const auto pictureOnPage = [this]() -> CQN_VeskObjectImage* {
        // A lambda cannot call itself by name, so the search goes through a std::function. It
        // walks depth first and returns the first picture found at any level, because a command
        // may have placed the picture inside a group.
        std::function<CQN_VeskObjectImage*(const CQN_VeskObject&)> find = [&](const CQN_VeskObject& parent) {
            for (const auto& child : parent.children) {
                if (auto* image = dynamic_cast<CQN_VeskObjectImage*>(child.get()))
                    return image;
                if (CQN_VeskObjectImage* inner = find(*child))
                    return inner;
            }
            // The lambda's return type is deduced from its return statements, which must all
            // agree. A bare nullptr has a type of its own and would not compile beside the two
            // picture pointers.
            return static_cast<CQN_VeskObjectImage*>(nullptr);
        };
        return find(*Page().GetRoot());
    };
    for (const Case& c : cases) {
        const std::string what = "command " + std::to_string(Id(c.command));
        AnswerDialogsWithOk(*window);
        ASSERT_TRUE(window->NewProject());
        // The scripts take over after the new project has been made under the plain OK answers, so
        // that a scripted reply is kept for the dialog of the command being tested.
        ScriptDialogs();
        AddSquare(1, 1);
        AddSquare(2, 1.5, 0.5);
        Run(Command::Group);
        CQN_VeskObjectImage* picture = AddPicture(Page(), 2.5, 5.624);
        auto owned = std::make_unique<CQN_VeskObjectGroupText>();
        textfixtures::TypeText(*owned, *program.fonts.Installed().front(), "Ab");
        CQN_VeskObject* text = owned.get();
        ASSERT_TRUE(Page().AddObject(std::move(owned), 0, nullptr));
        text->Translate(6, 2, TransformStore);
        Selection().Add(text);
        for (const auto& child : Page().GetRoot()->children)
            Selection().Add(child.get());
        const CQN_VeskBounds before = picture->GetBounds();
        if (c.templateNumber != 0) {
            // The script is queued before the command runs, because the dialog is answered while
            // the command is still in progress. It fills in the fields first and then presses OK.
            scripts[c.templateNumber].push_back([fill = c.fill](CQN_Dialog&, CQN_DialogDriver& driver) {
                fill(driver);
                driver.Click(kIdOk);
            });
        }
        Run(c.command);
        if (c.templateNumber != 0) {
            // A script leaves the queue when its dialog is run. One that is still waiting means
            // that the command never opened the dialog, and the picture checks would then be
            // judging a command that did nothing.
            EXPECT_TRUE(scripts[c.templateNumber].empty()) << what << " opened no dialog";
        }
        // The command may have put another object in the picture's place, so the earlier pointer
        // is not trusted and the picture is looked up again on the page.
        picture = pictureOnPage();
        if (c.command == Command::DividePaths && picture == nullptr)
            continue; // every leaf becomes a cut piece of its outline
        ASSERT_NE(picture, nullptr) << what;
        const CQN_VeskBounds outline = picture->GetBounds();
        const CQN_VeskBounds drawn = DrawnFrame(*picture);
        // The booleans' copies keep a position to a ten-thousandth of a unit.
        const bool moved = std::abs(outline.x0 - before.x0) > 1e-3 ||
                           std::abs(outline.y0 - before.y0) > 1e-3 ||
                           std::abs(outline.x1 - before.x1) > 1e-3 || std::abs(outline.y1 - before.y1) > 1e-3;
        // Both directions matter: the three transform dialogs have to move the outline, while the
        // path commands and the filters have to leave it where it was. The four checks that follow
        // then hold the pixels to that outline in either case.
        EXPECT_EQ(moved, c.moves) << what << ": (" << before.x0 << ", " << before.y0 << ", " << before.x1
                                  << ", " << before.y1 << ") to (" << outline.x0 << ", " << outline.y0 << ", "
                                  << outline.x1 << ", " << outline.y1 << ")";
        EXPECT_NEAR(drawn.x0, outline.x0, 1e-6) << what;
        EXPECT_NEAR(drawn.y0, outline.y0, 1e-6) << what;
        EXPECT_NEAR(drawn.x1, outline.x1, 1e-6) << what;
        EXPECT_NEAR(drawn.y1, outline.y1, 1e-6) << what;
    }
}

TEST_F(ArrangeTest, APictureDistributedAlignedAndFlippedIsSavedAndExportedOnItsOutline)
{
    if (!outside::HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed";
    const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / "arranged";
    std::filesystem::create_directories(folder);
    Document().orientation = MatOrientation::Horizontal;
    Run(Command::AlignToSelection);
    Run(Command::DistributeToSelection);
    AddSquare(1, 1);
    CQN_VeskObject* group = AddSquare(4, 6);
    AddSquare(5, 7, 0.5);
    Run(Command::Group);
    // Until here the variable pointed at one of the squares. Grouping leaves the new group as the
    // selected object, so the pointer is taken again from the selection.
    group = Selection().Objects().front();
    Selection().Clear();
    Selection().Add(Page().GetRoot()->children.front().get());
    Selection().Add(group);
    CQN_VeskObjectImage* picture = AddPicture(Page(), 2.5, 5.624);
    AddSquare(6, 4);
    // A text in one of the program's fonts, which the project opens again.
    ProgramFonts program;
    program.Use();
    ASSERT_FALSE(program.fonts.Installed().empty());
    auto owned = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeText(*owned, *program.fonts.Installed().front(), "Ab");
    CQN_VeskObject* text = owned.get();
    ASSERT_TRUE(Page().AddObject(std::move(owned), 0, nullptr));
    text->Translate(8, 2, TransformStore);
    Selection().Add(text);
    // The commands build on one another with no undo between them, so each export shows the sum of
    // the steps so far. The picture, text and group pointers are used throughout, which needs
    // these commands to move objects in place and not to replace them.
    for (const Command command : {Command::DistributeTop, Command::AlignLeft, Command::FlipHorizontal,
                                  Command::DistributeSpaceVertically}) {
        Run(command);
        const CQN_VeskBounds outline = picture->GetBounds();
        const std::string svg = (folder / "arranged.svg").string();
        ASSERT_TRUE(window->ExportSvgFile(CQN_FilePath(svg)));
        const std::optional<outside::InkMask> drawn = outside::Draw(svg, "arranged.png");
        ASSERT_TRUE(drawn.has_value());
        // The red of the picture, and nothing else, lies inside its outline.
        int x0 = drawn->width, y0 = drawn->height, x1 = -1, y1 = -1;
        for (int y = 0; y < drawn->height; ++y)
            for (int x = 0; x < drawn->width; ++x) {
                const std::uint32_t rgb =
                    drawn->rgb[std::size_t(y) * std::size_t(drawn->width) + std::size_t(x)];
                // A colour is packed as red, green and blue from the high byte down. The picture's
                // 220, 0, 0 passes. An edge pixel half covered over white has about 127 of green
                // and blue and does not, which is one reason why the edges are compared with a
                // tolerance of 1.5 pixels.
                if ((rgb >> 16) > 150 && ((rgb >> 8) & 0xff) < 80 && (rgb & 0xff) < 80) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
        // The export writes 72 units to the inch, which the renderer draws
        // as 72 of its pixels.
        const double k = 72.0 / 96;
        const std::string what = "after command " + std::to_string(Id(command));
        EXPECT_NEAR(x0, outline.x0 * k, 1.5) << what;
        EXPECT_NEAR(y0, outline.y0 * k, 1.5) << what;
        // x1 is the index of the last red pixel, whereas the outline's right side lies at that
        // pixel's far edge, hence the added one. A picture 40 units wide covers 30 pixels, for
        // instance 180 to 209, and ends at 210.
        EXPECT_NEAR(x1 + 1, outline.x1 * k, 1.5) << what;
        EXPECT_NEAR(y1 + 1, outline.y1 * k, 1.5) << what;
        // The text and the group are drawn inside their outlines, and no
        // ink lies outside every selected object's outline.
        const auto inkIn = [&](const CQN_VeskBounds& b) {
            // The box is widened by two pixels to allow for rounding and soft edges. Near the
            // border of the drawing that can reach outside it, so the coordinates are tested
            // against the low limits before the mask is read.
            int count = 0;
            for (int y = int(b.y0 * k) - 2; y <= int(b.y1 * k) + 2; ++y)
                for (int x = int(b.x0 * k) - 2; x <= int(b.x1 * k) + 2; ++x)
                    count += x >= 0 && y >= 0 && drawn->At(x, y) ? 1 : 0;
            return count;
        };
        // Everything on the page is selected by now, so each inked pixel has to lie within two
        // pixels of some selected object's box. Pixels drawn at the mat's corner while their
        // outline stands elsewhere would be counted here.
        int stray = 0;
        for (int y = 0; y < drawn->height; ++y)
            for (int x = 0; x < drawn->width; ++x) {
                bool covered = false;
                for (CQN_VeskObject* object : Selection().Objects()) {
                    const CQN_VeskBounds b = object->GetBounds();
                    covered = covered || (x >= b.x0 * k - 2 && x <= b.x1 * k + 2 && y >= b.y0 * k - 2 &&
                                          y <= b.y1 * k + 2);
                }
                stray += drawn->At(x, y) && !covered ? 1 : 0;
            }
        EXPECT_GT(inkIn(text->GetBounds()), 0) << what;
        EXPECT_GT(inkIn(group->GetBounds()), 0) << what;
        EXPECT_EQ(stray, 0) << what;
    }

    // The project keeps the picture on its outline too (it stores
    // hundredths of a unit).
    const CQN_VeskBounds outline = picture->GetBounds();
    const std::filesystem::path project = folder / "arranged.vdn6";
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(project.string())));
    // The project is opened from a copy under another path, so that the picture has to come from
    // the file and not from the document that is still open under the first one.
    const std::filesystem::path copy = folder / "copy.vdn6";
    std::filesystem::copy_file(project, copy, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(window->OpenPath(CQN_FilePath(copy.string())));
    CQN_VeskObjectImage* reopened = nullptr;
    // Page() now means the page of the project just opened. The earlier picture pointer belongs to
    // the other document, which is why its outline was copied before the opening.
    for (const auto& child : Page().GetRoot()->children)
        if (auto* image = dynamic_cast<CQN_VeskObjectImage*>(child.get()))
            reopened = image;
    ASSERT_NE(reopened, nullptr);
    const CQN_VeskBounds frame = DrawnFrame(*reopened);
    for (const auto& [got, expected] : std::initializer_list<std::pair<double, double>>{
             {frame.x0, outline.x0}, {frame.y0, outline.y0}, {frame.x1, outline.x1}, {frame.y1, outline.y1}})
        EXPECT_NEAR(got, expected, 0.01);
}

TEST_F(ArrangeTest, APictureFittedOverTheMaterialIsDrawnOverIt)
{
    Document().orientation = MatOrientation::Horizontal;
    Document().material_hu = 6000;
    Selection().Clear();
    CQN_VeskObjectImage* picture = AddPicture(Page(), 2.5, 5.624);
    // The material is 12 by 6 inches, given in thousandths, and lies against the bottom of the
    // mat. With 1/16 inch left free on each side the picture fills 11.875 by 5.875 inches. Its 40
    // by 26.67 units are stretched by 28.5 across and 21.15 down, so the proportions are not kept,
    // and the pixels have to take both factors as the outline does.
    Run(Command::AutoFit);
    const CQN_VeskBounds drawn = DrawnFrame(*picture);
    const CQN_VeskBounds outline = picture->GetBounds();
    for (const auto& [got, expected] :
         std::initializer_list<std::pair<double, double>>{{drawn.x0, 0.0625},
                                                          {drawn.y0, 6.0625},
                                                          {drawn.x1, 11.9375},
                                                          {drawn.y1, 11.9375},
                                                          {outline.x0, 0.0625},
                                                          {outline.y0, 6.0625},
                                                          {outline.x1, 11.9375},
                                                          {outline.y1, 11.9375}})
        EXPECT_NEAR(got / 96, expected, 1e-6);
}

TEST_F(ArrangeTest, AlignLeftToTheSelectionOrToTheCuttableArea)
{
    Document().cut_top = 0.5; // orientation 1: the area's top is the box's left
    CQN_VeskObject* a = AddSquare(3, 1);
    Run(Command::AlignToSelection);
    Run(Command::AlignLeft);
    // A single object is its own reference box and already stands at its left edge, so the command
    // moves nothing and records nothing.
    EXPECT_EQ(UndoCount(), 0u);

    Run(Command::AlignToPage);
    EXPECT_TRUE(window->IsCommandChecked(Id(Command::AlignToPage)));
    EXPECT_FALSE(window->IsCommandChecked(Id(Command::AlignToSelection)));
    Run(Command::AlignLeft);
    EXPECT_NEAR(Left(*a), 0.5, 1e-9);

    CQN_VeskObject* b = AddSquare(4, 6);
    Run(Command::AlignToSelection);
    Run(Command::AlignRight);
    // The common box runs from a's left edge at 0.5 to b's right edge at 5. Both squares are one
    // inch wide, so to end at 5 they start at 4; b was there already.
    EXPECT_NEAR(Left(*a), 4, 1e-9);
    EXPECT_NEAR(Left(*b), 4, 1e-9);
    Run(Command::Undo);
    // One undo takes back the last alignment alone: the square returns to 0.5, where the alignment
    // to the page had put it, and not to the 3 it was added at.
    EXPECT_NEAR(Left(*a), 0.5, 1e-9);
}

TEST_F(ArrangeTest, AlignCarriesTheDerivedContentAlong)
{
    // The lattice is what is cut: it must stand where its object stands.
    Document().orientation = MatOrientation::Horizontal;
    // With the cuttable area ending at 11 inches, the one-inch square aligned to the right starts
    // at 10. That is 5.5 inches from 4.5, the distance the lattice is measured against below.
    Document().cut_right = 11;
    CQN_VeskObject* square = AddSquare(4.5, 1, 1);
    CQN_VeskLatticeSettings lattice;
    ASSERT_TRUE(square->SetLatticeSettings(&lattice, true));
    ASSERT_NE(square->side.Get().lattice_shape, nullptr);
    const double before = square->side.Get().lattice_shape->GetBounds().x0;
    Run(Command::AlignToPage);
    Run(Command::AlignRight);
    ASSERT_NEAR(Left(*square), 10, 1e-9);
    // The lattice is reached through its object again and not through a pointer kept from before,
    // since the command may build a new one. The check comes first because the next line reads
    // through the pointer.
    ASSERT_NE(square->side.Get().lattice_shape, nullptr);
    // The lattice is simplified to a tenth of a unit, so its edge may settle
    // that much differently where it is built anew.
    EXPECT_NEAR(square->side.Get().lattice_shape->GetBounds().x0 - before, 5.5 * 96, 0.1);
}

TEST_F(ArrangeTest, FlipFitAndDuplicateLeaveALatticeOnItsObject)
{
    // The lattice covers its object's box; its bars stop a little short of
    // the corners, so the sides agree to a fifth of an inch.
    const auto latticeOn = [](const CQN_VeskObject& object, double left, double top, double right,
                              double bottom, const char* after) {
        // An ASSERT in a lambda leaves the lambda only, and needs it to return nothing. Here it
        // keeps the lines below from reading through a null pointer.
        ASSERT_NE(object.side.Get().lattice_shape, nullptr) << after;
        const CQN_VeskBounds b = object.side.Get().lattice_shape->GetBounds();
        EXPECT_NEAR(b.x0 / 96, left, 0.2) << after;
        EXPECT_NEAR(b.y0 / 96, top, 0.2) << after;
        EXPECT_NEAR(b.x1 / 96, right, 0.2) << after;
        EXPECT_NEAR(b.y1 / 96, bottom, 0.2) << after;
    };
    Document().orientation = MatOrientation::Horizontal;
    CQN_VeskObject* square = AddSquare(1, 1);
    CQN_VeskLatticeSettings lattice;
    ASSERT_TRUE(square->SetLatticeSettings(&lattice, true));
    AddSquare(4, 1);
    // Mirrored about the pair's centre, 3: the square goes to 4 .. 5.
    Run(Command::FlipHorizontal);
    ASSERT_NEAR(Left(*square), 4, 1e-9);
    latticeOn(*square, 4, 1, 5, 2, "flip");

    // Over the 12 by 6 inch material against the bottom of the mat.
    Selection().ReplaceWith(square);
    Document().material_hu = 6000;
    Run(Command::AutoFit);
    latticeOn(*square, 0.0625, 6.0625, 11.9375, 11.9375, "auto fit");

    // The duplicate goes on top of the two squares, so it is the last layer. It lies exactly over
    // its source, and its lattice is therefore expected at the same four sides.
    Run(Command::DuplicateCurrentLayer);
    ASSERT_EQ(Layers().size(), 3u);
    latticeOn(*Layers().back(), 0.0625, 6.0625, 11.9375, 11.9375, "duplicate");
}

TEST_F(ArrangeTest, FlipMirrorsTheSelectionAboutItsCommonCentre)
{
    CQN_VeskObject* a = AddSquare(1, 1);
    Run(Command::FlipHorizontal);
    EXPECT_NEAR(Left(*a), 1, 1e-9); // in place about its own centre
    CQN_VeskObject* b = AddSquare(4, 1);
    Run(Command::FlipHorizontal);
    // The two squares span 1 to 5, so the centre is 3. A square from 1 to 2 is mirrored to 4 to 5
    // and the one from 4 to 5 to 1 to 2: they change places, while the flip of a lone square above
    // left it where it was.
    EXPECT_NEAR(Left(*a), 4, 1e-9);
    EXPECT_NEAR(Left(*b), 1, 1e-9);
    EXPECT_EQ(UndoText(), "Undo (Flip horizontal)");
}

TEST_F(ArrangeTest, AutoFitStretchesOverTheMaterialAgainstItsEdge)
{
    CQN_VeskObject* a = AddSquare(1, 1);
    // Orientation 0, material 6 inches of the 12-inch mat's second side.
    Document().orientation = MatOrientation::Horizontal;
    Document().material_hu = 6000;
    // The free edge is 1/16 inch on each side: 12 - 0.125 = 11.875 wide and 6 - 0.125 = 5.875
    // high. Height and bottom edge are checked apart, since a square of the right height could
    // still lie against the wrong end of the mat.
    Run(Command::AutoFit);
    double x = 0, y = 0, w = 0, h = 0;
    a->GetPosition(x, y);
    a->GetSize(w, h);
    EXPECT_NEAR(x, 0.0625, 1e-6);
    EXPECT_NEAR(w, 12 - 0.125, 1e-6);
    EXPECT_NEAR(h, 6 - 0.125, 1e-6);
    EXPECT_NEAR(y + h, 12 - 0.0625, 1e-6); // against the bottom of the area

    Document().orientation = MatOrientation::Vertical;
    // The second fit starts from the square that the first one stretched, at y = 6.0625. It has to
    // place the square by the material alone, so nothing of the earlier position may remain in the
    // result.
    Run(Command::AutoFit);
    a->GetPosition(x, y);
    EXPECT_NEAR(y, 0.0625, 1e-6); // against the top
}

TEST_F(ArrangeTest, MatSizeAndOrientationOfTheCurrentProject)
{
    Run(Command::MatSize12x6);
    EXPECT_EQ(Document().mat_wu, 12000);
    EXPECT_EQ(Document().mat_hu, 6000);
    // The command names the mat, yet the material's second side goes to 6 inches with it. Sizes
    // are held in thousandths of an inch, so 6000 is 6 inches.
    EXPECT_EQ(Document().material_hu, 6000);
    EXPECT_TRUE(window->IsCommandChecked(Id(Command::MatSize12x6)));
    EXPECT_FALSE(window->IsCommandChecked(Id(Command::MatSize12x12)));

    // An empty page turns without a question.
    ASSERT_EQ(Document().orientation, MatOrientation::Vertical);
    Run(Command::MatOrientationLandscape);
    EXPECT_EQ(Document().orientation, MatOrientation::Horizontal);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(window->IsCommandChecked(Id(Command::MatOrientationLandscape)));

    // With a design the user is asked; No turns the mat and leaves the design.
    CQN_VeskObject* square = AddSquare(1, 2);
    // The answer has to be in place before the command runs, because the question is put and
    // answered inside that call.
    boxAnswer = kIdNo;
    Run(Command::MatOrientationPortrait);
    EXPECT_EQ(boxes, std::vector<std::string>{"Do you want to adjust the objects to match the new orientation?"});
    EXPECT_EQ(Document().orientation, MatOrientation::Vertical);
    EXPECT_NEAR(Left(*square), 1, 1e-9);
}

TEST_F(ArrangeTest, EveryFixedMatAndMaterialSizeOfTheCutterMenu)
{
    // The mat's length along the feed comes first, its width second.
    struct Case
    {
        Command command;
        std::int32_t first, second;
    };
    // The zoom that shows the whole mat depends on the room the window gives the canvas, so the
    // window gets a fixed size before any zoom is compared.
    window->SetWidth(1400);
    window->SetHeight(1040);
    // The sizes are thousandths of an inch: A4 is 11690 by 8270. The 12 x 24 mat is stored as
    // 24000 by 12000, the other way round from its name, because the length along the feed comes
    // first.
    for (const auto& [command, first, second] : std::initializer_list<Case>{
             {Command::MatSize24x24, 24000, 24000}, {Command::MatSizeLetter, 11000, 8500},
             {Command::MatSizeA3, 16540, 11690}, {Command::MatSizeA4, 11690, 8270}, {Command::MatSize12x24, 24000, 12000}}) {
        Run(command);
        EXPECT_EQ(Document().mat_wu, first) << Id(command);
        EXPECT_EQ(Document().mat_hu, second) << Id(command);
        EXPECT_TRUE(window->IsCommandChecked(Id(command))) << Id(command);
        // A size with an item of its own must not mark the custom item as well, or the menu would
        // show two sizes as current.
        EXPECT_FALSE(window->IsCommandChecked(Id(Command::MatSizeCustom)));
        EXPECT_DOUBLE_EQ(Document().zoom, window->GetMatCanvas()->GetFitZoom(1)) << "the new mat is seen whole";
    }
    // On a 12 x 12 mat the material is cut to the mat; A4 lies on it whole.
    Run(Command::MatSize12x12);
    Run(Command::MaterialSize12x24);
    EXPECT_EQ(Document().material_wu, 12000);
    EXPECT_EQ(Document().material_hu, 12000);
    // The checked item follows from the stored size and not from the command last chosen. The
    // 24-inch side was cut to the mat's 12000, so what is stored is 12 by 12 and that item carries
    // the mark.
    EXPECT_TRUE(window->IsCommandChecked(Id(Command::MaterialSize12x12)));
    Run(Command::MaterialSizeA4);
    EXPECT_EQ(Document().material_wu, 11690);
    EXPECT_EQ(Document().material_hu, 8270);
    EXPECT_TRUE(window->IsCommandChecked(Id(Command::MaterialSizeA4)));
    EXPECT_FALSE(window->IsCommandChecked(Id(Command::MaterialSizeCustom)));
}

TEST_F(ArrangeTest, ANamedMatSizeIsAnItemOfTheMatSizeMenu)
{
    CQN_VeskMatSizeSet* set = EnsureActiveMatSizeSet();
    // The test looks for the command of the first saved size, so the set is emptied to make the
    // entry added below that first one. It is emptied again at the end, so that the entry is not
    // left for other tests.
    ClearMatSizeSet(*set);
    auto entry = std::make_unique<CQN_VeskMatSizeEntry>();
    entry->name = CQN_WideString("Shop Mat");
    entry->unit = MatSizeUnit::Centimetre;
    entry->width = 9000;
    entry->height = 10000;
    AddMatSize(*set, std::move(entry));

    // The menu is kept in a variable because item points into it. Searching a temporary would
    // leave that pointer dangling once the search was over.
    const std::vector<CQN_MenuItemSpec> bar = window->BuildMenuBar();
    const CQN_MenuItemSpec* item = nullptr;
    // The function calls itself for each submenu, so the item is found however deep the menu holds
    // it. It goes through a std::function since a lambda cannot name itself.
    std::function<void(const std::vector<CQN_MenuItemSpec>&)> find = [&](const auto& items) {
        for (const CQN_MenuItemSpec& i : items) {
            if (i.command == kFirstSavedMatSizeCommand)
                item = &i;
            find(i.submenu);
        }
    };
    find(bar);
    ASSERT_NE(item, nullptr);
    // The entry holds thousandths of an inch whatever unit it is shown in: 10000 is 10 x 2.54 =
    // 25.40 cm and 9000 is 9 x 2.54 = 22.86 cm. The text puts the height first, while the command
    // below stores the width as the mat's first side.
    EXPECT_EQ(item->text.utf8, "Shop Mat (25.40 x 22.86 cm)");

    Run(static_cast<Command>(kFirstSavedMatSizeCommand));
    EXPECT_EQ(Document().mat_wu, 9000);
    EXPECT_EQ(Document().mat_hu, 10000);
    EXPECT_TRUE(window->IsCommandChecked(kFirstSavedMatSizeCommand));
    EXPECT_FALSE(window->IsCommandChecked(Id(Command::MatSizeCustom)));
    ClearMatSizeSet(*set);
}

TEST_F(ArrangeTest, ZoomSelectionFitsTheSelectionWithAMarginRoundIt)
{
    window->SetWidth(1400);
    window->SetHeight(1040);
    CQN_VeskObject* small = AddSquare(1, 1, 1);
    Run(Command::ZoomSelection);
    const double closeUp = Document().zoom;
    Selection().Clear();
    Selection().Add(AddSquare(3, 3, 4));
    Selection().Remove(small);
    Run(Command::ZoomSelection);
    const double wide = Document().zoom;
    // One inch and four inches, each with half an inch round them.
    ASSERT_GT(wide, 0.01);
    // The views have to hold 1 + 2 x 0.5 = 2 inches and 4 + 2 x 0.5 = 5 inches. Comparing the two
    // zooms takes the window's size out of the result. The check above keeps the division away
    // from zero.
    EXPECT_NEAR(closeUp / wide, 5.0 / 2.0, 0.01);
}

TEST_F(WorkspaceFixture, TheAlignToListFollowsTheMainMenu)
{
    CQN_VeskPropertiesSectionUI4PosSize& section = window->GetPropertiesPanel()->PosSize();
    CQN_DialogDriver driver(section);
    const int list = static_cast<int>(CQN_VeskPropertiesSectionUI4PosSize::Item::AlignTo);
    AddSquare(1, 1);
    window->OnSelectionChanged(false);
    // Going to the page, to the selection and back again makes the list change in both directions,
    // whichever reference the options held when the test began.
    for (const auto& [command, shown] : std::initializer_list<std::pair<Command, const char*>>{
             {Command::AlignToPage, "To Page"}, {Command::AlignToSelection, "To Selection"},
             {Command::AlignToPage, "To Page"}}) {
        Run(command);
        EXPECT_EQ(GetAppOptions().align_obj_page, command == Command::AlignToPage);
        EXPECT_EQ(driver.Text(list).ToUtf8String(), shown);
    }
}

TEST_F(ArrangeTest, UndoPutsBackTheMembersOfAnImportedDrawing)
{
    // An imported drawing comes in as a folder of its shapes; a flip, a fit
    // or an alignment moves those shapes, and its undo must move them back.
    const std::filesystem::path svg = std::filesystem::path(std::getenv("TMPDIR")) / "two-shapes.svg";
    {
        std::ofstream out(svg);
        out << R"(<svg xmlns="http://www.w3.org/2000/svg" width="60mm" height="40mm" viewBox="0 0 60 40">)"
            << R"(<rect x="2" y="2" width="30" height="20" fill="#c33"/><circle cx="45" cy="25" r="10" fill="#36c"/>)"
            << "</svg>";
    }
    // The bounds of every shape of the page, in drawing order (an undo may
    // rebuild the page's objects).
    const auto shapes = [this] {
        std::vector<CQN_VeskBounds> found;
        // The lambda is handed itself as its first argument, which lets it recurse without a
        // std::function. Only objects without children are recorded: a folder's own bounds could
        // come back right while the shapes inside it did not.
        const auto collect = [&](auto&& self, CQN_VeskObject& object) -> void {
            if (object.children.empty())
                found.push_back(object.GetBounds());
            for (const auto& child : object.children)
                self(self, *child);
        };
        for (CQN_VeskObject* top : Layers())
            collect(collect, *top);
        return found;
    };
    for (const Command command : {Command::FlipHorizontal, Command::FlipVertical, Command::AutoFit,
                                  Command::AlignBottom, Command::AlignCenters}) {
        ASSERT_TRUE(window->NewProject());
        ASSERT_TRUE(window->ImportFile(CQN_FilePath(svg.string())));
        AddSquare(5, 7);
        Run(Command::SelectAll);
        const std::vector<CQN_VeskBounds> before = shapes();
        // Three shapes are expected, the drawing's rectangle and circle and the square added after
        // them. The comparisons below go by index, so the number is settled first, here and again
        // after the undo.
        ASSERT_EQ(before.size(), 3u);
        Run(command);
        // Adding x and y lets one check serve commands that move along one axis or along both: a
        // vertical flip changes y alone, a horizontal one x alone.
        EXPECT_NE(shapes()[0].x0 + shapes()[0].y0, before[0].x0 + before[0].y0) << Id(command) << " moves";
        Run(Command::Undo);
        const std::vector<CQN_VeskBounds> after = shapes();
        ASSERT_EQ(after.size(), 3u);
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_NEAR(after[i].x0, before[i].x0, 0.01) << Id(command) << ", shape " << i;
            EXPECT_NEAR(after[i].y0, before[i].y0, 0.01) << Id(command) << ", shape " << i;
        }
    }
}

// Once a group has been moved by an alignment, aligning it alone to the
// selection moves nothing and leaves no step: an empty "Move object" step
// would make the next Undo appear to do nothing.
TEST_F(ArrangeTest, AlignOfAMovedGroupAloneLeavesNoStep)
{
    AddSquare(1, 1);
    AddSquare(2, 2);
    Run(Command::Group);
    CQN_VeskObject* group = Selection().Objects().front();
    AddSquare(6, 1);
    Run(Command::AlignToSelection);
    Run(Command::AlignRight);
    ASSERT_NEAR(Left(*group), 5, 1e-9) << "the group moved to end at 7";
    // The group becomes its own reference box, so it already stands at each edge and centre of it.
    // It had spanned 1 to 3 and was two inches wide, which is why ending at 7 put its left edge at
    // 5.
    Selection().ReplaceWith(group);
    const std::size_t before = UndoCount();
    const CQN_VeskBounds bounds = group->GetBounds();
    for (const Command command : {Command::AlignLeft, Command::AlignCenters, Command::AlignBottom}) {
        Run(command);
        EXPECT_EQ(UndoCount(), before) << "command " << Id(command);
    }
    // The comparison is exact and without tolerance: an alignment with nothing to do must not
    // touch the coordinates, not even by rounding.
    EXPECT_EQ(group->GetBounds().x0, bounds.x0);
    EXPECT_EQ(group->GetBounds().y0, bounds.y0);
}

namespace {

/// Whether the object's lattice covers the object's own box: its bars stop
/// a little short of the corners, so the sides agree to a fifth of an inch.
testing::AssertionResult LatticeOnItsObject(CQN_VeskObject& object)
{
    CQN_VeskObject* lattice = object.side.Get().lattice_shape.get();
    if (lattice == nullptr)
        return testing::AssertionFailure() << "no lattice";
    // The path list hands out bounds that it keeps, so they are worked out anew before reading.
    // The comparison is then with where the lattice's points are now and not with a figure from
    // before a move.
    lattice->path_list.RecomputeBounds();
    const CQN_VeskBounds l = lattice->path_list.GetBounds(), o = object.GetBounds();
    // A fifth of an inch is 0.2 x 96 = 19.2 units. The moves under test have to be longer than
    // this on some axis, or a lattice left behind would still count as being in place.
    const double tolerance = 0.2 * 96;
    if (std::abs(l.x0 - o.x0) > tolerance || std::abs(l.y0 - o.y0) > tolerance || std::abs(l.x1 - o.x1) > tolerance ||
        std::abs(l.y1 - o.y1) > tolerance)
        return testing::AssertionFailure() << "lattice at (" << l.x0 / 96 << ", " << l.y0 / 96 << ") - (" << l.x1 / 96
                                           << ", " << l.y1 / 96 << "), object at (" << o.x0 / 96 << ", " << o.y0 / 96
                                           << ") - (" << o.x1 / 96 << ", " << o.y1 / 96 << ")";
    return testing::AssertionSuccess();
}

} // namespace

// Undo of an alignment, flip or fit puts the object back with its lattice,
// which is what is cut.
TEST_F(ArrangeTest, UndoOfAnArrangeCommandTakesTheLatticeBack)
{
    CQN_VeskObject* square = AddSquare(1, 1);
    CQN_VeskLatticeSettings lattice;
    ASSERT_TRUE(square->SetLatticeSettings(&lattice, true));
    AddSquare(5, 5);
    Run(Command::AlignToSelection);
    for (const Command command : {Command::AlignBottom, Command::FlipHorizontal, Command::AutoFit}) {
        Run(command);
        ASSERT_TRUE(LatticeOnItsObject(*square)) << "after command " << Id(command);
        Run(Command::Undo);
        // The square has to be back at 1 inch before the lattice is compared, because the next
        // command of the loop starts from this position. The pointer is still good here: undoing
        // such a step moves the same object back and puts no copy in its place.
        ASSERT_NEAR(square->GetBounds().x0 / 96, 1, 1e-9) << "undo of command " << Id(command);
        EXPECT_TRUE(LatticeOnItsObject(*square)) << "undo of command " << Id(command);
    }
}

// A group moved by Align Centers (two moves in one step) or by a
// distribution takes the lattice of its member along.
TEST_F(ArrangeTest, TheLatticeOfAGroupMemberFollowsTheGroup)
{
    for (const Command command : {Command::AlignCenters, Command::DistributeLeft, Command::DistributeTop}) {
        ASSERT_TRUE(window->NewProject());
        CQN_VeskObject* member = AddSquare(6, 6);
        CQN_VeskLatticeSettings lattice;
        ASSERT_TRUE(member->SetLatticeSettings(&lattice, true));
        AddSquare(8, 7);
        Run(Command::Group);
        AddSquare(1, 1);
        AddSquare(10, 10);
        Run(Command::AlignToSelection);
        Run(Command::DistributeToSelection);
        const CQN_VeskBounds before = member->GetBounds();
        Run(command);
        // A group that stayed where it was would keep its lattice in place without any work, so
        // the round counts only if the member moved on at least one axis.
        ASSERT_FALSE(member->GetBounds().x0 == before.x0 && member->GetBounds().y0 == before.y0)
            << "command " << Id(command) << " moved the group";
        EXPECT_TRUE(LatticeOnItsObject(*member)) << "command " << Id(command);
        // The project now has changes, and starting the next one may bring up the question whether
        // to save them. The answer No lets the loop go on.
        boxAnswer = kIdNo;
    }
}

// The Move dialog, the arrow keys and a drag record the same kind of step as
// the alignments: its Undo and Redo take the lattice of a group's member
// along with the group.
TEST_F(ArrangeTest, UndoOfAMoveByDialogKeyOrDragTakesAMembersLatticeAlong)
{
    struct Case
    {
        const char* name;
        std::function<void()> move;
    };
    CQN_VeskControlMat& canvas = *window->GetMatCanvas();
    // The mouse functions take whole device pixels, so points given in inches on the mat are
    // converted by the canvas itself. The drag then hits the same spot on the mat at whatever zoom
    // the canvas has, up to the fraction lost in the conversion to int.
    const auto toDevice = [&canvas](double x, double y) {
        double dx = 0, dy = 0;
        canvas.MatToDevice(x, y, dx, dy);
        return std::pair{static_cast<int>(dx), static_cast<int>(dy)};
    };
    const Case cases[] = {
        {"move dialog",
         [this] {
             // The scripts are switched on inside this case alone. The loop sets the plain OK
             // answers again before each new project, so they do not reach the cases that follow.
             ScriptDialogs();
             scripts[CQN_VeskObjectMoveDialog::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& d) {
                 d.Choose(CQN_VeskObjectMoveDialog::ModeList, CQN_VeskObjectMoveDialog::Relative);
                 d.Retype(CQN_VeskObjectMoveDialog::XBox, "3");
                 d.Retype(CQN_VeskObjectMoveDialog::YBox, "2");
                 d.Click(kIdOk);
             });
             Run(Command::ShowMoveDialog);
         }},
        {"arrow key",
         [&canvas] {
             GetAppOptions().arrow_key_increment = 1; // past the lattice's own tolerance
             canvas.SelectTool(static_cast<int>(ToolId::Arrow), false);
             (void)canvas.OnKeyPressed(kKeyRight, 0, false);
             (void)canvas.OnKeyReleased(kKeyRight, 0, false);
         }},
        {"drag",
         [&canvas, &toDevice] {
             canvas.SelectTool(static_cast<int>(ToolId::Arrow), false);
             // The member lies from 2 to 3 inches on both axes, so the press at 2.5 falls in its
             // middle and picks up the group. The release at (5.5, 4.5) moves it about 3 inches
             // across and 2 down, the same way that the dialog case types in.
             const auto [x0, y0] = toDevice(2.5, 2.5);
             const auto [x1, y1] = toDevice(5.5, 4.5);
             (void)canvas.OnMouseDown(x0, y0, 0);
             (void)canvas.OnMouseMove((x0 + x1) / 2, (y0 + y1) / 2, 0);
             (void)canvas.OnMouseMove(x1, y1, 0);
             (void)canvas.OnMouseUp(x1, y1, 0);
         }},
    };
    for (const Case& c : cases) {
        AnswerDialogsWithOk(*window);
        ASSERT_TRUE(window->NewProject()) << c.name;
        CQN_VeskObject* member = AddSquare(2, 2);
        CQN_VeskLatticeSettings lattice;
        ASSERT_TRUE(member->SetLatticeSettings(&lattice, true));
        AddSquare(4, 3);
        Run(Command::Group);
        const std::size_t steps = UndoCount();
        c.move();
        // Exactly one step is expected for the whole move. If a drag recorded one for each mouse
        // movement, the single Undo below would bring the group only part of the way back.
        ASSERT_EQ(UndoCount(), steps + 1) << c.name << " left a step";
        ASSERT_GT(member->GetBounds().x0 / 96, 2.05) << c.name << " moved the group";
        EXPECT_TRUE(LatticeOnItsObject(*member)) << c.name;
        Run(Command::Undo);
        EXPECT_NEAR(member->GetBounds().x0 / 96, 2, 1e-9) << "undo of " << c.name;
        EXPECT_TRUE(LatticeOnItsObject(*member)) << "undo of " << c.name;
        Run(Command::Redo);
        // Redo has to carry the lattice forward again as the first move did. Since the undo has
        // just put it back at the member's old place, a redo that moved the outline alone would
        // leave the two apart.
        EXPECT_TRUE(LatticeOnItsObject(*member)) << "redo of " << c.name;
        boxAnswer = kIdNo;
    }
}
