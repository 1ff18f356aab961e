// The main window's "Library" window: made at start-up, toggled by the
// Library command, its place and visibility kept in the options.
#include "app/WorkspaceLibrary.h"
#include "app/WorkspaceUI.h"
#include "canvas/ControlMatUI.h"
#include "foundation/system/SystemInfo.h"
#include "libraryui/browser/LibraryBrowser.h"
#include "model/font/FontSet.h"
#include "model/object/Object.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"

namespace {

CQN_VeskMyLibraryDialog* BrowserOf(CQN_Dialog* dialog)
{
    return static_cast<CQN_VeskMyLibraryDialog*>(dialog);
}

} // namespace

bool CQN_VeskWorkspaceUI::CreateLibraryBrowser()
{
    if (libraryBrowser_ != nullptr)
        return true;
    CQN_VeskWorkspaceLibrary& library = GetLibrary();
    if (library.Designs() == nullptr && library.Projects() == nullptr)
        return false;
    CQN_VeskMyLibraryBrowserHost host;
    host.placeDesign = [this](const CQN_VeskObject& design) {
        return AddObject(design.Clone(), AddAtPlacementPoint);
    };
    host.openProject = [this](const CQN_FilePath& path) { return OpenPath(path); };
    host.dropEntries = [this](const std::vector<EntryPtr>& entries, int screenX, int screenY) {
        CQN_IntRect mat;
        if (canvas_ == nullptr || !canvas_->IsVisible() || !canvas_->GetScreenRect(mat) ||
            !mat.Contains(screenX, screenY))
            return false;
        CQN_VeskLibraryDrop drop;
        drop.entries = entries;
        return HandleLibraryDrop(&drop, 0, 0);
    };
    host.resetTools = [this] {
        if (canvas_ != nullptr)
            canvas_->FinishToolEdit();
    };
    host.fonts = WorkspaceFontSet();
    host.fontPackageReader = [] { return GetProcessFontPackageReader(); };
    host.applyFont = [this](const FontRecord& font, int row) {
        if (CQN_VeskPanelHost* panels = GetPanelHost())
            // The side bar shows the font at once; the row is marked already.
            panels->SelectFont(&font, row, CQN_VeskPanelHost::kSelectFontUndo | 0x4);
    };
    host.loadFont = [this] { (void)LoadFontFile(); };
    host.pruneIndex = [this](LibrarySource source) {
        switch (source) {
        case LibrarySource::Designs:
            (void)PruneLibraryIndex(LibraryIndexBits::DesignsSecond | LibraryIndexBits::Designs);
            break;
        case LibrarySource::Projects:
            (void)PruneProjectIndex();
            break;
        case LibrarySource::Fonts: // the font view empties its index and reads it anew
        case LibrarySource::Patterns:
            break;
        }
    };
    host.placeCharacter = [this](const FontRecord& font, char16_t character) {
        if (GetCurrentPage() == nullptr)
            return;
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        GlyphBuildParams params;
        params.character = character;
        params.font = const_cast<FontRecord*>(&font); // the glyph reads the font's outline
        params.packageReader = GetProcessFontPackageReader(); // as the grid drew it
        if (!glyph->InitFromChar(params))
            return;
        auto text = std::make_unique<CQN_VeskObjectGroupText>();
        (void)text->TypeGlyph(std::move(glyph), nullptr);
        (void)AddObject(std::move(text), AddAtPlacementPoint);
    };
    auto browser =
        std::make_unique<CQN_VeskMyLibraryDialog>(library.Designs(), library.Projects(), std::move(host));
    RegisterLibraryBrowserTemplates();
    if (!browser->CreateModelessWindow(CQN_VeskMyLibraryDialog::kTemplate, this,
                                       CQN_VeskMyLibraryDialog::kDialogId))
        return false;
    libraryBrowser_ = std::move(browser);
    // Without a saved place the window waits for the workspace's placement,
    // so that it first shows where that puts it.
    const CQN_VeskAppOptions& options = GetAppOptions();
    const CQN_WindowRect& saved = options.lstwnd_shape;
    if (saved.right > saved.left && saved.bottom > saved.top)
        PlaceLibraryBrowser(saved, options.lstwnd_shape_sh);
    return true;
}

bool CQN_VeskWorkspaceUI::IsLibraryBrowserVisible() const
{
    return libraryBrowser_ != nullptr && BrowserOf(libraryBrowser_.get())->IsBrowserVisible();
}

void CQN_VeskWorkspaceUI::ToggleLibraryBrowser()
{
    if (libraryBrowser_ != nullptr)
        (void)BrowserOf(libraryBrowser_.get())->ShowBrowser(!IsLibraryBrowserVisible());
}

void CQN_VeskWorkspaceUI::SetLibraryVisible(bool shown)
{
    if (libraryBrowser_ == nullptr)
        return;
    // Behind the welcome screen the choice waits until the screen goes.
    if (floatingHidden_)
        floatingShown_.library = shown;
    else
        (void)BrowserOf(libraryBrowser_.get())->ShowBrowser(shown);
}

void CQN_VeskWorkspaceUI::PlaceLibraryBrowser(const CQN_WindowRect& r, bool shown)
{
    if (libraryBrowser_ == nullptr)
        return;
    if (r.right > r.left && r.bottom > r.top) {
        CQN_IntRect rect{r.left, r.top, r.right, r.bottom};
        (void)libraryBrowser_->MoveToRectOnScreen(rect, kMoveOntoScreen);
        // The window may be larger than the place asks (its smallest size):
        // it moves up or aside to stay on the work area, frame included.
        CQN_IntRect placed;
        CQN_ScreenRect work;
        const CQN_WindowFrame frame = libraryBrowser_->GetWindowFrame();
        if (libraryBrowser_->GetRestoredWindowRect(placed) && GetMonitorWorkArea(work, this) &&
            work.Width() > frame.left + frame.right && work.Height() > frame.top + frame.bottom) {
            CQN_IntRect fitted =
                FitRectIntoWorkArea(placed, {work.left + frame.left, work.top + frame.top,
                                             work.right - frame.right, work.bottom - frame.bottom});
            if (!(fitted == placed))
                (void)libraryBrowser_->MoveToRectOnScreen(fitted, 0);
        }
    }
    SetLibraryVisible(shown);
}

void CQN_VeskWorkspaceUI::StoreLibraryBrowserPlacement()
{
    if (libraryBrowser_ == nullptr)
        return;
    CQN_VeskAppOptions& options = GetAppOptions();
    // Behind the welcome screen the window counts as it was before it.
    options.lstwnd_shape_sh = floatingHidden_ ? floatingShown_.library : IsLibraryBrowserVisible();
    CQN_IntRect rect;
    if (libraryBrowser_->GetRestoredWindowRect(rect) && rect.Width() > 0 && rect.Height() > 0)
        options.lstwnd_shape = {rect.left, rect.top, rect.right, rect.bottom};
}

void CQN_VeskWorkspaceUI::RefreshLibraryBrowserShops()
{
    if (libraryBrowser_ != nullptr)
        if (CQN_VeskMyLibraryViewUI* designs = BrowserOf(libraryBrowser_.get())->GetDesignView())
            designs->RefreshAfterShopDownload();
}
