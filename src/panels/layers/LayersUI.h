#pragma once
/// The layer commands and the host of the layer list. CQN_VeskLayersUI adds
/// layer folders, duplicates, shows, hides, locks and unlocks, expands and
/// collapses, removes empty folders, decides which items of the layers menu
/// are enabled, and answers the list's scroll position. The main window's
/// dispatch sends the Layers menu commands here (DispatchCommand); the Layers
/// section derives from it and fills in the scroll bar and the list.
///
/// Edits that change the document are undo steps; hiding, showing, locking
/// and unlocking record none but make the document unsaved.

#include <memory>

#include "ui/core/Menu.h"

class CQN_VeskControlLayersUI;
class CQN_VeskObject;
class CQN_VeskPanelHost;

/// The commands of the layers menu (the main menu's Layers menu has them too).
enum class LayerCommand : int {
    AddLayerFolder = 32861, DuplicateLayers = 33059, DeleteCurrentLayer = 32860,
    RaiseLayer = 33106, LowerLayer = 33107, LayerToTop = 33108, LayerToBottom = 33109,
    ShowAll = 33110, HideAll = 33111, ToggleAllVisible = 33112,
    LockAll = 33113, UnlockAll = 33114, ToggleAllLocked = 33115,
    ExpandAll = 33701, CollapseAll = 33702, ExpandSelected = 33703, CollapseSelected = 33704,
    RemoveEmptyLayers = 33292, LayerProperties = 32940,
};

/// The layers menu (menu 259): its one popup "Layers" with the nineteen commands.
inline constexpr int kLayersMenu = 259;
std::vector<CQN_MenuItemSpec> LayersMenuTemplate();

class CQN_VeskLayersUI
{
public:
    /// The buttons of the section.
    enum Button : int { DeleteLayer = 1081, NewLayer = 1082, AddFolder = 1083 };

    explicit CQN_VeskLayersUI(CQN_VeskPanelHost& host);
    virtual ~CQN_VeskLayersUI();
    CQN_VeskLayersUI(const CQN_VeskLayersUI&) = delete;
    CQN_VeskLayersUI& operator=(const CQN_VeskLayersUI&) = delete;

    // --- the list's host ------------------------------------------------------
    [[nodiscard]] virtual CQN_VeskControlLayersUI* GetLayerList() { return nullptr; }
    /// The first row in view (the section's scroll bar).
    [[nodiscard]] virtual int GetScrollPosition() const { return 0; }
    virtual void SetScrollPosition(int /*row*/) {}
    /// The scroll bar's range from the list's height.
    virtual void UpdateScrollRange() {}
    /// The list is laid out and painted again (rows marked stale).
    virtual void Refresh();

    // --- commands -------------------------------------------------------------
    /// A layer command of the main window's dispatch; false for other ids.
    bool DispatchCommand(int command);
    /// The section's buttons: delete the selected layers, add a folder.
    bool OnButtonCommand(int id);
    /// A command chosen from the layers menu goes to the main window.
    void RunCommand(unsigned long command);
    void ShowLayerProperties(CQN_VeskObject* object);
    /// Deletes the selected layers (the step "Delete shape").
    void DeleteCurrentLayer();
    void AddLayerFolder();
    void DuplicateLayers();
    void SetAllVisible(bool show);
    void ToggleAllVisible();
    void SetAllLocked(bool lock);
    void ToggleAllLocked();
    void SetAllExpanded(bool expand);
    void SetSelectedExpanded(bool expand);
    void RemoveEmptyLayers();
    /// Greys the items of the layers menu that cannot run now.
    void UpdateMenu();

    /// The layers menu that the section's menu button shows.
    [[nodiscard]] CQN_Menu& Menu() { return menu_; }
    [[nodiscard]] CQN_VeskPanelHost& Host() const { return host_; }

private:
    void AfterVisibilityChange(bool clearSelection);

    CQN_VeskPanelHost& host_;
    CQN_Menu menu_;
};
