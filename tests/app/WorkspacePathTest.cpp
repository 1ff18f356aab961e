// The Path menu: which booleans a selection allows, their results as one
// step, and the commands that refuse or change nothing.
#include "app/WorkspaceBars.h"
#include "app/WorkspaceFixture.h"
#include "canvas/tools/Tool.h"

#include "generators/stones/StoneLibrary.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/DerivedSettings.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "panels/PanelHost.h"
#include "panels/options/EditSections.h"
#include "panels/options/FooterUI.h"
#include "ui/core/MenuBar.h"

#include <map>

namespace {

class PathTest : public WorkspaceFixture
{
protected:
    std::size_t TopLevelCount() { return Page().GetRoot()->children.size(); }

    /// Puts the shape on the page and selects it; null when the page refuses it.
    CQN_VeskObject* AddSelected(std::unique_ptr<CQN_VeskObjectShape> shape)
    {
        shape->UpdateVisualBounds();
        CQN_VeskObject* object = shape.get();
        if (!Page().AddObject(std::move(shape), 0, nullptr))
            return nullptr;
        Selection().Add(object);
        return object;
    }
};

} // namespace

TEST_F(PathTest, TwoShapesAllowEveryBooleanAndThreeOnlyUnion)
{
    AddSquare(1, 1);
    AddSquare(1.5, 1.5);
    for (const Command command : {Command::PathUnion, Command::PathIntersection, Command::PathExclude,
                                  Command::PathFrontMinusBack, Command::PathBackMinusFront})
        EXPECT_TRUE(window->IsCommandEnabled(Id(command))) << Id(command);
    AddSquare(5, 5);
    EXPECT_TRUE(window->IsCommandEnabled(Id(Command::PathUnion)));
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::PathIntersection)));
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::PathExclude)));

    // Invoked anyway, Intersection of three makes nothing and no step.
    EXPECT_FALSE(window->PathIntersection());
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_EQ(TopLevelCount(), 3u);
}

TEST_F(PathTest, UnionWeldsTheSelectionIntoOneSelectedShape)
{
    AddSquare(1, 1);
    AddSquare(1.5, 1.5);
    Run(Command::PathUnion);
    ASSERT_EQ(TopLevelCount(), 1u);
    ASSERT_EQ(Selection().Count(), 1u);
    EXPECT_EQ(Selection().GetObject(0)->name.ToUtf8String(), "<Union>");
    EXPECT_EQ(UndoText(), "Undo (Union)");
    Run(Command::Undo);
    EXPECT_EQ(TopLevelCount(), 2u);
}

TEST_F(PathTest, ThePathMenuOffersStrokeToPathWhichTurnsTheStrokeIntoAFilledShape)
{
    // The Path menu after its booleans, as the window shows it.
    std::vector<std::string> items;
    for (const CQN_MenuItemSpec& menu : GetDialogMenuBar(*window)) {
        if (menu.text.Resolve().ToUtf8String() != "&Path")
            continue;
        for (const CQN_MenuItemSpec& item : menu.submenu) {
            if (item.separator)
                items.clear();
            else
                items.push_back(std::to_string(item.command) + " " + item.text.Resolve().ToUtf8String());
        }
    }
    EXPECT_EQ(items, (std::vector<std::string>{"32990 Simplify...", "33365 Close Path", "33475 Join Paths",
                                               "33322 Split Path", "33667 Divide", "33653 Divide Below",
                                               "32996 Object to Path", "33519 Offset Path...", "33014 Reverse Path",
                                               "33668 Round Corners", "33568 Stroke to Path", "33671 Flatten"}));

    const int stroke = Id(Command::StrokeToPath);
    EXPECT_FALSE(window->IsCommandEnabled(stroke)) << "nothing selected";
    CQN_VeskObject* square = AddSquare(1, 1); // 96..192 both ways
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0);
    square->SetStrokeColor(red);
    square->SetStrokeWidth(0.1 * 96);
    EXPECT_TRUE(window->IsCommandEnabled(stroke));
    window->DispatchCommand(stroke, {CommandCode::Clicked, nullptr});
    EXPECT_EQ(UndoText(), "Undo (Close path)");

    // A ring 0.1 inch wide centred on the old outline, filled with the
    // stroke's colour and without a stroke of its own.
    ASSERT_EQ(TopLevelCount(), 1u);
    CQN_VeskObject& band = *Page().GetRoot()->children[0];
    EXPECT_EQ(band.name.ToUtf8String(), " (stroke)");
    EXPECT_EQ(band.GetPathList().GetCount(), 2u);
    const CQN_VeskBounds b = band.GetPathList().GetBounds();
    EXPECT_NEAR(b.x0, 91.2, 1e-6);
    EXPECT_NEAR(b.y0, 91.2, 1e-6);
    EXPECT_NEAR(b.x1, 196.8, 1e-6);
    EXPECT_NEAR(b.y1, 196.8, 1e-6);
    CQN_Color fill;
    band.GetFillColor(fill);
    EXPECT_EQ(fill, red);
    EXPECT_EQ(band.stroke_type, StrokeType::None);

    Run(Command::Undo);
    ASSERT_EQ(TopLevelCount(), 1u);
    EXPECT_EQ(Page().GetRoot()->children[0]->GetPathList().GetCount(), 1u);
}

TEST_F(PathTest, CommandsThatChangeNothingLeaveNoStep)
{
    AddSquare(1, 1); // a closed path
    Run(Command::ClosePath);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::ConvertNodeToSmooth)));
    window->ConvertNodes("Convert node to smooth", PathNodeType::Smooth);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_TRUE(boxes.empty());

    Selection().Clear();
    window->DividePaths();
    EXPECT_EQ(boxes, std::vector<std::string>{"Nothing to divide"});
    EXPECT_EQ(UndoCount(), 0u);
}

// A layer or group has no path of its own: Reverse Path on it reverses its
// members' paths in one step, and on an empty one it leaves no step. A lone
// open path is reversed in one step.
TEST_F(PathTest, ReversePathStepsOnlyWhenAPathIsReversed)
{
    auto empty = std::make_unique<CQN_VeskObjectGroupFolder>();
    CQN_VeskObject* bare = empty.get();
    ASSERT_TRUE(Page().AddObject(std::move(empty), 0, nullptr));
    Selection().Add(bare);
    const std::string caption = UndoText();
    Run(Command::ReversePath);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_EQ(UndoText(), caption);

    Selection().Clear();
    const auto line = [] {
        auto s = std::make_unique<CQN_VeskObjectShape>();
        s->GetPathList().MoveTo(96, 96);
        s->GetPathList().LineTo(288, 192);
        s->GetPathList().EndPath();
        return s;
    };
    const auto start = [](CQN_VeskObject* o) {
        const CQN_VeskPath* path = o->GetPathList().GetPath(0);
        return std::pair{path->GetNode(0)->x, path->GetNode(0)->y};
    };
    auto inLayer = line();
    CQN_VeskObject* member = inLayer.get();
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    CQN_VeskObject* folder = layer.get();
    ASSERT_TRUE(layer->AddChild(std::move(inLayer)));
    ASSERT_TRUE(Page().AddObject(std::move(layer), 0, nullptr));
    auto inGroup = line();
    CQN_VeskObject* grouped = inGroup.get();
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* outer = group.get();
    ASSERT_TRUE(group->AddChild(std::move(inGroup)));
    ASSERT_TRUE(Page().AddObject(std::move(group), 0, nullptr));
    for (CQN_VeskObject* selected : {folder, outer}) {
        Selection().Clear();
        Selection().Add(selected);
        Run(Command::ReversePath);
    }
    EXPECT_EQ(UndoCount(), 2u);
    EXPECT_EQ(UndoText(), "Undo (Reverse path)");
    for (CQN_VeskObject* reversed : {member, grouped})
        EXPECT_EQ(start(reversed), (std::pair{288.0, 192.0}));

    auto lone = line();
    CQN_VeskObject* shape = lone.get();
    ASSERT_TRUE(Page().AddObject(std::move(lone), 0, nullptr));
    Selection().Add(shape);
    Run(Command::ReversePath);
    EXPECT_EQ(UndoText(), "Undo (Reverse path)");
    const CQN_VeskPath* path = shape->GetPathList().GetPath(0);
    ASSERT_EQ(path->GetNodeCount(), 2u);
    EXPECT_EQ(start(shape), (std::pair{288.0, 192.0}));
    EXPECT_EQ(path->GetNode(1)->x, 96);
    EXPECT_EQ(path->GetNode(1)->y, 96);
}

// Close Path on a selected group closes its members' open paths in one step:
// an open corner of three nodes is closed.
TEST_F(PathTest, ClosePathOnAGroupClosesItsMembersPaths)
{
    auto open = std::make_unique<CQN_VeskObjectShape>();
    open->GetPathList().MoveTo(96, 96);
    open->GetPathList().LineTo(288, 96);
    open->GetPathList().LineTo(288, 192);
    open->GetPathList().EndPath();
    CQN_VeskObject* member = open.get();
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* outer = group.get();
    ASSERT_TRUE(group->AddChild(std::move(open)));
    ASSERT_TRUE(Page().AddObject(std::move(group), 0, nullptr));
    Selection().Add(outer);
    Run(Command::ClosePath);
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(UndoText(), "Undo (Close path)");
    EXPECT_TRUE(member->GetPathList().GetPath(0)->closed);
    // Undo puts the page back as it was: the member is open again.
    Run(Command::Undo);
    const auto openPaths = [](const CQN_VeskObject& o, const auto& self) -> int {
        int count = 0;
        for (const auto& p : o.GetPathList().Paths())
            count += !p->closed;
        for (const auto& c : o.children)
            count += self(*c, self);
        return count;
    };
    EXPECT_EQ(openPaths(*Page().GetRoot(), openPaths), 1);
}

TEST_F(PathTest, ConvertingNodesBuildsTheLatticeForTheNewOutline)
{
    // A 2 x 2 inch box whose top bulges up: a quadratic from (3, 3) through
    // the control (2, 0) to (1, 3) peaks at y = 1.5. Both its ends made
    // corners pull the handles onto them, so the top is straight at y = 3.
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& list = shape->GetPathList();
    list.MoveTo(1 * 96, 5 * 96);
    list.LineTo(3 * 96, 5 * 96);
    list.LineTo(3 * 96, 3 * 96);
    list.QuadTo(2 * 96, 0, 1 * 96, 3 * 96);
    list.EndPath(PathEndClose);
    CQN_VeskObject* box = AddSelected(std::move(shape));
    ASSERT_NE(box, nullptr);
    CQN_VeskLatticeSettings lattice;
    ASSERT_TRUE(box->SetLatticeSettings(&lattice, true));
    const auto latticeTop = [&] {
        CQN_VeskObject* bars = box->side.Get().lattice_shape.get();
        return bars != nullptr ? bars->GetBounds().y0 / 96 : -1.0;
    };
    ASSERT_NEAR(latticeTop(), 1.5, 0.2);

    CQN_VeskPath* path = box->GetPathList().GetPath(0);
    for (CQN_VeskPathNode& node : path->Nodes())
        if (node.IsAnchor() && node.y == 3 * 96)
            Selection().GetNodeSelection().AddNode(box, &node, path);
    ASSERT_EQ(Selection().GetNodeSelection().Count(), 2u);
    Run(Command::ConvertNodeToCorner);
    ASSERT_EQ(UndoText(), "Undo (Convert node to corner)");
    ASSERT_NEAR(box->GetPathList().GetBounds().y0 / 96, 3, 1e-6) << "the top is straight";
    EXPECT_NEAR(latticeTop(), 3, 0.2);
    CQN_VeskPathList cut;
    box->CollectCutPaths(cut);
    cut.RecomputeBounds();
    EXPECT_NEAR(cut.GetBounds().y0 / 96, 3, 0.2);
}

TEST_F(PathTest, ClosingAPathLaysItsRhinestonesAlongTheClosingSide)
{
    // An open U over the 2 x 2 inch square (1, 1) to (3, 3): its top side
    // comes only with the close, and with it the stones along that side.
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& list = shape->GetPathList();
    list.MoveTo(1 * 96, 1 * 96);
    list.LineTo(1 * 96, 3 * 96);
    list.LineTo(3 * 96, 3 * 96);
    list.LineTo(3 * 96, 1 * 96);
    list.EndPath(0);
    CQN_VeskObject* u = AddSelected(std::move(shape));
    ASSERT_NE(u, nullptr);
    const RhinestoneShapeLibrary* library = RhinestoneShapeLibrary::GetMain();
    ASSERT_NE(library, nullptr);
    RhinestoneSettings stones; // an outline of the default stones
    stones.stone = library->GetDefault();
    ASSERT_NE(stones.stone, nullptr);
    ASSERT_TRUE(Selection().ApplyRhinestoneSettings(stones, nullptr, nullptr));
    // Stones whose centre lies on the top side, away from its ends.
    const auto onTop = [u] {
        int count = 0;
        if (const auto* layout =
                dynamic_cast<const CQN_VeskObjectRhinestone*>(u->side.Get().rhinestone_shape.get()))
            for (const RhinestoneStone& stone : layout->OutlineStones()) {
                const double x = (stone.x0 + stone.x1) / 2 / 96, y = (stone.y0 + stone.y1) / 2 / 96;
                count += std::abs(y - 1) < 0.05 && x > 1.5 && x < 2.5;
            }
        return count;
    };
    ASSERT_EQ(onTop(), 0);

    Run(Command::ClosePath);
    ASSERT_EQ(UndoText(), "Undo (Close path)");
    ASSERT_TRUE(u->GetPathList().GetPath(0)->closed);
    EXPECT_GT(onTop(), 0);
}

TEST_F(PathTest, JoinPathsJoinsTouchingEndsAndQuietlyLeavesClosedShapes)
{
    // Two closed shapes: nothing joins; no box, no step, the selection dropped.
    AddSquare(1, 1);
    AddSquare(3, 1);
    Run(Command::JoinPaths);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Selection().Count(), 0u);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_EQ(TopLevelCount(), 2u);

    // Two open lines meeting at (200, 100): one path, one step, no box.
    boxes.clear();
    Selection().Clear();
    for (const auto& [from, to] : {std::pair{CQN_Point{100, 100}, CQN_Point{200, 100}},
                                   std::pair{CQN_Point{200, 100}, CQN_Point{200, 250}}}) {
        auto line = std::make_unique<CQN_VeskObjectShape>();
        line->GetPathList().MoveTo(from.x, from.y);
        line->GetPathList().LineTo(to.x, to.y);
        line->GetPathList().EndPath();
        CQN_VeskObject* added = line.get();
        ASSERT_TRUE(Page().AddObject(std::move(line), 0, nullptr));
        Selection().Add(added);
    }
    Run(Command::JoinPaths);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(TopLevelCount(), 3u);
}

TEST_F(PathTest, SplitPathCutsAtTwoSelectedNodesAndRefusesOne)
{
    CQN_VeskObject* square = AddSquare(1, 1);
    CQN_VeskPath* path = square->GetPathList().GetPath(0);
    ASSERT_NE(path, nullptr);
    CQN_VeskNodeSelection& nodes = Selection().GetNodeSelection();
    nodes.AddNode(square, path->GetNode(0), path);
    Run(Command::SplitPath);
    EXPECT_EQ(boxes, std::vector<std::string>{"Only select 2 points on the path to split"});
    EXPECT_EQ(TopLevelCount(), 1u);
    EXPECT_EQ(UndoCount(), 0u);

    // Opposite corners of the closed square give two open pieces.
    std::size_t opposite = 0;
    for (std::size_t i = 1, anchors = 0; i < path->GetNodeCount(); ++i)
        if (path->GetNode(i)->IsAnchor() && ++anchors == 2)
            opposite = i;
    ASSERT_NE(opposite, 0u);
    nodes.AddNode(square, path->GetNode(opposite), path);
    Run(Command::SplitPath);
    ASSERT_EQ(TopLevelCount(), 2u);
    for (const auto& piece : Page().GetRoot()->children) {
        ASSERT_EQ(piece->GetPathList().GetCount(), 1u);
        EXPECT_FALSE(piece->GetPathList().GetPath(0)->closed);
    }
    EXPECT_EQ(UndoText(), "Undo (Split path)");
}

TEST_F(PathTest, ThePensNodeButtonsConvertTheNodeBeingDrawn)
{
    using Draw = CQN_VeskFooterSectionUI_ToolDraw;
    window->SetTool(static_cast<int>(ToolId::DrawBezier), 0);
    Draw* section = window->GetBars()->GetFooter().Section<Draw>(FooterKind::Draw);
    ASSERT_NE(section, nullptr);
    // The pen's path, its current node the second anchor.
    CQN_VeskPath* path = AddPenPathInProgress();
    ASSERT_NE(path, nullptr);
    ASSERT_NE(path->GetCurrentAnchor(), nullptr);
    ASSERT_EQ(path->GetCurrentAnchor()->nodeType, PathNodeType::Symmetric);
    const std::size_t steps = Document().GetUndoManager().Count();
    CQN_DialogDriver driver(*section);
    ASSERT_TRUE(driver.Click(Draw::Corner));
    EXPECT_EQ(path->GetCurrentAnchor()->nodeType, PathNodeType::Corner);
    EXPECT_EQ(Document().GetUndoManager().Count(), steps) << "the pen's next step records the path";
    window->GetPanelHost()->ConvertDrawToolNode(7); // no such node type
    EXPECT_EQ(path->GetCurrentAnchor()->nodeType, PathNodeType::Corner);
    Document().penObject = nullptr;
}

// An imported design arrives as a selected layer: the node tool picks nodes
// of the shape inside it, and Split Path cuts that shape.
TEST_F(PathTest, SplitPathCutsTheShapesOfASelectedLayer)
{
    auto zig = std::make_unique<CQN_VeskObjectShape>();
    zig->name = CQN_WideString("zig");
    zig->GetPathList().MoveTo(96, 96);
    for (const CQN_Point& p :
         {CQN_Point{192, 192}, CQN_Point{288, 96}, CQN_Point{384, 192}, CQN_Point{480, 96}})
        zig->GetPathList().LineTo(p.x, p.y);
    zig->GetPathList().EndPath();
    CQN_VeskObject* shape = zig.get();
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    layer->name = CQN_WideString("poly.svg");
    CQN_VeskObject* folder = layer.get();
    ASSERT_TRUE(layer->AddChild(std::move(zig)));
    ASSERT_TRUE(Page().AddObject(std::move(layer), 0, nullptr));
    Selection().Add(folder);
    CQN_VeskPath* path = shape->GetPathList().GetPath(0);
    ASSERT_EQ(path->GetNodeCount(), 5u);
    CQN_VeskNodeSelection& nodes = Selection().GetNodeSelection();
    nodes.AddNode(shape, path->GetNode(1), path);
    nodes.AddNode(shape, path->GetNode(3), path);

    Run(Command::SplitPath);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(UndoText(), "Undo (Split path)");
    const auto& top = Page().GetRoot()->children;
    ASSERT_EQ(top.size(), 2u) << "the emptied layer goes, the two pieces come";
    std::map<std::string, std::vector<std::size_t>> anchors; // piece name: anchors of each path
    for (const auto& piece : top)
        for (std::size_t i = 0; i < piece->GetPathList().GetCount(); ++i) {
            const CQN_VeskPath* p = piece->GetPathList().GetPath(i);
            std::size_t count = 0;
            for (std::size_t n = 0; n < p->GetNodeCount(); ++n)
                count += p->GetNode(n)->IsAnchor() ? 1 : 0;
            anchors[piece->name.ToUtf8()].push_back(count);
        }
    EXPECT_EQ(anchors, (std::map<std::string, std::vector<std::size_t>>{{"zig (Split 1)", {2, 2}},
                                                                        {"zig (Split 2)", {3}}}));
}

// Undo of a step that keeps the whole page gives every object back where it
// lay, to the last bit the page's numbers carry: not to four places of a
// unit, nor a turned object's matrix to six digits.
TEST_F(PathTest, UndoOfFlattenGivesTheObjectsBackExactlyWhereTheyLay)
{
    CQN_VeskObject* turned = AddSquare(5.4321, 6.789, 0.7);
    ASSERT_TRUE(turned->Rotate(30));
    Selection().Clear(); // it stays as it is, on the page the step keeps
    AddSquare(0.736979, 1.1234567);
    AddSquare(1.2345678, 1.7, 1.3);
    std::vector<CQN_VeskBounds> before;
    for (const auto& object : Page().GetRoot()->children)
        before.push_back(object->GetBounds());
    Run(Command::FlattenPaths);
    ASSERT_EQ(UndoText(), "Undo (Flatten)");
    Run(Command::Undo);
    ASSERT_EQ(TopLevelCount(), before.size());
    // The file's key offsets are added and taken off again, which may move
    // the last bit of a number of four digits before the point.
    constexpr double kLastBits = 1e-9; // internal units
    for (std::size_t i = 0; i < before.size(); ++i) {
        const CQN_VeskBounds now = Page().GetRoot()->children[i]->GetBounds();
        EXPECT_NEAR(now.x0, before[i].x0, kLastBits) << i;
        EXPECT_NEAR(now.y0, before[i].y0, kLastBits) << i;
        EXPECT_NEAR(now.x1, before[i].x1, kLastBits) << i;
        EXPECT_NEAR(now.y1, before[i].y1, kLastBits) << i;
    }
}
