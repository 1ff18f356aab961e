#pragma once
/// CQN_VeskWorkspaceUI is the main window: the hub that owns the open
/// documents, shows the current one on the mat, carries every command of the
/// menu bar and the keyboard shortcuts to one operation, and keeps the
/// document lifecycle (new, open, save, close, quit) behind one pending
/// action with its save question. The application constructs it once and
/// destroys it after the event loop ends. Its body is split into files by
/// menu: WorkspaceUI.cpp (window, title, dispatch, command state),
/// WorkspaceFile.cpp (File menu), WorkspaceEdit.cpp (Edit menu).
///
/// A command whose provider is not part of the build (no reader, no
/// importer, no dialog registered) is disabled and does nothing.

#include <memory>
#include <vector>

#include "app/Commands.h"
#include "app/ProjectFiles.h"
#include "formats/ObjectImporter.h"
#include "ui/controls/DrawnControl.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

class CQN_VeskDocument;
class CQN_VeskWorkspaceUI;

/// The picture of the current page's mat in the document area. Borrowed by
/// the main window, which it asks for the current document when it paints.
class CQN_VeskMatView : public CQN_ControlDrawn
{
public:
    explicit CQN_VeskMatView(CQN_VeskWorkspaceUI& owner) : owner_(owner) {}
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;

private:
    CQN_VeskWorkspaceUI& owner_;
};

/// The welcome screen that fills the document area while no project is
/// open: it starts a new project or opens one. A pane of the main window.
class CQN_VeskWelcomeScreen : public CQN_Dialog
{
public:
    enum class Item : int { Title = 100, Hint = 101, NewProject = 110, OpenProject = 111 };
    explicit CQN_VeskWelcomeScreen(CQN_VeskWorkspaceUI& owner) : owner_(owner) {}
    [[nodiscard]] static Layout Template();
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

private:
    CQN_VeskWorkspaceUI& owner_;
};

class CQN_VeskWorkspaceUI : public CQN_Dialog
{
public:
    enum class Item : int { MatView = 200, WelcomeArea = 201, StatusText = 202 };
    static constexpr int kTemplate = 750;
    /// The window title starts with this; the current document's title follows.
    static constexpr const char* kTitlePrefix = "Vardeno 6: ";
    /// The number of undo steps a document keeps.
    static constexpr int kUndoLimit = 500;

    /// The pending document action that the save question guards.
    enum class PendingAction : int { None = 0, New = 1, Open = 2, OpenPath = 3, Close = 4, CloseAll = 5, Quit = 6 };

    CQN_VeskWorkspaceUI(CQN_VeskProjectFiles projectFiles, CQN_ImporterRegistry importers);
    ~CQN_VeskWorkspaceUI() override;

    [[nodiscard]] static Layout Template();
    /// Builds the window with its menu bar and shortcuts; false when it cannot.
    [[nodiscard]] bool CreateMainWindow();

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnClose() override;
    void OnFileDropped(const CQN_FilePath& path, int x, int y) override;

    // --- state -----------------------------------------------------------
    [[nodiscard]] CQN_VeskDocument* GetCurrentDocument() const;
    [[nodiscard]] std::size_t DocumentCount() const { return documents_.size(); }
    [[nodiscard]] bool IsWelcomeShown() const { return documents_.empty(); }
    /// Whether the command can run now; disabled commands do nothing.
    [[nodiscard]] bool IsCommandEnabled(int id) const;
    /// The menu text of a command as the menu shows it now ("Undo (Paste)").
    [[nodiscard]] CQN_WideString CommandText(int id, const CQN_WideString& tableText) const;
    /// "Vardeno 6: " and the current document's title.
    [[nodiscard]] CQN_WideString WindowTitle() const;
    /// Whether the window asked the event loop to end.
    [[nodiscard]] bool HasQuit() const { return quit_; }

    // --- File menu (WorkspaceFile.cpp) --------------------------------------
    bool NewProject();
    bool OpenProject();
    /// Opens the file as a new document after the save question; the
    /// command line and dropped projects come here.
    bool OpenPath(const CQN_FilePath& path);
    bool CloseProject();
    bool CloseAllProjects();
    /// Saves the current document; answers the write's result.
    bool SaveProject();
    bool SaveProjectAs();
    bool Import();
    /// Imports the file into the current document (a new one when none is
    /// open) as one undo step; failures are told and lose nothing.
    bool ImportIntoCurrentDocument(const CQN_FilePath& path);
    bool ExitApplication();
    /// Reads a project file into a new document and makes it current.
    bool OpenProjectFile(const CQN_FilePath& path);
    /// Writes the current document to the path; on success it becomes the
    /// document's path and the saved state.
    bool SaveDocumentToPath(const CQN_FilePath& path);

    // --- Edit menu (WorkspaceEdit.cpp) ---------------------------------------
    bool Undo();
    bool Redo();
    bool SelectAll(bool select);

    /// Brings title, menus and the document area in line with the current document.
    void ShowCurrentDocument();

private:
    void RequestAction(PendingAction action);
    void RunPendingAction();
    void ClearPendingAction();
    void AddDocument(std::unique_ptr<CQN_VeskDocument> document);
    std::unique_ptr<CQN_VeskDocument> MakeDocument() const;
    void CloseCurrentDocument();
    bool ShowSaveDialog(const CQN_WideString& proposedName);
    void ShowError(const CQN_WideString& text);

    CQN_VeskProjectFiles projectFiles_;
    CQN_ImporterRegistry importers_;
    std::vector<std::unique_ptr<CQN_VeskDocument>> documents_;
    std::size_t current_ = 0;
    PendingAction pending_ = PendingAction::None;
    CQN_FilePath pendingPath_;
    bool quit_ = false;
    int untitledCount_ = 0;

    CQN_VeskMatView matView_;
    CQN_ControlPlaceholder welcomeArea_;
    CQN_ControlStaticText statusText_;
    std::unique_ptr<CQN_VeskWelcomeScreen> welcome_;
};
