// What the effect dialogs reach of the main window through its panel host:
// new objects as the step "Add shape", and the end of a tool's edit.
#include "WorkspaceFixture.h"

#include "document/page/Page.h"
#include "fxdialogs/effects/ExtrudeDialog.h"
#include "options/AppOptions.h"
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

TEST_F(WorkspaceFixture, ExtrudeAddsOneShapeBelowTheLowerSelectedObject)
{
    CQN_VeskObject* lower = AddSquare(1, 1);
    CQN_VeskObject* upper = AddSquare(1.5, 1.5);
    CQN_VeskObject* parent = lower->GetParent();
    ASSERT_NE(parent, nullptr);
    const std::size_t children = parent->GetChildCount();
    ScriptDialogs();
    std::size_t previewed = 0;
    std::string offsetShown;
    bool openWithoutDepth = false;
    double storedOffset = 0;
    const bool shared = GetAppOptions().fx_auto_update;
    GetAppOptions().fx_auto_update = false; // its own box is ticked whatever the shared flag
    Document().units = DocumentUnit::Millimetre;
    scripts[497].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        previewed = Page().pending[1].size();
        offsetShown = driver.Text(1510).ToUtf8String();
        driver.ClearText(1511);
        driver.Click(kIdOk);
        openWithoutDepth = !dialog.HasEnded();
        driver.Type(1511, "10");
        driver.ClearText(1510);
        driver.Type(1510, "50");
        driver.Click(1515);
        storedOffset = dynamic_cast<CQN_VeskFxExtrudeDialog&>(dialog).GetSettings().offsetX;
        driver.Click(kIdOk);
    });
    Run(Command::Show3dExtrudeDialog);
    EXPECT_EQ(previewed, 1u) << "previews on opening";
    EXPECT_EQ(offsetShown.substr(0, 6), "25.400");
    EXPECT_TRUE(openWithoutDepth);
    EXPECT_NEAR(storedOffset, 50 / 25.4, 1e-9) << "50 mm";
    EXPECT_TRUE(Page().pending[1].empty());
    ASSERT_EQ(parent->GetChildCount(), children + 1);
    std::size_t at = 0;
    while (parent->Children()[at].get() != lower)
        ++at;
    ASSERT_GT(at, 0u);
    EXPECT_EQ(parent->Children()[at - 1]->name.ToUtf8String(), "3D Extrude");
    EXPECT_EQ(UndoText(), "Undo (3D Extrude)");
    EXPECT_EQ(upper->GetParent(), parent);
    Run(Command::Undo);
    EXPECT_EQ(parent->GetChildCount(), children);
    GetAppOptions().fx_auto_update = shared;
}
