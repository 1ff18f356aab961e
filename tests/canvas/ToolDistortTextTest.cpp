// The distort tool's mapping and its one undo step per run, and the text
// tools: typing lines, deleting, leaving and coming back, text on a path.
#include "canvas/FakeToolHost.h"

#include "canvas/tools/ToolDistort.h"
#include "canvas/tools/ToolSupport.h"
#include "canvas/tools/ToolText.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoManager.h"
#include "model/font/GlyphAttributes.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectHiliteBox.h"
#include "pathops/ObjectHitSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <limits>
#include <utility>

using canvasfixtures::FakeToolHost;

namespace {

/// A closed shape through the corners (inches), added to the page and selected.
CQN_VeskObject* AddClosedShape(FakeToolHost& host, std::initializer_list<std::pair<double, double>> corners)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    auto path = std::make_unique<CQN_VeskPath>();
    bool first = true;
    for (const auto& [x, y] : corners) {
        if (first)
            path->MoveTo(x * 96, y * 96);
        else
            path->LineTo(x * 96, y * 96);
        first = false;
    }
    path->Close();
    shape->GetPathList().AddPath(std::move(path));
    shape->GetPathList().RecomputeBounds();
    shape->UpdateVisualBounds();
    CQN_VeskObject* added = shape.get();
    host.GetPage()->AddObject(std::move(shape));
    host.GetSelection()->Add(added);
    return added;
}

/// A square (1, 1)-(3, 3) with an extra node at (3, 2) on its right side.
CQN_VeskObject* AddSquareWithExtraNode(FakeToolHost& host)
{
    return AddClosedShape(host, {{1, 1}, {3, 1}, {3, 2}, {3, 3}, {1, 3}});
}

/// A closed square of the side with its top-left corner at (left, top), inches.
CQN_VeskObject* AddSquare(FakeToolHost& host, double left, double top, double side)
{
    return AddClosedShape(host, {{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}});
}

const CQN_VeskPathNode* NodeNear(FakeToolHost& host, double x, double y, double tolerance)
{
    for (CQN_VeskObject* shape : canvasfixtures::ShapesOnPage(host))
        for (std::size_t i = 0; i < shape->GetPathList().GetCount(); ++i)
            for (const CQN_VeskPathNode& node : shape->GetPathList().GetPath(i)->Nodes())
                if (std::abs(node.x / 96 - x) < tolerance && std::abs(node.y / 96 - y) < tolerance)
                    return &node;
    return nullptr;
}

std::string TextOf(const CQN_VeskObjectGroupText& text)
{
    CQN_WideString all;
    const_cast<CQN_VeskObjectGroupText&>(text).SelectAll();
    text.GetSelectedText(all);
    return all.ToUtf8();
}

CQN_VeskObjectGroupText* OnlyText(FakeToolHost& host)
{
    CQN_VeskObjectGroupText* found = nullptr;
    int count = 0;
    for (const auto& child : host.GetPage()->GetRoot()->Children())
        if (child->GetKind() == ObjectKind::Text) {
            found = static_cast<CQN_VeskObjectGroupText*>(child.get());
            ++count;
        }
    return count == 1 ? found : nullptr;
}

/// Types the characters with the text tool at mat point (1, 1); the one text.
CQN_VeskObjectGroupText* TypeText(FakeToolHost& host, std::u32string_view characters,
                                  ToolId tool = ToolId::Text)
{
    host.SetCurrentTool(tool);
    host.Press(1, 1);
    host.Release(1, 1);
    for (const char32_t c : characters)
        host.Current()->OnChar(c);
    return OnlyText(host);
}

} // namespace

TEST(ToolDistort, CornerDragMapsTheSourceRectangleAndOneRunIsOneStep)
{
    FakeToolHost host;
    AddSquareWithExtraNode(host);
    host.SetCurrentTool(ToolId::Distort);
    host.DragMat(3, 3, 5, 5);
    EXPECT_NE(NodeNear(host, 11.0 / 3, 7.0 / 3, 0.001), nullptr) << "the extra node lands on (3.667, 2.333)";

    // Another corner, then another tool ends the run: one step undoes it all.
    host.DragMat(1, 1, 0.5, 0.5);
    host.SetCurrentTool(ToolId::Arrow);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Distort"});
    ASSERT_TRUE(host.Undo());
    EXPECT_NE(NodeNear(host, 3, 2, 1e-6), nullptr);
    EXPECT_NE(NodeNear(host, 1, 1, 1e-6), nullptr);
    EXPECT_EQ(NodeNear(host, 11.0 / 3, 7.0 / 3, 0.001), nullptr);
}

TEST(ToolDistort, MovingEveryCornerAlikeIsATranslation)
{
    CQN_VeskToolUI_Distort::Corners corners{CQN_MatPoint{2, 3}, {4, 3}, {4, 5}, {2, 5}};
    const double source[4] = {1, 1, 2, 2};
    CQN_Matrix m;
    ASSERT_TRUE(CQN_VeskToolUI_Distort::DistortionMatrix(source, corners, m));
    // The projective form: x' = (x m00 + y m10 + m20) / w, w = x m02 + y m12 + m22.
    const double x = 2 * 96, y = 1.5 * 96;
    const double w = x * m.m[0][2] + y * m.m[1][2] + m.m[2][2];
    EXPECT_NEAR((x * m.m[0][0] + y * m.m[1][0] + m.m[2][0]) / w, 3 * 96, 1e-9);
    EXPECT_NEAR((x * m.m[0][1] + y * m.m[1][1] + m.m[2][1]) / w, 3.5 * 96, 1e-9);
}

TEST(ToolDistort, DegenerateSourcesAndFramesGiveNoMapping)
{
    const CQN_VeskToolUI_Distort::Corners square{CQN_MatPoint{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    CQN_Matrix m;
    const double line[4] = {1, 1, 2, 0}; // a horizontal line has no height
    EXPECT_FALSE(CQN_VeskToolUI_Distort::DistortionMatrix(line, square, m));
    // The bottom-right corner on the diagonal from bottom-left to top-right.
    const CQN_VeskToolUI_Distort::Corners onDiagonal{CQN_MatPoint{1, 1}, {3, 1}, {2, 2}, {1, 3}};
    const double source[4] = {1, 1, 2, 2};
    EXPECT_FALSE(CQN_VeskToolUI_Distort::DistortionMatrix(source, onDiagonal, m));
    EXPECT_FALSE(CQN_VeskToolUI_Distort::IsFrameConvex(onDiagonal));
    const CQN_VeskToolUI_Distort::Corners notFinite{
        CQN_MatPoint{1, 1}, {std::numeric_limits<double>::infinity(), 1}, {3, 3}, {1, 3}};
    EXPECT_FALSE(CQN_VeskToolUI_Distort::DistortionMatrix(source, notFinite, m));
}

TEST(ToolDistort, OnlyAConvexFrameWithNoCornerOnItsNeighboursLineIsAccepted)
{
    using Corners = CQN_VeskToolUI_Distort::Corners;
    struct Case
    {
        const char* what;
        Corners corners;
        bool convex;
    };
    for (const auto& [what, corners, convex] : std::initializer_list<Case>{
             {"square, clockwise on the screen", {CQN_MatPoint{1, 1}, {3, 1}, {3, 3}, {1, 3}}, true},
             {"square, the other way round", {CQN_MatPoint{1, 1}, {1, 3}, {3, 3}, {3, 1}}, true},
             {"leaning quadrilateral", {CQN_MatPoint{0, 0}, {5, 1}, {4, 4}, {-1, 2}}, true},
             {"bow-tie", {CQN_MatPoint{1, 1}, {3, 1}, {1, 3}, {3, 3}}, false},
             {"dart", {CQN_MatPoint{0, 0}, {2, 1}, {4, 0}, {2, 4}}, false},
             {"three corners on one line", {CQN_MatPoint{1, 1}, {2, 1}, {3, 1}, {2, 3}}, false},
             {"two corners on one place", {CQN_MatPoint{1, 1}, {3, 1}, {3, 1}, {1, 3}}, false},
         })
        EXPECT_EQ(CQN_VeskToolUI_Distort::IsFrameConvex(corners), convex) << what;
}

TEST(ToolDistort, ACornerDraggedPastTheDiagonalStopsOnIt)
{
    FakeToolHost host;
    AddSquareWithExtraNode(host);
    host.SetCurrentTool(ToolId::Distort);
    host.DragMat(3, 3, 1.5, 1.5);
    auto* distort = static_cast<CQN_VeskToolUI_Distort*>(host.Current());
    // On the diagonal itself the frame is a triangle: the corner stops just short of it.
    const CQN_MatPoint br = distort->GetCorners()[CQN_VeskToolUI_Distort::BottomRight];
    EXPECT_NEAR(br.x, 2, 0.002);
    EXPECT_NEAR(br.y, 2, 0.002);
    EXPECT_TRUE(CQN_VeskToolUI_Distort::IsFrameConvex(distort->GetCorners()));
    for (CQN_VeskObject* shape : canvasfixtures::ShapesOnPage(host))
        for (const CQN_VeskPathNode& node : shape->GetPathList().GetPath(0)->Nodes())
            EXPECT_TRUE(std::isfinite(node.x) && std::isfinite(node.y));
}

// A corner dragged out of the convex region stops just inside it, where its
// way first leaves it; the square stays one closed outline on the corners.
TEST(ToolDistort, ACornerDraggedOutOfTheConvexRegionStopsJustInsideIt)
{
    using D = CQN_VeskToolUI_Distort;
    struct Case
    {
        const char* what;
        int corner;
        CQN_MatPoint to, stop; ///< where the pointer goes, where the corner stops
    };
    // The square (1, 1)-(2, 2); each stop is worked by hand from the corner's
    // straight way and the line it meets.
    for (const auto& [what, corner, to, stop] : std::initializer_list<Case>{
             {"BR left past BL: the line TL-BL below BL", D::BottomRight, {0, 2.5}, {1, 2.25}},
             {"TL right past TR: the line BR-TR above TR", D::TopLeft, {3, 0.5}, {2, 0.75}},
             {"TR across the diagonal TL-BR", D::TopRight, {0.5, 3}, {2 - 1.5 / 3.5, 1 + 2 / 3.5}},
             {"BL right past BR: the line TR-BR below BR", D::BottomLeft, {2.5, 3}, {2, 2 + 2.0 / 3}},
         }) {
        FakeToolHost host;
        AddSquare(host, 1, 1, 1);
        host.SetCurrentTool(ToolId::Distort);
        auto* distort = static_cast<D*>(host.Current());
        const CQN_MatPoint from = distort->GetCorners()[static_cast<std::size_t>(corner)];
        host.Press(from.x, from.y);
        host.Move(to.x, to.y);
        host.Release(to.x, to.y);
        const D::Corners& corners = distort->GetCorners();
        EXPECT_TRUE(D::IsFrameConvex(corners)) << what;
        EXPECT_NEAR(corners[static_cast<std::size_t>(corner)].x, stop.x, 0.002) << what;
        EXPECT_NEAR(corners[static_cast<std::size_t>(corner)].y, stop.y, 0.002) << what;

        // While the run is open, and once another tool has ended it.
        const D::Corners stored = corners;
        for (const char* when : {"open", "ended"}) {
            const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOnPage(host);
            ASSERT_EQ(shapes.size(), 1u) << what << ", " << when;
            const CQN_VeskPathList& paths = shapes[0]->GetPathList();
            ASSERT_EQ(paths.GetCount(), 1u) << what << ", " << when;
            const CQN_VeskPath& outline = *paths.GetPath(0);
            EXPECT_TRUE(outline.closed) << what << ", " << when;
            ASSERT_EQ(outline.CountAnchors(), 4) << what << ", " << when;
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_NEAR(outline.Nodes()[i].x / 96, stored[i].x, 1e-6)
                    << what << ", " << when << ", " << i;
                EXPECT_NEAR(outline.Nodes()[i].y / 96, stored[i].y, 1e-6)
                    << what << ", " << when << ", " << i;
            }
            host.SetCurrentTool(ToolId::Arrow);
        }
    }
}

TEST(ToolText, TypingLinesBackspaceEscAndDoubleClickToEditAgain)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::Text);
    host.Press(1, 1);
    host.Release(1, 1);
    for (const char32_t c : U"Hi")
        host.Current()->OnChar(c);
    host.Current()->OnEnter();
    for (const char32_t c : U"yo")
        host.Current()->OnChar(c);
    CQN_VeskObjectGroupText* text = OnlyText(host);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(TextOf(*text), "Hi\nyo");
    text->SetCursor(5);
    text->SetSelection(5, 5);
    ASSERT_TRUE(host.Current()->OnBackspace());
    EXPECT_EQ(TextOf(*text), "Hi\ny");

    // Control codes never make glyphs.
    host.Current()->OnChar(U'\x07');
    EXPECT_EQ(TextOf(*text), "Hi\ny");

    ASSERT_TRUE(host.Current()->Cancel());
    EXPECT_EQ(host.current, ToolId::Arrow);
    const CQN_VeskBounds b = text->GetBounds();
    host.Current()->OnDoubleClick(host.ToCanvas((b.x0 + b.x1) / 192, (b.y0 + b.y1) / 192), 0);
    EXPECT_EQ(host.current, ToolId::Text);
}

// A new text finished with Escape stays selected: a member of the
// selection, with its selected flag set, which the layer list shows.
TEST(ToolText, ANewTextFinishedWithEscapeIsSelectedThroughout)
{
    for (const ToolId tool : {ToolId::Text, ToolId::TextArch}) {
        SCOPED_TRACE(static_cast<int>(tool));
        FakeToolHost host;
        host.SetCurrentTool(tool);
        host.Press(1, 1);
        host.Release(1, 1);
        for (const char32_t c : U"Hello")
            host.Current()->OnChar(c);
        ASSERT_TRUE(host.Current()->Cancel());
        const std::vector<CQN_VeskObject*>& members = host.GetSelection()->Objects();
        ASSERT_EQ(members.size(), 1u);
        EXPECT_EQ(members.front()->GetKind(), ObjectKind::Text);
        EXPECT_TRUE(members.front()->IsSelected());
    }
}

TEST(ToolText, AClickAnywhereInATextsLineBoxPicksIt)
{
    FakeToolHost host;
    CQN_VeskObjectGroupText* text = TypeText(host, U"Hi li");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GlyphCount(), 5);
    ASSERT_TRUE(host.Current()->Cancel());
    host.GetSelection()->Clear();
    // A sweep along the middle of the line, from the first box to the last:
    // between the strokes of the letters as well as on them.
    const CQN_Point first = text->GlyphAt(0)->HiliteBox().TopLeft();
    const CQN_Point last = text->GlyphAt(4)->HiliteBox().BottomRight();
    const double y = (first.y * 3 + last.y) / 4 / 96; // above the crossbar of the H
    for (int i = 1; i < 38; ++i) {
        const double x = (first.x + (last.x - first.x) * i / 38) / 96;
        EXPECT_EQ(FindObjectUnder(*host.GetPage(), x, y, HitSearchToolsByOutline), text) << "at " << x;
    }
    // Outside the line box nothing is there.
    EXPECT_EQ(FindObjectUnder(*host.GetPage(), last.x / 96 + 0.5, y, HitSearchToolsByOutline), nullptr);
}

TEST(ToolText, DraggingAcrossATextSelectsItsCharacters)
{
    FakeToolHost host;
    CQN_VeskObjectGroupText* text = TypeText(host, U"Hello");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GlyphCount(), 5);
    // From the left half of the "e" to the right half of the "o" (mat inches).
    const CQN_Point eTop = text->GlyphAt(1)->HiliteBox().TopLeft();
    const CQN_Point eBottom = text->GlyphAt(1)->HiliteBox().BottomRight();
    const CQN_Point oTop = text->GlyphAt(4)->HiliteBox().TopLeft();
    const CQN_Point oBottom = text->GlyphAt(4)->HiliteBox().BottomRight();
    const double y = (eTop.y + eBottom.y) / 2 / 96;
    const double from = (eTop.x * 3 + eBottom.x) / 4 / 96, to = (oTop.x + oBottom.x * 3) / 4 / 96;
    host.Press(from, y);
    host.Move(to, y);
    host.Release(to, y);
    int first = -1, end = -1;
    text->GetSelectionRange(first, end);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(end, 5);
    EXPECT_TRUE(text->IsSelectionVisible());
}

// Copy in the text tool takes the selected characters, and the whole text
// when caret and selection end are both at the start; with none to copy the
// clipboard keeps what was on it.
TEST(ToolText, CopyTakesTheSelectedCharactersAndWithNoneLeavesTheClipboard)
{
    struct Case
    {
        int cursor, selectionEnd;
        const char* clipboard;
    };
    const std::initializer_list<Case> cases{{1, 4, "ell"},       {4, 1, "ell"},       {0, 5, "Hello"},
                                            {5, 5, "elsewhere"}, {2, 2, "elsewhere"}, {0, 0, "Hello"}};
    for (const auto& [cursor, selectionEnd, clipboard] : cases) {
        FakeToolHost host;
        CQN_VeskObjectGroupText* text = TypeText(host, U"Hello");
        ASSERT_NE(text, nullptr);
        host.clipboard = CQN_WideString("elsewhere");
        text->SetSelection(cursor, selectionEnd);
        EXPECT_TRUE(host.Current()->OnCopy()) << "the tool answers Copy, so no object is copied";
        EXPECT_EQ(host.clipboard.ToUtf8(), clipboard) << cursor << " to " << selectionEnd;
    }
}

namespace {

/// An open arch from (1, 3) over to (5, 3), inches, added to the page.
CQN_VeskObject* AddOpenCurve(FakeToolHost& host)
{
    auto curve = std::make_unique<CQN_VeskObjectShape>();
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(96, 288);
    path->CurveTo(192, 96, 384, 96, 480, 288);
    curve->GetPathList().AddPath(std::move(path));
    curve->GetPathList().RecomputeBounds();
    curve->UpdateVisualBounds();
    CQN_VeskObject* added = curve.get();
    host.GetPage()->AddObject(std::move(curve));
    return added;
}

/// Adds the arch and clicks its start, (1, 3) inches, with the path tool,
/// which lays an empty text on it for typing.
void StartTextOnAnOpenCurve(FakeToolHost& host)
{
    AddOpenCurve(host);
    host.SetCurrentTool(ToolId::TextPath);
    host.Press(1, 3);
    host.Release(1, 3);
}

} // namespace

TEST(ToolText, PathToolMakesTextOnAnOpenCurveOrExplainsWhyNot)
{
    FakeToolHost host;
    AddOpenCurve(host);

    host.SetCurrentTool(ToolId::TextPath);
    host.Press(8, 8);
    host.Release(8, 8);
    EXPECT_EQ(
        host.errorText.ToUtf8(),
        "Cannot create text for chosen path. Please choose an ungrouped single line path to add text to.");
    EXPECT_EQ(host.errorCaption.ToUtf8(), "Text on path");

    host.Press(1, 3);
    host.Release(1, 3);
    ASSERT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 1u);
    CQN_VeskObject* group = host.GetPage()->GetRoot()->GetChild(0);
    EXPECT_EQ(group->name.ToUtf8(), "<Text Path>");
    EXPECT_TRUE(group->perm_group) << "the tool's text on a path is a permanent group";
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Text on path"});
    for (const char32_t c : U"abc")
        host.Current()->OnChar(c);
    CQN_VeskObjectGroupText* text = ::TextOf(group);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetChildCount(), 3u);
    // The letters follow the curve: they do not stand on one line.
    const double y0 = text->GetChild(0)->GetBounds().y0, y1 = text->GetChild(1)->GetBounds().y0;
    EXPECT_GT(std::abs(y0 - y1), 1.0);
}

// Laying text on a path leaves the rest of the page alone: an empty layer
// and an empty group elsewhere stay, and the curve's own layer stays though
// it is left empty.
TEST(ToolText, TextOnAPathKeepsTheEmptyLayersAndGroupsOfThePage)
{
    FakeToolHost host;
    CQN_VeskObject* root = host.GetPage()->GetRoot();
    auto own = std::make_unique<CQN_VeskObjectGroupFolder>();
    CQN_VeskObject* curveLayer = own.get();
    ASSERT_TRUE(root->AddChild(std::move(own)));
    CQN_VeskObject* curve = AddOpenCurve(host);
    ASSERT_TRUE(curveLayer->AddChild(curve->RemoveFromParent()));
    auto empty = std::make_unique<CQN_VeskObjectGroupFolder>();
    CQN_VeskObject* emptyLayer = empty.get();
    ASSERT_TRUE(root->AddChild(std::move(empty)));
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* emptyGroup = group.get();
    ASSERT_TRUE(emptyLayer->AddChild(std::move(group)));

    host.SetCurrentTool(ToolId::TextPath);
    host.Press(1, 3);
    host.Release(1, 3);
    ASSERT_EQ(host.UndoNames(), std::vector<std::string>{"Text on path"});
    EXPECT_EQ(curveLayer->GetParent(), root);
    EXPECT_EQ(emptyLayer->GetParent(), root);
    EXPECT_EQ(emptyGroup->GetParent(), emptyLayer);
}

// Leaving the path tool before typing takes the empty text away, and the
// curve it was to follow stays on the page as the plain, filled and cut
// shape it was; Undo brings the text on the path back.
TEST(ToolText, LeavingThePathToolWithoutTypingKeepsThePath)
{
    FakeToolHost host;
    StartTextOnAnOpenCurve(host);
    ASSERT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 1u);
    ASSERT_EQ(host.GetPage()->GetRoot()->GetChild(0)->GetKind(), ObjectKind::GroupPath);

    host.SetCurrentTool(ToolId::Arrow);
    ASSERT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 1u);
    CQN_VeskObject* curve = host.GetPage()->GetRoot()->GetChild(0);
    EXPECT_EQ(curve->GetKind(), ObjectKind::Shape);
    ASSERT_EQ(curve->GetPathList().GetCount(), 1u);
    EXPECT_EQ(curve->GetPathList().GetPath(0)->CountAnchors(), 2);
    // The arch's ends at x 1 and 5 inches, its foot at y 3.
    const CQN_VeskBounds b = curve->GetPathList().GetPath(0)->GetBounds();
    EXPECT_NEAR(b.x0, 96, 1e-6);
    EXPECT_NEAR(b.x1, 480, 1e-6);
    EXPECT_NEAR(b.y1, 288, 1e-6);
    EXPECT_TRUE(curve->HasFill()) << "no longer a guide for a text";
    EXPECT_TRUE(curve->IsCuttable());
    EXPECT_EQ(host.UndoNames(), (std::vector<std::string>{"Delete text", "Text on path"}));

    ASSERT_TRUE(host.Undo());
    ASSERT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 1u);
    EXPECT_EQ(host.GetPage()->GetRoot()->GetChild(0)->GetKind(), ObjectKind::GroupPath);
    ASSERT_TRUE(host.Redo());
    ASSERT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 1u);
    EXPECT_EQ(host.GetPage()->GetRoot()->GetChild(0)->GetKind(), ObjectKind::Shape);
}

// Ctrl and Shift, held on the way to Ctrl+Shift+Z, call up the Arrow tool for
// as long as they are held. The empty text on the path that Redo has just
// brought back is not deleted on the way: the path and the Redo list stay.
TEST(ToolText, CtrlShiftInATextToolKeepsTheRedoList)
{
    FakeToolHost host;
    StartTextOnAnOpenCurve(host);
    for (const char32_t c : U"AB")
        host.Current()->OnChar(c);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(host.Undo()) << i;
    ASSERT_TRUE(host.Redo()); // the empty text on the path
    ASSERT_EQ(host.current, ToolId::TextPath);

    EXPECT_TRUE(host.Current()->OnModifierKeys(ToolKeyControl | ToolKeyShift));
    EXPECT_EQ(host.current, ToolId::Arrow);
    ASSERT_TRUE(host.Redo());
    ASSERT_TRUE(host.Redo());
    EXPECT_FALSE(host.GetDocument()->GetUndoManager().CanRedo());
    EXPECT_EQ(host.UndoNames(), (std::vector<std::string>{"Add text", "Add text", "Text on path"}));
    ASSERT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 1u);
    CQN_VeskObject* group = host.GetPage()->GetRoot()->GetChild(0);
    ASSERT_EQ(group->GetKind(), ObjectKind::GroupPath);
    CQN_VeskObjectGroupText* text = ::TextOf(group);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GlyphCount(), 2);
}

// A text on a path that was left empty outlives a Ctrl+Shift hand-over to the
// Arrow tool. The next press of the Type tool beside it tidies it away: the
// path stands alone again, filled and cut as before it carried the text, and
// can be copied like any shape.
TEST(ToolText, AnEmptyTextOnAPathTidiedAwayGivesThePathBack)
{
    FakeToolHost host;
    AddSquare(host, 1, 1, 2);
    host.GetSelection()->Clear();
    host.SetCurrentTool(ToolId::TextPath);
    host.Press(2, 1); // the square's top side
    host.Release(2, 1);
    ASSERT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 1u);
    ASSERT_EQ(host.GetPage()->GetRoot()->GetChild(0)->GetKind(), ObjectKind::GroupPath);
    EXPECT_TRUE(host.Current()->OnModifierKeys(ToolKeyControl | ToolKeyShift));
    ASSERT_EQ(host.current, ToolId::Arrow);
    host.SetCurrentTool(ToolId::Text);
    host.GetSelection()->Clear();
    host.Press(6, 6);
    host.Release(6, 6);

    ASSERT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 1u);
    CQN_VeskObject* square = host.GetPage()->GetRoot()->GetChild(0);
    EXPECT_EQ(square->GetKind(), ObjectKind::Shape);
    ASSERT_EQ(square->GetPathList().GetCount(), 1u);
    EXPECT_EQ(square->GetPathList().GetPath(0)->CountAnchors(), 4);
    EXPECT_TRUE(square->HasFill()) << "no longer a guide for a text";
    EXPECT_TRUE(square->IsCuttable());
    EXPECT_NE(square->Clone(CloneGeometry, AttrAll), nullptr);
    EXPECT_EQ(host.UndoNames().front(), "Delete text");
    ASSERT_TRUE(host.Undo());
    ASSERT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 1u);
    EXPECT_EQ(host.GetPage()->GetRoot()->GetChild(0)->GetKind(), ObjectKind::GroupPath);
}

// A press on empty mat takes the caret out of the text that held it: none
// of its characters stays highlighted, whether the user types a new text
// there or leaves for the Arrow tool.
TEST(ToolText, APressOnEmptyMatLetsGoOfTheHighlightedCharacters)
{
    for (const ToolId tool : {ToolId::Text, ToolId::TextVert, ToolId::TextArch}) {
        for (const bool typeAnother : {true, false}) {
            SCOPED_TRACE(std::string(typeAnother ? "a new text typed" : "the Arrow tool taken") + ", tool " +
                         std::to_string(int(tool)));
            FakeToolHost host;
            CQN_VeskObjectGroupText* text = TypeText(host, U"HiYo", tool);
            ASSERT_NE(text, nullptr);
            const CQN_VeskBounds b = text->GetBounds();
            ASSERT_TRUE(
                host.Current()->OnDoubleClick(host.ToCanvas((b.x0 + b.x1) / 192, (b.y0 + b.y1) / 192), 0));
            int first = -1, end = -1;
            text->GetSelectionRange(first, end);
            ASSERT_EQ(end - first, 4);

            host.Press(6, 6);
            host.Release(6, 6);
            if (typeAnother)
                host.Current()->OnChar(U'Z');
            else
                host.SetCurrentTool(ToolId::Arrow);
            text->GetSelectionRange(first, end);
            EXPECT_EQ(first, end) << "characters " << first << " to " << end << " still highlighted";
        }
    }
}

TEST(ToolText, AClickBesideAnEmptyTextRemovesItAsAnUndoStep)
{
    FakeToolHost host;
    auto empty = std::make_unique<CQN_VeskObjectGroupText>();
    CQN_VeskObject* added = empty.get();
    host.GetPage()->AddObject(std::move(empty));
    host.GetSelection()->Add(added);
    host.SetCurrentTool(ToolId::Text);
    // SetCurrentTool finished the previous tool only; the empty text stays selected.
    host.GetSelection()->Clear();
    host.GetSelection()->Add(added);
    host.Current()->OnClick(host.ToCanvas(6, 6), 0);
    EXPECT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 0u);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Delete text"});
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 1u);
}

TEST(ToolText, APressOnEmptyMatShowsTheDefaultGlyphAttributes)
{
    for (const ToolId tool : {ToolId::Text, ToolId::TextVert, ToolId::TextArch}) {
        FakeToolHost host;
        host.SetCurrentTool(tool);
        host.Press(2, 2);
        EXPECT_EQ(host.defaultFontShown, &ProcessGlyphAttributes()) << int(tool);
        host.Release(2, 2);
        host.Current()->OnChar(U'W');
        CQN_VeskObjectGroupText* text = OnlyText(host);
        ASSERT_NE(text, nullptr);

        // A press into the text places the caret there and keeps the controls as they are.
        host.defaultFontShown = nullptr;
        const CQN_VeskBounds b = text->GetBounds();
        host.Press((b.x0 + b.x1) / 192, (b.y0 + b.y1) / 192);
        EXPECT_EQ(host.defaultFontShown, nullptr) << int(tool);
    }
}
