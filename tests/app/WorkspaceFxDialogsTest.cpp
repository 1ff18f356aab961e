// What the effect dialogs reach of the main window through its panel host:
// new objects as the step "Add shape", and the end of a tool's edit.
#include "WorkspaceFixture.h"

#include "panels/PanelHost.h"

TEST_F(WorkspaceFixture, DialogsAddObjectsThroughThePanelHostAsOneStep)
{
    CQN_VeskPanelHost& host = *window->GetPanelHost();
    const std::size_t before = UndoCount();
    auto square = documentfixtures::MakeRect(3, 2, 1, 1);
    CQN_VeskObject* added = square.get();
    ASSERT_TRUE(host.AddObject(std::move(square), CQN_VeskPanelHost::AddAtOrigin));
    EXPECT_EQ(UndoCount(), before + 1);
    EXPECT_EQ(UndoText(), "Undo (Add shape)");
    EXPECT_EQ(Position(*added), std::make_pair(0.0, 0.0));
    ASSERT_EQ(Selection().Count(), 1u);
    EXPECT_EQ(Selection().GetObject(0), added);

    // The flag values are the window's own.
    EXPECT_EQ(static_cast<unsigned>(CQN_VeskWorkspaceUI::AddPrintAndCut),
              static_cast<unsigned>(CQN_VeskPanelHost::AddPrintAndCut));

    boxAnswer = static_cast<int>(MessageBoxResult::No);
    Run(Command::CloseAllProjects);
    ASSERT_EQ(window->GetCurrentDocument(), nullptr);
    EXPECT_FALSE(host.AddObject(documentfixtures::MakeRect(0, 0, 1, 1), 0)) << "no page, nothing added";
}
