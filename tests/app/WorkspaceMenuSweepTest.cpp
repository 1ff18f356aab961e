// Every enabled item of the main window's menus does something. For each
// way the window can stand (two shapes selected, nothing selected, no project
// open) the test fills the menus as the bar does before they open, and runs
// each enabled item on a fresh window: the document or its undo steps, the
// selection, the view, a check mark or caption of the menus, the status line,
// or a dialog, box or file chooser asked for must show it. Items that need a
// project or a selection must not be enabled without one.
#include "app/WorkspaceFixture.h"

#include "canvas/ControlMatUI.h"
#include "cutters/CutterList.h"
#include "model/FontFixtures.h"
#include "model/font/GlyphAttributes.h"
#include "options/AppOptions.h"
#include "transports/LocalNetworkServer.h"
#include "ui/core/MenuBar.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

enum class Start { TwoSelected, NothingSelected, NoProject };

struct MenuEntry
{
    std::string caption; ///< "Menu > Submenu > Item"
    int command = 0;
    bool enabled = false;
    bool checked = false;
};

class MenuSweepTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        options = GetAppOptions();
        if (std::ifstream in{options.recentProjectsFile.GetPathUtf8(), std::ios::binary})
            recentFile = std::string(std::istreambuf_iterator<char>(in), {});
        glyphs = ProcessGlyphAttributes();
        ASSERT_TRUE(ProcessGlyphAttributes().font.LoadFromFile(
            fontfixtures::LiberationFont("LiberationSans-Regular")));
        ProcessGlyphAttributes().size = 1.0;
        folder = std::filesystem::path(::testing::TempDir()) / "menu-sweep";
        std::filesystem::create_directories(folder);
        SetExternalOpener([this](const char* address) {
            opened.emplace_back(address);
            return true;
        });
    }

    void TearDown() override
    {
        WorkspaceFixture::TearDown();
        SetExternalOpener({});
        SetTabletServer(nullptr);
        DeleteAllCutterLists();
        GetAppOptions() = options;
        ProcessGlyphAttributes() = glyphs;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    /// A fresh window standing as the start says: a project with three
    /// squares and a text, two squares selected or none; or every project closed.
    void Prepare(Start start)
    {
        window.reset();
        GetAppOptions() = options;
        // The window reads the recent projects from their file, which an
        // item (a recent project no longer there) may have written anew.
        const std::string recentPath = options.recentProjectsFile.GetPathUtf8();
        std::error_code ignored;
        if (recentFile)
            std::ofstream(recentPath, std::ios::binary | std::ios::trunc) << *recentFile;
        else if (!recentPath.empty())
            std::filesystem::remove(recentPath, ignored);
        window = MakeMainWindow();
        ASSERT_TRUE(window->CreateMainWindow());
        window->Show(true); // as the program shows it, so that its bars are in force
        AnswerDialogsWithOk(*window);
        window->helpFolder = (folder / "help").string();
        window->systemReportFolder = folder.string();
        ASSERT_TRUE(window->NewProject());
        CQN_VeskObject* first = AddSquare(1, 1);
        CQN_VeskObject* second = AddSquare(3, 1.5, 2);
        AddSquare(6, 4, 0.5);
        Selection().Clear();
        Document().caret = {1.0, 6.0};
        for (const char16_t c : std::u16string(u"Mat"))
            ASSERT_TRUE(window->AddGlyph(c, 2));
        Selection().Clear();
        Document().GetUndoManager().Clear();
        if (start == Start::TwoSelected) {
            Selection().Add(first);
            Selection().Add(second);
        }
        if (start == Start::NoProject) {
            boxAnswer = kIdNo;
            window->CloseAllProjects();
            ASSERT_EQ(window->DocumentCount(), 0u);
        }
        boxAnswer = kIdCancel;
        fileAnswer.clear();
        boxes.clear();
        proposed.clear();
        opened.clear();
        dialogs = 0;
        modals = 0;
        // A dialog asked for is seen and not shown, so that it changes nothing.
        window->dialogRunner = [this](CQN_Dialog&, int, int) {
            ++dialogs;
            return -1;
        };
    }

    /// The bar's leaf items, refreshed as before a menu opens.
    std::vector<MenuEntry> Entries() const
    {
        std::vector<MenuEntry> entries;
        std::function<void(const std::vector<CQN_MenuItemSpec>&, const std::string&)> walk =
            [&](const std::vector<CQN_MenuItemSpec>& items, const std::string& path) {
                for (const CQN_MenuItemSpec& item : items) {
                    if (item.separator)
                        continue;
                    std::string caption = item.text.Resolve().ToUtf8String();
                    caption = caption.substr(0, caption.find('\t'));
                    if (!item.submenu.empty())
                        walk(item.submenu, path + caption + " > ");
                    else if (item.command != 0)
                        entries.push_back({path + caption, item.command, !item.disabled, item.checked});
                }
            };
        walk(GetDialogMenuBar(*window), "");
        return entries;
    }

    /// What an item can change, as one comparable text.
    std::string State() const
    {
        std::string state = fmt::format("documents {} quit {} dialogs {} {} boxes {} files {} opened {}\n",
                                        window->DocumentCount(), window->HasQuit(), dialogs, modals,
                                        boxes.size(), proposed.size(), opened.size());
        state += "status " + window->StatusMessage().ToUtf8String() + " | " +
                 window->StatusToolName().ToUtf8String() + "\n";
        state += fmt::format("text size {}\n", ProcessGlyphAttributes().size); // of the next text typed
        if (const CQN_VeskDocument* document = window->GetCurrentDocument()) {
            const auto& undo = document->GetUndoManager();
            state +=
                fmt::format("document {} undo {}/{} modified {} pages {} current {}\n",
                            document->title.ToUtf8String(), undo.GetIndex(), undo.Count(),
                            document->IsModified(), document->PageCount(), document->GetCurrentPageIndex());
            for (std::size_t p = 0; p < document->PageCount(); ++p)
                for (const auto& child : document->GetPage(p)->GetRoot()->children)
                    Describe(*child, 0, state);
        }
        if (CQN_VeskPage* page = window->GetCurrentPage()) {
            state += "selected";
            for (const CQN_VeskObject* object : page->GetSelection().Objects())
                state += fmt::format(" {}", static_cast<const void*>(object));
            state += "\n";
        }
        if (const CQN_VeskControlMat* canvas = window->GetMatCanvas())
            state +=
                fmt::format("view {} {} {}\n", canvas->GetZoom(), canvas->GetScrollX(), canvas->GetScrollY());
        for (const MenuEntry& entry : const_cast<MenuSweepTest*>(this)->MarkedEntries())
            state += entry.caption + "\n";
        return state;
    }

    /// Every item with its check mark and enabled state.
    std::vector<MenuEntry> MarkedEntries() const
    {
        std::vector<MenuEntry> marked;
        std::function<void(const std::vector<CQN_MenuItemSpec>&)> walk = [&](const auto& items) {
            for (const CQN_MenuItemSpec& item : items) {
                marked.push_back({fmt::format("{} {} {} {}", item.command, item.text.Resolve().ToUtf8String(),
                                              item.checked, item.disabled),
                                  item.command, !item.disabled, item.checked});
                walk(item.submenu);
            }
        };
        walk(GetDialogMenuBar(*window));
        return marked;
    }

    static void Describe(CQN_VeskObject& object, int depth, std::string& state)
    {
        const CQN_VeskBounds b = object.GetBounds();
        state += fmt::format("{:{}}kind {} '{}' fill {:06x} stroke {:06x} at {:.4f},{:.4f} {:.4f},{:.4f} "
                             "hidden {} locked {}\n",
                             "", depth * 2, static_cast<int>(object.GetKind()), object.name.ToUtf8String(),
                             CQN_Color(object.fill_color).ToColorRef(),
                             CQN_Color(object.stroke_color).ToColorRef(), b.x0, b.y0, b.x1, b.y1,
                             !object.IsVisible(), object.IsLocked());
        for (const auto& child : object.children)
            Describe(*child, depth + 1, state);
    }

    /// Whether the item may leave everything as it was from this start: the
    /// choice it makes is the one in force (its mark is on), or the program
    /// does nothing by design when there is nothing for it to act on.
    static bool MayDoNothing(const MenuEntry& entry, bool markedBefore, Start start)
    {
        if (markedBefore)
            return true; // a choice of a group chosen again
        using C = Command;
        // Nothing is hidden or locked, no path is open, no layer is empty or
        // hidden, and the page has no guidelines.
        static const std::vector<Command> nothingToActOn = {
            C::ShowAll,         C::UnlockAll,         C::ClosePath,      C::ShowAllLayers,
            C::UnlockAllLayers, C::RemoveEmptyLayers, C::ShowGuidelines, C::HideGuidelines,
            C::LockGuidelines,  C::UnlockGuidelines,  C::ClearGuidelines};
        // Distributing two objects moves neither of them.
        static const std::vector<Command> twoObjectsStay = {
            C::DistributeLeft,   C::DistributeCenterHorizontally,
            C::DistributeRight,  C::DistributeSpaceHorizontally,
            C::DistributeTop,    C::DistributeCenterVertically,
            C::DistributeBottom, C::DistributeSpaceVertically};
        // The two selected squares lie at the bottom of the stack: sending
        // them lower moves neither.
        static const std::vector<Command> alreadyAtTheBottom = {C::SendBackward, C::SendToBack, C::LowerLayer,
                                                                C::LayerToBottom};
        // With nothing selected the Transform and Arrange items stay enabled
        // with the page and move nothing.
        static const std::vector<Command> noSelection = {
            C::FlipHorizontal, C::FlipVertical, C::AutoFit,     C::BringToFront, C::BringForward,
            C::SendBackward,   C::SendToBack,   C::DeselectAll, C::ZoomSelection};
        // The mat already fits the window; the layouts and the preview of
        // the cut leave this window as it stands; the text size "1" is the
        // size texts are typed in here; the 12 x 24 inch material is cut to
        // the 12 x 12 inch mat, the material already in force.
        static const std::vector<Command> asItStands = {C::FitToWindow,
                                                        C::WorkspaceBasic,
                                                        C::WorkspaceAdvanced,
                                                        C::PreviewCut,
                                                        static_cast<Command>(kFirstTextSizeCommand),
                                                        C::MaterialSize12x24};
        const auto holds = [&entry](const std::vector<Command>& list) {
            return std::any_of(list.begin(), list.end(),
                               [&entry](Command c) { return Id(c) == entry.command; });
        };
        return holds(nothingToActOn) || holds(asItStands) ||
               (start == Start::TwoSelected && (holds(twoObjectsStay) || holds(alreadyAtTheBottom))) ||
               (start == Start::NothingSelected && holds(noSelection));
    }

    /// The captions of the enabled items that changed nothing.
    std::vector<std::string> DeadItems(Start start)
    {
        Prepare(start);
        if (::testing::Test::HasFatalFailure())
            return {};
        const std::vector<MenuEntry> entries = Entries();
        EXPECT_GT(entries.size(), 100u) << "the menus were not filled";
        std::vector<std::string> dead;
        for (const MenuEntry& entry : entries) {
            // Exit ends this process's interface loop, after which no dialog
            // runs; it is tried once, after the sweep.
            if (!entry.enabled || entry.command == Id(Command::ExitApplication))
                continue;
            Prepare(start);
            if (::testing::Test::HasFatalFailure())
                return dead;
            const std::string before = State();
            CloseModalsWhile(++generation);
            window->DispatchCommand(entry.command, {CommandCode::Clicked, nullptr});
            window->WaitForPrint();
            ++generation;
            ProcessPendingEvents();
            if (State() == before && !MayDoNothing(entry, entry.checked, start))
                dead.push_back(entry.caption);
        }
        return dead;
    }

    /// A dialog that runs modally without the window's runner (the panels
    /// show some over their host) is counted and closed, for as long as the
    /// item of this generation runs.
    void CloseModalsWhile(int itemGeneration)
    {
        PostToInterfaceThread([this, itemGeneration] {
            if (itemGeneration != generation)
                return;
            if (CQN_Dialog* dialog = GetActiveModalDialog()) {
                ++modals;
                CQN_DialogDriver(*dialog).CloseBox();
            }
            CloseModalsWhile(itemGeneration);
        });
    }

    CQN_VeskAppOptions options;
    std::optional<std::string> recentFile; ///< the recent projects file as it stood at the start
    GlyphAttributes glyphs;
    int generation = 0;
    int modals = 0;
    std::filesystem::path folder;
    std::vector<std::string> opened;
    int dialogs = 0;
};

std::string Lines(const std::vector<std::string>& captions)
{
    std::string text;
    for (const std::string& caption : captions)
        text += "\n  " + caption;
    return text;
}

} // namespace

TEST_F(MenuSweepTest, EveryEnabledItemDoesSomething)
{
    for (const auto& [start, name] :
         std::initializer_list<std::pair<Start, const char*>>{{Start::TwoSelected, "two shapes selected"},
                                                              {Start::NothingSelected, "nothing selected"},
                                                              {Start::NoProject, "no project open"}}) {
        const std::vector<std::string> dead = DeadItems(start);
        EXPECT_TRUE(dead.empty()) << "with " << name << ", enabled but doing nothing:" << Lines(dead);
    }
    Prepare(Start::TwoSelected);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(window->IsCommandEnabled(Id(Command::ExitApplication)));
    boxAnswer = kIdNo; // the changes are not saved
    window->DispatchCommand(Id(Command::ExitApplication), {CommandCode::Clicked, nullptr});
    EXPECT_TRUE(window->HasQuit()) << "File > Exit";
}

TEST_F(MenuSweepTest, ItemsThatNeedASelectionOrAProjectAreDisabledWithout)
{
    struct Case
    {
        Start start;
        std::vector<Command> disabled;
    };
    using C = Command;
    for (const Case& c : std::initializer_list<Case>{
             {Start::NothingSelected,
              {C::Cut, C::Copy, C::Group, C::BreakApart, C::HideSelection, C::LockSelection, C::AlignLeft,
               C::DistributeLeft, C::PathUnion, C::PathExclude, C::ObjectToPath, C::ReversePath,
               C::DividePaths, C::SetClipPath, C::SplitTextAll, C::ShowDuplicateDialog, C::LayerProperties,
               C::DeleteCurrentLayer}},
             {Start::NoProject,
              {C::CloseProject,
               C::SaveProject,
               C::SaveProjectAs,
               C::Import,
               C::Export,
               C::Print,
               C::Undo,
               C::SelectAll,
               C::Paste,
               C::AddPage,
               C::DeletePage,
               C::ZoomIn,
               C::FitToWindow,
               C::ToggleGrid,
               C::MatSize12x12,
               C::PreviewCut,
               C::CutWithCutter,
               C::AddLayerFolder,
               C::ShowProjectInfo,
               C::FlipHorizontal,
               C::ShowAll,
               C::ToggleToolbar,
               C::ToggleStatusBar,
               C::ToggleProjectBar,
               C::TogglePageBar}},
         }) {
        Prepare(c.start);
        std::map<int, MenuEntry> shown;
        for (const MenuEntry& entry : Entries())
            shown.emplace(entry.command, entry);
        for (const Command command : c.disabled) {
            const auto it = shown.find(Id(command));
            ASSERT_NE(it, shown.end()) << "command " << Id(command) << " is not in the menus";
            EXPECT_FALSE(it->second.enabled)
                << it->second.caption << " at start " << static_cast<int>(c.start);
        }
    }
}
