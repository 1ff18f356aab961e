/*
 * Builds the Layers section's controls and ties them to the row list and the layer commands. A
 * button sends its click through the parent dialog to OnCommand, which hands it to the command
 * code, while menu choices go straight to RunCommand. The scroll position lives in the scroll bar,
 * counted in rows, so scrolling needs no more than a repaint. When the rows or the height change,
 * the range is worked out again before the list is repainted.
 */
#include "panels/layers/LayersSection.h"

#include "foundation/draw/DrawingContext.h"
#include "panels/PanelHost.h"
#include "ui/core/DialogTemplates.h"

// --- the icon buttons ------------------------------------------------------------------

int CQN_VeskLayersButton::IconOf() const
{
    switch (kind_) {
    case Kind::NewLayer: return 276;
    case Kind::AddFolder: return 304;
    case Kind::Delete: return 278;
    }
    return 0;
}

void CQN_VeskLayersButton::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.Clear(ThemeBaseColor());
    const double size = std::min(24, std::min(width, height));
    // In a button of 26 by 24 the square is 24 wide at (1, 0) and the icon, two thirds of it, 16
    // wide at (5, 4).
    const double x = (width - size) / 2, y = (height - size) / 2;
    if (hovered_ && IsEnabled())
        DrawIcon(context, 270, x, y, size);
    DrawIcon(context, IconOf(), x + size / 6, y + size / 6, size * 2 / 3, !IsEnabled());
}

bool CQN_VeskLayersButton::OnMouseDown(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    // A press on a disabled button is not remembered, so enabling it before the release gives no
    // click.
    pressed_ = IsEnabled();
    return true;
}

bool CQN_VeskLayersButton::OnMouseUp(int x, int y, unsigned /*keys*/)
{
    const bool over = x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight();
    const bool click = pressed_ && over && IsEnabled();
    // Cleared before the command goes out, so its handler finds the press already finished.
    pressed_ = false;
    if (CQN_Dialog* dialog = GetParentDialog(); dialog != nullptr && click)
        dialog->DispatchCommand(GetItemId(), {CommandCode::Clicked, this});
    return true;
}

bool CQN_VeskLayersButton::OnMouseMove(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    if (!hovered_) {
        hovered_ = true;
        Invalidate();
    }
    return false;
}

bool CQN_VeskLayersButton::OnMouseLeave()
{
    hovered_ = false;
    Invalidate();
    return true;
}

// --- the section ------------------------------------------------------------------------

CQN_VeskPropertiesSectionUI4Layers::CQN_VeskPropertiesSectionUI4Layers(CQN_VeskPropertiesUI4& owner)
    : CQN_VeskPropertiesSectionUI4(owner, kLayersSectionInfo), CQN_VeskLayersUI(owner.Host()),
      list(owner.Host(), *this)
{
    GetDialogTemplates().Register(kLayersSectionInfo.templateNumber, &Template);
}

CQN_VeskPropertiesSectionUI4Layers::~CQN_VeskPropertiesSectionUI4Layers() = default;

Layout CQN_VeskPropertiesSectionUI4Layers::Template()
{
    return Column({
        Row({Canvas(Header, "layer-header").MinSize(180, 22).Grow(1).Name("Layer columns"),
             Canvas(Menu, "menu-button").MinSize(28, 22).Fixed().Tip("Layers menu")}),
        Row({Canvas(List, "layers").MinSize(160, 64).Grow(1).Name("Layers"), ScrollBar(Scroll).Vertical()}).Grow(1),
        Row({Canvas(AddFolderButton, "layers-button").MinSize(26, 24).Fixed().Tip("Add layer folder"),
             Canvas(DeleteButton, "layers-button").MinSize(26, 24).Fixed().Tip("Delete layer"), Stretch()}),
    })
        .Resizable();
}

bool CQN_VeskPropertiesSectionUI4Layers::BuildControls()
{
    // The rows and the drop marker between them are drawn 400 pixels wide.
    SetMaximumWidth(kMaximumWidth);
    Bind(list, List);
    Bind(scrollBar, Scroll);
    list.SetHost(nullptr);
    scrollBar.SetRangeMax(0);
    scrollBar.lineStep = 1;
    // The bar counts rows: a page is the rows its length shows.
    scrollBar.pageDivisor = LayerRowGeometry::kRowHeight;
    scrollBar.positionEvent.Connect([this](long) { SyncScrollView(); });
    Bind(header, Header);
    Bind(remove, DeleteButton);
    Bind(addFolder, AddFolderButton);
    if (Bind(menuButton, Menu)) {
        // The enabled items depend on the page and its selection, so they are worked out again
        // just before the menu opens.
        menuButton.preOpenHook = [this](CQN_VeskMenuButton*, void*) {
            UpdateMenu();
            return false;
        };
        menuButton.commandEvent.Connect([this](unsigned long command) { RunCommand(command); });
    }
    return true;
}

bool CQN_VeskPropertiesSectionUI4Layers::RefreshControls()
{
    menuButton.menu = &CQN_VeskLayersUI::Menu();
    // The menu's top level holds only the "Layers" popup; the commands are inside it.
    menuButton.useFirstSubmenu = true;
    UpdateMenu();
    return true;
}

bool CQN_VeskPropertiesSectionUI4Layers::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    // DeleteButton (1081) and AddFolderButton (1083) have the same values as DeleteLayer and
    // AddFolder there, so the id passes on unchanged.
    return OnButtonCommand(id);
}

bool CQN_VeskPropertiesSectionUI4Layers::OnSize(int /*width*/, int /*height*/)
{
    UpdateScrollRange();
    list.Invalidate();
    return false;
}

void CQN_VeskPropertiesSectionUI4Layers::UpdateLayout()
{
    UpdateScrollRange();
    list.Invalidate();
}

int CQN_VeskPropertiesSectionUI4Layers::GetScrollPosition() const
{
    return scrollBar.IsBound() ? scrollBar.GetPosition() : 0;
}

void CQN_VeskPropertiesSectionUI4Layers::SetScrollPosition(int row) { scrollBar.SetPosition(row); }

void CQN_VeskPropertiesSectionUI4Layers::UpdateScrollRange()
{
    // Of 20 rows, a list 320 pixels high shows 10 and leaves 10 to scroll; a negative result is
    // held at 0.
    scrollBar.SetRangeMax(std::max(0, list.GetScrollRange(list.GetHeight(), true)));
}

void CQN_VeskPropertiesSectionUI4Layers::Refresh()
{
    // The rows must be marked stale first, or the range would be taken from the old row count.
    list.InvalidateRows();
    UpdateScrollRange();
    list.Invalidate();
}

void CQN_VeskPropertiesSectionUI4Layers::SyncScrollView() { list.Invalidate(); }
