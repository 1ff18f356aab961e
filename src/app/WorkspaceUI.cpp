// The main window: its layout, title, menu state and command dispatch.
#include "app/WorkspaceUI.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/MenuBar.h"
#include "ui/core/MessageBox.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>

// --- project extensions --------------------------------------------------------

std::string LowerExtension(const CQN_FilePath& path)
{
    std::string extension = path.GetExtension();
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool IsProjectExtension(const std::string& extension)
{
    static constexpr const char* kExtensions[] = {
        "vskf6", "tq6", "vdp6", "vdn6", "rplo2", "pyxa6", "kyvrel", "vskf5", "tq5", "vdp5", "vdn5", "rplo",
        "pyxa",  "vskf4", "tq4", "vdp4", "vdn4", "vskf3", "vskf2", "vskf"};
    std::string lower = extension;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const char* e) { return lower == e; });
}

// --- the mat picture -------------------------------------------------------------

void CQN_VeskMatView::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    constexpr std::uint32_t kPasteboard = 0x00E8E4E0; // 0x00BBGGRR
    constexpr std::uint32_t kMat = 0x00FFFFFF;
    constexpr std::uint32_t kGrid = 0x00E0D8D0;
    constexpr std::uint32_t kEdge = 0x00808080;
    context.Clear(kPasteboard);
    const CQN_VeskDocument* document = owner_.GetCurrentDocument();
    if (document == nullptr || width <= 40 || height <= 40)
        return;
    double matX = 12, matY = 12;
    document->GetMatSizeInches(matX, matY);
    if (matX <= 0 || matY <= 0)
        return;
    // The whole mat fits the area with a margin of 20 pixels.
    const double scale = std::min((width - 40) / matX, (height - 40) / matY);
    const int left = static_cast<int>((width - matX * scale) / 2);
    const int top = static_cast<int>((height - matY * scale) / 2);
    const int right = left + static_cast<int>(matX * scale);
    const int bottom = top + static_cast<int>(matY * scale);
    context.FillRect({left, top, right, bottom}, kMat);
    for (int inch = 1; inch < static_cast<int>(matX); ++inch) {
        const int x = left + static_cast<int>(inch * scale);
        context.FillRect({x, top, x + 1, bottom}, kGrid);
    }
    for (int inch = 1; inch < static_cast<int>(matY); ++inch) {
        const int y = top + static_cast<int>(inch * scale);
        context.FillRect({left, y, right, y + 1}, kGrid);
    }
    context.StrokeRect({left, top, right, bottom}, kEdge);

    // The design, in internal units (96 to the inch) from the mat's corner.
    CQN_VeskPage* page = document->GetCurrentPage();
    if (page == nullptr || page->GetRoot() == nullptr || context.GetCairo() == nullptr)
        return;
    constexpr double kUnitsPerInch = 96.0;
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, scale / kUnitsPerInch, scale / kUnitsPerInch);
    page->GetRoot()->Draw(context, DrawStroke | DrawFill | DrawChildren);
    cairo_restore(cr);
}

// --- the welcome screen ------------------------------------------------------------

Layout CQN_VeskWelcomeScreen::Template()
{
    using I = Item;
    return Column({
        Stretch(),
        Row({Stretch(), Label(I::Title, "Welcome to Vardeno 6"), Stretch()}),
        Row({Stretch(), Label(I::Hint, "Start a new project, or open one you saved."), Stretch()}),
        Row({Stretch(), Button(I::NewProject, "New Project"), Button(I::OpenProject, "Open Project..."), Stretch()}),
        Stretch(),
    })
        .Resizable(); // it fills the window's welcome area as that grows
}

bool CQN_VeskWelcomeScreen::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (static_cast<Item>(id)) {
    case Item::NewProject:
        owner_.DispatchCommand(Id(Command::NewProject), info);
        return true;
    case Item::OpenProject:
        owner_.DispatchCommand(Id(Command::OpenProject), info);
        return true;
    default:
        return false;
    }
}

// --- the main window -------------------------------------------------------------------

CQN_VeskWorkspaceUI::CQN_VeskWorkspaceUI(CQN_VeskProjectFiles projectFiles, CQN_ImporterRegistry importers)
    : projectFiles_(std::move(projectFiles)), importers_(std::move(importers)), matView_(*this)
{
}

CQN_VeskWorkspaceUI::~CQN_VeskWorkspaceUI() = default;

Layout CQN_VeskWorkspaceUI::Template()
{
    using I = Item;
    return Window(kTitlePrefix, Column({
                                    Placeholder(I::WelcomeArea).Grow(1),
                                    Canvas(I::MatView, "mat").MinSize(480, 360).Grow(1),
                                    Label(I::StatusText, "Ready"),
                                })
                                    .Resizable());
}

bool CQN_VeskWorkspaceUI::CreateMainWindow()
{
    GetDialogTemplates().Register(kTemplate, &CQN_VeskWorkspaceUI::Template);
    if (!CreateModelessWindow(kTemplate, nullptr, 0))
        return false;
    SetDialogMenuBar(*this, MainMenuBar(), [this](CQN_MenuItemSpec& item) {
        item.text = UiText(CommandText(item.command, item.text.Resolve()).ToUtf8String());
        item.disabled = !IsCommandEnabled(item.command);
    });
    SetAccelerators(MainAccelerators());
    EnableFileDrop();
    // 1400 x 1040 where the work area allows, never larger than it.
    SetWidth(1400);
    SetHeight(1040);
    ShowCurrentDocument();
    return true;
}

bool CQN_VeskWorkspaceUI::OnInitDialog()
{
    Bind(matView_, Item::MatView);
    Bind(welcomeArea_, Item::WelcomeArea);
    Bind(statusText_, Item::StatusText);
    welcome_ = std::make_unique<CQN_VeskWelcomeScreen>(*this);
    welcome_->CreatePaneLayout(CQN_VeskWelcomeScreen::Template(), *this, Item::WelcomeArea, 0);
    return true;
}

CQN_VeskDocument* CQN_VeskWorkspaceUI::GetCurrentDocument() const
{
    return current_ < documents_.size() ? documents_[current_].get() : nullptr;
}

CQN_WideString CQN_VeskWorkspaceUI::WindowTitle() const
{
    CQN_WideString title(kTitlePrefix);
    if (const CQN_VeskDocument* document = GetCurrentDocument())
        title += document->title;
    return title;
}

void CQN_VeskWorkspaceUI::ShowCurrentDocument()
{
    SetTitle(WindowTitle());
    const bool welcome = IsWelcomeShown();
    welcomeArea_.Show(welcome);
    if (welcome_ != nullptr)
        welcome_->Show(welcome);
    matView_.Show(!welcome);
    matView_.Invalidate();
    CQN_WideString status("Ready");
    if (const CQN_VeskDocument* document = GetCurrentDocument()) {
        double x = 0, y = 0;
        document->GetMatSizeInches(x, y);
        status.Format(u"Mat %g x %g in%s", x, y, document->IsModified() ? u"  (changed)" : u"");
    }
    statusText_.SetWindowText(status);
}

bool CQN_VeskWorkspaceUI::IsCommandEnabled(int id) const
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    const CQN_VeskPage* page = document != nullptr ? document->GetCurrentPage() : nullptr;
    switch (static_cast<Command>(id)) {
    case Command::NewProject:
    case Command::ExitApplication:
        return true;
    case Command::OpenProject:
        return static_cast<bool>(projectFiles_.read);
    case Command::CloseProject:
    case Command::CloseAllProjects:
        return document != nullptr;
    case Command::SaveProject:
    case Command::SaveProjectAs:
        return document != nullptr && static_cast<bool>(projectFiles_.write);
    case Command::Import:
        return importers_.Knows("svg");
    case Command::Undo:
        return document != nullptr && document->GetUndoManager().CanUndo();
    case Command::Redo:
        return document != nullptr && document->GetUndoManager().CanRedo();
    case Command::SelectAll:
    case Command::DeselectAll:
        return page != nullptr && !page->IsEmpty();
    default:
        // Everything else waits for the part of the program that carries it.
        return false;
    }
}

CQN_WideString CQN_VeskWorkspaceUI::CommandText(int id, const CQN_WideString& tableText) const
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    const bool undo = id == Id(Command::Undo);
    if (document == nullptr || (!undo && id != Id(Command::Redo)))
        return tableText;
    const CQN_UndoManager_Vesk& manager = document->GetUndoManager();
    const CQN_UndoAction_Vesk* action = nullptr;
    if (undo && manager.CanUndo())
        action = manager.GetAction(manager.GetIndex() - 1);
    else if (!undo && manager.CanRedo())
        action = manager.GetAction(manager.GetIndex());
    if (action == nullptr || action->name.IsEmpty())
        return tableText;
    CQN_WideString text;
    text.Format(undo ? u"Undo (%s)\tCtrl+Z" : u"Redo (%s)\tCtrl+Shift+Z", action->name);
    return text;
}

bool CQN_VeskWorkspaceUI::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == kIdCancel || id == kIdOk)
        return true; // Escape and Enter do not close the main window
    if (!IsCommandEnabled(id))
        return true;
    bool done = false;
    switch (static_cast<Command>(id)) {
    case Command::NewProject: done = NewProject(); break;
    case Command::OpenProject: done = OpenProject(); break;
    case Command::CloseProject: done = CloseProject(); break;
    case Command::CloseAllProjects: done = CloseAllProjects(); break;
    case Command::SaveProject: done = SaveProject(); break;
    case Command::SaveProjectAs: done = SaveProjectAs(); break;
    case Command::Import: done = Import(); break;
    case Command::ExitApplication: done = ExitApplication(); break;
    case Command::Undo: done = Undo(); break;
    case Command::Redo: done = Redo(); break;
    case Command::SelectAll: done = SelectAll(true); break;
    case Command::DeselectAll: done = SelectAll(false); break;
    default: return false;
    }
    (void)done;
    return true;
}

bool CQN_VeskWorkspaceUI::OnClose()
{
    ExitApplication();
    return true;
}

void CQN_VeskWorkspaceUI::OnFileDropped(const CQN_FilePath& path, int /*x*/, int /*y*/)
{
    if (IsProjectExtension(LowerExtension(path))) {
        if (projectFiles_.read)
            OpenPath(path);
        return;
    }
    ImportIntoCurrentDocument(path);
}

void CQN_VeskWorkspaceUI::ShowError(const CQN_WideString& text)
{
    ShowErrorBoxFormatted(this, CQN_WideString("Error"), CQN_WideString("%s"), text);
}
