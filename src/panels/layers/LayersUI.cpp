// The layer commands and the layers menu.
#include "panels/layers/LayersUI.h"

#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoItems.h"
#include "model/group/ObjectGroupFolder.h"
#include "panels/PanelHost.h"
#include "panels/bars/BarsText.h"
#include "panels/bars/PanelUndoStep.h"
#include "panels/layers/LayersList.h"

namespace {

// The arrange commands of the Object menu that the layer menu's
// Raise, Lower, To Top and To Bottom run.
constexpr int kBringForward = 32973;
constexpr int kSendBackward = 32971;
constexpr int kBringToFront = 32969;
constexpr int kSendToBack = 32972;

// Visits the object itself, then its children in order, each with its whole subtree. The visitor
// must not add or remove children, because the loop is walking the child list meanwhile.
void ForTree(CQN_VeskObject& object, const std::function<void(CQN_VeskObject&)>& visit)
{
    visit(object);
    for (const auto& child : object.Children())
        ForTree(*child, visit);
}

/// How many objects the selection stands for in the menu: a selected folder
/// counts what it holds.
int CountSelected(const CQN_VeskSelection& selection)
{
    // A selected shape beside a folder that holds two shapes and a subfolder with three leaves
    // gives 1 + 2 + 3 = 6. A group is not of kind Layer and counts as one, whatever it holds; a
    // folder without children adds nothing.
    int count = 0;
    for (CQN_VeskObject* object : selection.Objects()) {
        if (object->GetKind() != ObjectKind::Layer) {
            ++count;
            continue;
        }
        for (const auto& child : object->Children())
            count += child->GetKind() == ObjectKind::Layer ? child->CountLeafChildren() : 1;
    }
    return count;
}

} // namespace

std::vector<CQN_MenuItemSpec> LayersMenuTemplate()
{
    using C = LayerCommand;
    // The item ids are the enum's own values, so a chosen command reaches the switch in
    // DispatchCommand through a plain cast.
    auto item = [](C command, const char* text) { return MenuItem(static_cast<int>(command), text); };
    return {SubMenu("Layers", {
                                  item(C::AddLayerFolder, "Add Layer Folder"),
                                  item(C::DuplicateLayers, "Duplicate Current Layer"),
                                  item(C::DeleteCurrentLayer, "Delete Current Layer"),
                                  MenuSeparator(),
                                  item(C::RaiseLayer, "Raise Layer"),
                                  item(C::LowerLayer, "Lower Layer"),
                                  item(C::LayerToTop, "Layer to Top"),
                                  item(C::LayerToBottom, "Layer to Bottom"),
                                  MenuSeparator(),
                                  item(C::ShowAll, "Show All Layers"),
                                  item(C::HideAll, "Hide All Layers"),
                                  item(C::ToggleAllVisible, "Toggle All Layers (Show/Hide)"),
                                  MenuSeparator(),
                                  item(C::LockAll, "Lock All Layers"),
                                  item(C::UnlockAll, "Unlock All Layers"),
                                  item(C::ToggleAllLocked, "Toggle All Layers (Lock/Unlock)"),
                                  MenuSeparator(),
                                  item(C::ExpandAll, "Expand All Layer Folders"),
                                  item(C::CollapseAll, "Collapse All Layer Folders"),
                                  item(C::ExpandSelected, "Expand Current Layer Subfolders"),
                                  item(C::CollapseSelected, "Collapse Current Layer Subfolders"),
                                  MenuSeparator(),
                                  item(C::RemoveEmptyLayers, "Remove Empty Layers"),
                                  item(C::LayerProperties, "Layer Properties..."),
                              })};
}

CQN_VeskLayersUI::CQN_VeskLayersUI(CQN_VeskPanelHost& host) : host_(host)
{
    // Registered before the load, which asks for the template by this number.
    GetMenuTemplates().Register(kLayersMenu, &LayersMenuTemplate);
    menu_.LoadFromResource(kLayersMenu);
}

CQN_VeskLayersUI::~CQN_VeskLayersUI() = default;

// The commands below end in this virtual call. Without a list there is nothing to mark, hence the
// null check; with one, the rows go stale before the range is computed, since the range depends on
// their count.
void CQN_VeskLayersUI::Refresh()
{
    if (CQN_VeskControlLayersUI* list = GetLayerList())
        list->InvalidateRows();
    UpdateScrollRange();
}

bool CQN_VeskLayersUI::DispatchCommand(int command)
{
    using C = LayerCommand;
    // The enum has int as its fixed underlying type, so the cast is valid for any id, and one that
    // matches no case falls through to false. True means the id belongs here, even if the command
    // then found no page and did nothing.
    switch (static_cast<C>(command)) {
    case C::AddLayerFolder: AddLayerFolder(); return true;
    case C::DuplicateLayers: DuplicateLayers(); return true;
    case C::DeleteCurrentLayer: DeleteCurrentLayer(); return true;
    // The four arrange ids are not LayerCommand values. If the main window offers one to
    // DispatchCommand again, the answer is false and the call does not go round in a circle.
    case C::RaiseLayer: host_.RunCommand(kBringForward); return true;
    case C::LowerLayer: host_.RunCommand(kSendBackward); return true;
    case C::LayerToTop: host_.RunCommand(kBringToFront); return true;
    case C::LayerToBottom: host_.RunCommand(kSendToBack); return true;
    case C::ShowAll: SetAllVisible(true); return true;
    case C::HideAll: SetAllVisible(false); return true;
    case C::ToggleAllVisible: ToggleAllVisible(); return true;
    case C::LockAll: SetAllLocked(true); return true;
    case C::UnlockAll: SetAllLocked(false); return true;
    case C::ToggleAllLocked: ToggleAllLocked(); return true;
    case C::ExpandAll: SetAllExpanded(true); return true;
    case C::CollapseAll: SetAllExpanded(false); return true;
    case C::ExpandSelected: SetSelectedExpanded(true); return true;
    case C::CollapseSelected: SetSelectedExpanded(false); return true;
    case C::RemoveEmptyLayers: RemoveEmptyLayers(); return true;
    case C::LayerProperties: ShowLayerProperties(nullptr); return true;
    }
    return false;
}

bool CQN_VeskLayersUI::OnButtonCommand(int id)
{
    switch (id) {
    case DeleteLayer: host_.DeleteSelectedLayers(); return true;
    case NewLayer: return true;
    case AddFolder: AddLayerFolder(); return true;
    default: return false;
    }
}

void CQN_VeskLayersUI::RunCommand(unsigned long command)
{
    if (command == 0)
        return;
    // The layer commands are carried out here, the others by the main window.
    if (!DispatchCommand(static_cast<int>(command)))
        host_.RunCommand(static_cast<int>(command));
}

void CQN_VeskLayersUI::ShowLayerProperties(CQN_VeskObject* object)
{
    // A null object stands for the selected layers, so it needs a selection that is not empty. A
    // given object is passed on whatever is selected.
    const CQN_VeskSelection* selection = host_.GetSelection();
    if (object == nullptr && (selection == nullptr || selection->IsEmpty()))
        return;
    host_.ShowLayerProperties(object);
}

void CQN_VeskLayersUI::DeleteCurrentLayer()
{
    // The layers themselves go, whatever tool is current: a Delete key would
    // remove a character or a node in the text and node tools.
    host_.DeleteSelectedLayers();
}

void CQN_VeskLayersUI::AddLayerFolder()
{
    CQN_VeskPage* page = host_.GetCurrentPage();
    if (page == nullptr)
        return;
    CQN_VeskPanelUndoStep step(host_, BarsText(780, "Add layer folder"));
    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    folder->name = CQN_WideString("<Folder>");
    // Kept because the move below empties the owning pointer. It may be used only once AddObject
    // has succeeded, as the page then holds the folder.
    CQN_VeskObject* added = folder.get();
    // The order of the tests matters: the folder is added first, and only then can the step tell
    // whether anything changed. The undo item is attached before the commit, so that the committed
    // step contains it.
    if (page->AddObject(std::move(folder), AddIntoSelectedLayer) && step.Changed() && step.Action() != nullptr) {
        step.Action()->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddLayer>(*added));
        step.Commit();
    }
    Refresh();
}

void CQN_VeskLayersUI::DuplicateLayers()
{
    CQN_VeskPage* page = host_.GetCurrentPage();
    if (page == nullptr)
        return;
    CQN_VeskPanelUndoStep step(host_, BarsText(781, "Duplicate layer"));
    // A copy of the selection, so that the loop does not depend on the selection staying as it is
    // while duplicates are added to the page.
    const std::vector<CQN_VeskObject*> selected = page->GetSelection().Objects();
    for (CQN_VeskObject* object : selected)
        page->DuplicateObject(object, step.Action());
    Refresh();
    host_.RefreshCanvas(CanvasRepaint);
    step.Commit(true);
}

// The common end of the show, hide, lock and unlock commands, called once the page root has been
// changed. The selection is cleared before the host is told of it, so whoever reacts finds it
// already empty.
void CQN_VeskLayersUI::AfterVisibilityChange(bool clearSelection)
{
    CQN_VeskPage* page = host_.GetCurrentPage();
    if (clearSelection && page != nullptr) {
        page->GetSelection().Clear();
        host_.OnSelectionChanged(1);
    }
    // No undo step, but the document has changed.
    host_.MarkDocumentChanged();
    host_.RefreshCanvas(CanvasRepaint);
    Refresh();
}

void CQN_VeskLayersUI::SetAllVisible(bool show)
{
    CQN_VeskPage* page = host_.GetCurrentPage();
    if (page == nullptr || page->GetRoot() == nullptr)
        return;
    page->GetRoot()->SetVisible(show);
    // Hiding everything also drops the selection, so no hidden object stays selected; showing
    // keeps it.
    AfterVisibilityChange(!show);
}

void CQN_VeskLayersUI::ToggleAllVisible()
{
    CQN_VeskPage* page = host_.GetCurrentPage();
    if (page == nullptr || page->GetRoot() == nullptr)
        return;
    page->GetRoot()->ToggleVisible();
    // The result of a toggle is not looked at here, so the selection is cleared whichever way it
    // went.
    AfterVisibilityChange(true);
}

void CQN_VeskLayersUI::SetAllLocked(bool lock)
{
    CQN_VeskPage* page = host_.GetCurrentPage();
    if (page == nullptr || page->GetRoot() == nullptr)
        return;
    page->GetRoot()->SetLocked(lock);
    // Locking leaves the selection as it is (a locked object may be selected
    // through its name in the list); unlocking clears it.
    AfterVisibilityChange(!lock);
}

void CQN_VeskLayersUI::ToggleAllLocked()
{
    CQN_VeskPage* page = host_.GetCurrentPage();
    if (page == nullptr || page->GetRoot() == nullptr)
        return;
    page->GetRoot()->ToggleLocked();
    // Unlike SetAllLocked, which keeps the selection when locking, a toggle clears it in both
    // directions.
    AfterVisibilityChange(true);
}

void CQN_VeskLayersUI::SetAllExpanded(bool expand)
{
    CQN_VeskPage* page = host_.GetCurrentPage();
    if (page == nullptr || page->GetRoot() == nullptr)
        return;
    // Expanding leaves a text at false, since the second condition fails for it; collapsing sets
    // false throughout. The root is included, as ForTree starts with it. This is a matter of the
    // list's view, so there is no undo step and the document is not marked changed.
    ForTree(*page->GetRoot(), [expand](CQN_VeskObject& o) { o.expanded = expand && o.GetKind() != ObjectKind::Text; });
    Refresh();
}

void CQN_VeskLayersUI::SetSelectedExpanded(bool expand)
{
    CQN_VeskPage* page = host_.GetCurrentPage();
    if (page == nullptr)
        return;
    // Each selected object is treated with all that lies below it, while the containers above it
    // keep their state. An object selected together with its container is visited twice, and the
    // second visit sets the same value.
    for (CQN_VeskObject* object : page->GetSelection().Objects())
        ForTree(*object, [expand](CQN_VeskObject& o) { o.expanded = expand && o.GetKind() != ObjectKind::Text; });
    Refresh();
}

void CQN_VeskLayersUI::RemoveEmptyLayers()
{
    CQN_VeskPage* page = host_.GetCurrentPage();
    if (page == nullptr || page->GetRoot() == nullptr)
        return;
    CQN_VeskPanelUndoStep step(host_, BarsText(9601, "Remove Empty Layers"));
    // The pointers are collected first because deleting changes the root's child list, which must
    // not happen while it is being walked. The loop relies on one call leaving the other top-level
    // objects alive.
    std::vector<CQN_VeskObject*> topLevel;
    for (const auto& child : page->GetRoot()->Children())
        topLevel.push_back(child.get());
    int removed = 0;
    for (CQN_VeskObject* object : topLevel)
        removed += page->DeleteEmptyContainers(object, EmptyLayers, step.Action());
    // The counts are summed over the top-level objects: 0, 2 and 1 make 3 and commit a single
    // step. If nothing was removed the step is not committed.
    if (removed > 0)
        step.Commit(true);
    Refresh();
    host_.RefreshCanvas(CanvasRepaint);
}

void CQN_VeskLayersUI::UpdateMenu()
{
    const CQN_VeskPage* page = host_.GetCurrentPage();
    // Without a page the count is 0, so both loops below grey their items.
    const int count = page != nullptr ? CountSelected(page->GetSelection()) : 0;
    using C = LayerCommand;
    // These commands work on the page as a whole and need no selection. The expand and collapse
    // items and Remove Empty Layers are not set here; their commands check for a page themselves.
    for (C command : {C::AddLayerFolder, C::ShowAll, C::HideAll, C::ToggleAllVisible, C::LockAll, C::UnlockAll,
                      C::ToggleAllLocked})
        menu_.EnableItem(static_cast<int>(command), false, page != nullptr);
    for (C command : {C::DeleteCurrentLayer, C::DuplicateLayers, C::RaiseLayer, C::LowerLayer, C::LayerToTop,
                      C::LayerToBottom, C::LayerProperties})
        menu_.EnableItem(static_cast<int>(command), false, count > 0);
}
