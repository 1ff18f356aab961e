#pragma once
/// The Layers section of the properties side bar: the layers panel's header
/// and list, the list's scroll bar, the add-folder and delete buttons and the
/// menu button of the layers menu. It is the list's host (the scroll bar is
/// the first row in view) and carries the layer commands of CQN_VeskLayersUI.
/// The properties container owns it (handed over with SetLayersSection).

#include "panels/bars/MenuButton.h"
#include "panels/layers/LayersList.h"
#include "panels/layers/LayersUI.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/controls/Scrolling.h"

/// The small drawn icon buttons of the section: add a layer folder, delete
/// the selected layers (a third kind, a new layer, is never shown).
class CQN_VeskLayersButton : public CQN_ControlDrawn
{
public:
    enum class Kind : int { NewLayer = 0, AddFolder = 1, Delete = 2 };
    explicit CQN_VeskLayersButton(Kind kind) : kind_(kind) {}

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    /// The button's command comes on the release over it, as a push
    /// button's does; a release elsewhere drops the press.
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseLeave() override;
    [[nodiscard]] int IconOf() const;

private:
    Kind kind_;
    bool hovered_ = false;
    bool pressed_ = false;
};

class CQN_VeskPropertiesSectionUI4Layers : public CQN_VeskPropertiesSectionUI4, public CQN_VeskLayersUI
{
public:
    /// The section is never wider than this, in pixels.
    static constexpr int kMaximumWidth = 400;
    enum Item : int { Header = 1166, List = 1080, Scroll = 1681, AddFolderButton = 1083, DeleteButton = 1081,
                      Menu = 1084 };

    explicit CQN_VeskPropertiesSectionUI4Layers(CQN_VeskPropertiesUI4& owner);
    ~CQN_VeskPropertiesSectionUI4Layers() override;
    [[nodiscard]] static Layout Template();

    bool BuildControls() override;
    bool RefreshControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnSize(int width, int height) override;
    void UpdateLayout() override;

    CQN_VeskControlLayersUI* GetLayerList() override { return &list; }
    int GetScrollPosition() const override;
    void SetScrollPosition(int row) override;
    void UpdateScrollRange() override;
    void Refresh() override;
    /// The list follows the scroll bar.
    void SyncScrollView();

    CQN_VeskControlLayerHeader header;
    CQN_VeskControlLayers list;
    CQN_ControlScrollBar scrollBar;
    CQN_VeskLayersButton addFolder{CQN_VeskLayersButton::Kind::AddFolder};
    CQN_VeskLayersButton remove{CQN_VeskLayersButton::Kind::Delete};
    CQN_VeskMenuButton menuButton;
};
