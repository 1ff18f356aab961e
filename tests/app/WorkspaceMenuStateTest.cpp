// Which commands of the main menu are offered for the document, page and
// selection in hand.
#include "WorkspaceFixture.h"

#include "panels/layers/LayersUI.h"

namespace {

using MenuStateTest = WorkspaceFixture;

TEST_F(MenuStateTest, WithoutADocumentOnlyNewOpenRecentAndExitRemainOfFileAndEdit)
{
    Run(Command::CloseProject);
    ASSERT_EQ(window->GetCurrentDocument(), nullptr);
    using C = Command;
    for (Command greyed : {C::CloseProject,  C::CloseAllProjects,
                           C::SaveProject,   C::SaveProjectAs,
                           C::RevertProject, C::Import,
                           C::PlaceImage,    C::Export,
                           C::TraceImage,    C::ScanToCut,
                           C::PrintSetup,    C::Print,
                           C::Undo,          C::Redo,
                           C::Cut,           C::Copy,
                           C::Paste,         C::PasteInPlace,
                           C::PasteAutoFill, C::SelectAll,
                           C::DeselectAll})
        EXPECT_FALSE(window->IsCommandEnabled(Id(greyed))) << Id(greyed);
    for (Command offered : {C::NewProject, C::OpenProject, C::ExitApplication})
        EXPECT_TRUE(window->IsCommandEnabled(Id(offered))) << Id(offered);
}

TEST_F(MenuStateTest, LayerCommandsFollowTheSelection)
{
    using L = LayerCommand;
    const auto enabled = [this](L command) { return window->IsCommandEnabled(static_cast<int>(command)); };
    const std::initializer_list<L> withPage{L::AddLayerFolder,   L::ShowAll,   L::HideAll,
                                            L::ToggleAllVisible, L::LockAll,   L::UnlockAll,
                                            L::ToggleAllLocked,  L::ExpandAll, L::CollapseAll};
    const std::initializer_list<L> withSelection{L::DeleteCurrentLayer, L::DuplicateLayers, L::RaiseLayer,
                                                 L::LowerLayer,         L::LayerToTop,      L::LayerToBottom,
                                                 L::LayerProperties};
    const std::initializer_list<L> never{L::ExpandSelected, L::CollapseSelected};

    CQN_VeskObject* square = AddSquare(1, 1);
    Selection().Clear();
    for (L command : withPage)
        EXPECT_TRUE(enabled(command)) << static_cast<int>(command);
    for (L command : withSelection)
        EXPECT_FALSE(enabled(command)) << "nothing selected: " << static_cast<int>(command);
    for (L command : never)
        EXPECT_FALSE(enabled(command)) << static_cast<int>(command);

    Selection().Add(square);
    for (L command : withSelection)
        EXPECT_TRUE(enabled(command)) << "one selected: " << static_cast<int>(command);
    for (L command : never)
        EXPECT_FALSE(enabled(command)) << static_cast<int>(command);
}

} // namespace
