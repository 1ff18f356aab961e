// The behaviour every tool shares: activation count, the default click and
// key answers, the default delete and select-all.
#include "canvas/FakeToolHost.h"

#include "canvas/tools/Tool.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoManager.h"
#include "model/object/ObjectShape.h"

#include <gtest/gtest.h>

using canvasfixtures::FakeToolHost;

namespace {

/// A tool that counts what the base calls on it.
class CountingTool : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;
    // The handlers answer true so that a false from a base method can't be mistaken for a
    // handler's answer passed on.
    bool OnMouseDown(const CQN_CanvasPoint&, unsigned) override
    {
        ++downs;
        return true;
    }
    bool OnMouseUp(const CQN_CanvasPoint&, unsigned) override
    {
        ++ups;
        return true;
    }
    bool OnMouseMove(const CQN_CanvasPoint&, unsigned) override
    {
        ++moves;
        return true;
    }
    bool OnDelete() override
    {
        ++deletes;
        return true;
    }
    // Counts the hook separately from the activation count, which tells a missing call from a
    // repeated one.
    void OnLastDeactivate() override { ++lastDeactivations; }
    int downs = 0, ups = 0, moves = 0, deletes = 0, lastDeactivations = 0;
};

// Takes inches and stores path units, 96 to the inch: Square(1, 1, 2) runs from 96 to 288 both
// ways. The visual bounds are updated after the path is filled, since they follow from it.
std::unique_ptr<CQN_VeskObject> Square(double x, double y, double size)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->GetPathList().AddRect(x * 96, y * 96, (x + size) * 96, (y + size) * 96);
    shape->UpdateVisualBounds();
    return shape;
}

} // namespace

TEST(ToolBase, ActivationCountNeverFallsBelowZeroAndReportsTheLastDeactivationOnce)
{
    FakeToolHost host;
    CountingTool tool(host);
    // A Deactivate without a matching Activate is ignored. Were it counted as -1, the two
    // activations below would only reach 1 and the first Deactivate after them would already look
    // like the last.
    tool.Deactivate();
    EXPECT_EQ(tool.GetActivationCount(), 0);
    EXPECT_EQ(tool.lastDeactivations, 0);

    tool.Activate();
    tool.Activate();
    tool.Deactivate();
    EXPECT_EQ(tool.lastDeactivations, 0);
    tool.Deactivate();
    EXPECT_EQ(tool.lastDeactivations, 1);
    EXPECT_EQ(tool.GetActivationCount(), 0);
}

TEST(ToolBase, DefaultClickRunsPressAndReleaseButAnswersFalse)
{
    FakeToolHost host;
    CountingTool tool(host);
    // Both handlers return true, so the false comes from OnClick itself, which drops their
    // answers.
    EXPECT_FALSE(tool.OnClick({10, 10}, 0));
    EXPECT_EQ(tool.downs, 1);
    EXPECT_EQ(tool.ups, 1);
    // A press with its position: the move first, then the press's answer.
    EXPECT_TRUE(tool.OnClickMove({10, 10}, 0));
    EXPECT_EQ(tool.moves, 1);
    EXPECT_EQ(tool.downs, 2);
    // Backspace reaches an override of Delete.
    EXPECT_TRUE(tool.OnBackspace());
    EXPECT_EQ(tool.deletes, 1);
}

// OnDelete answers true with or without a selection, so its result doesn't tell whether anything
// was removed; the undo list does. Adding the square straight to the page makes no step, which
// keeps that list empty until the real delete.
TEST(ToolBase, DefaultDeleteIsOneUndoStepOnlyWhenSomethingWasSelected)
{
    FakeToolHost host;
    CQN_VeskToolUI plain(host);
    CQN_VeskPage* page = host.GetPage();
    ASSERT_TRUE(page->AddObject(Square(1, 1, 2)));

    EXPECT_TRUE(plain.OnDelete());
    EXPECT_TRUE(host.UndoNames().empty()) << "nothing selected, nothing deleted";

    plain.SelectAll();
    ASSERT_EQ(page->GetSelection().Count(), 1u);
    EXPECT_TRUE(plain.OnDelete());
    EXPECT_TRUE(page->IsEmpty());
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Delete shape"});
    // The undo must bring the object back to the page, not merely remove the step's name.
    ASSERT_TRUE(host.Undo());
    EXPECT_FALSE(page->IsEmpty());
}

// With only a hidden and a locked square on the page, SelectAll leaves the selection empty. Adding
// a plain square brings the count to exactly 1, so the other two are still passed over when there
// is something to select.
TEST(ToolBase, DefaultSelectAllSkipsHiddenAndLockedObjects)
{
    FakeToolHost host;
    CQN_VeskToolUI plain(host);
    CQN_VeskPage* page = host.GetPage();
    auto hidden = Square(1, 1, 1);
    hidden->SetVisible(false);
    auto locked = Square(3, 3, 1);
    locked->SetLocked(true);
    page->AddObject(std::move(hidden));
    page->AddObject(std::move(locked));
    plain.SelectAll();
    EXPECT_TRUE(page->GetSelection().IsEmpty());
    page->AddObject(Square(5, 5, 1));
    plain.SelectAll();
    EXPECT_EQ(page->GetSelection().Count(), 1u);
}

TEST(ToolBase, PushingTheTopIdAgainChangesNothingAndABaseToolIsNotPopped)
{
    FakeToolHost host;
    // The fake's stack holds ids; give id 0 the counting tool.
    host.tools[0] = std::make_unique<CountingTool>(host);
    // The cast holds because the line above has just put a CountingTool in this slot. The pointer
    // is only borrowed; the host's array owns the tool.
    auto* arrow = static_cast<CountingTool*>(host.tools[0].get());
    host.SetCurrentTool(ToolId::Arrow);
    // Read after the tool is made current, so the test compares against whatever count that left
    // and doesn't depend on how the host started.
    const int count = arrow->GetActivationCount();
    EXPECT_FALSE(host.PushTool(ToolId::Arrow));
    EXPECT_EQ(arrow->GetActivationCount(), count);
    // The stack holds just the base tool, so there is nothing to pop: it stays at size 1 and the
    // tool gets no Deactivate.
    host.PopTemporaryTools();
    EXPECT_EQ(host.ToolStackSize(), 1);
    EXPECT_EQ(arrow->GetActivationCount(), count);
}

// Ids index the host's tool array, and an id without a tool holds a null pointer, so code that
// walks the array must test each entry. Adding or removing a tool changes the expected 30.
TEST(ToolBase, TheCanvasHasThirtyToolsAndNoneForFiveAndTwelve)
{
    FakeToolHost host;
    int count = 0;
    for (int id = 0; id < kToolIdCount; ++id)
        count += host.tools[static_cast<std::size_t>(id)] != nullptr ? 1 : 0;
    EXPECT_EQ(count, 30);
    EXPECT_EQ(host.tools[5], nullptr);
    EXPECT_EQ(host.tools[12], nullptr);
}
