#pragma once
/// The "Tiles" tab of the cut settings: a design larger than the material is
/// cut in tiles, the rectangles of the current page's tile layout. The pane
/// turns tiled cutting on or off and shows the tiles in a list
/// (CQN_VeskControlCutTiles, rows of 80 pixels with a thumbnail and the
/// tile's size) and over the page (CQN_VeskControlCutTilePreview), where a
/// click includes or leaves out a tile; dragging a row changes the cut order.
///
/// The cut settings dialog builds the pane and, in this program, takes its
/// tab away again before it shows (see the dialog); the pane owns its list
/// and preview, which borrow the page's tile layout.

#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/panes/CutListSupport.h"
#include "foundation/draw/DrawingContext.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Scrolling.h"
#include "ui/preview/PreviewObjects.h"

#include <functional>

class CQN_VeskPage;
class CQN_VeskTileLayout;
struct CQN_VeskTile;

/// The first tile whose rectangle holds the point, bounds included; -1 for none.
[[nodiscard]] int TileAt(const CQN_VeskTileLayout& layout, int x, int y);
/// "%.2f x %.2f inch" of the tile's width and height.
[[nodiscard]] CQN_WideString TileSizeText(const CQN_VeskTile& tile);

class CQN_VeskControlCutTiles : public CQN_ControlScrollViewContent
{
public:
    static constexpr int kRowHeight = 80;

    void GetContentSize(int& width, int& height) const override;
    void ScrollTo(int x, int y) override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool Enable(bool enable) override
    {
        clickEnabled_ = enable;
        return true;
    }

    /// Shows the page's tiles from the first; no tile is selected.
    void SetPage(CQN_VeskPage* page);
    /// The selected tile, which keeps the selection wherever a drag moves
    /// it; null for none. Only ever compared with the layout's tiles.
    [[nodiscard]] const CQN_VeskTile* GetSelectedTile() const { return selected_; }
    void Repaint() { Invalidate(); }

    /// A tile's enabled flag or the selection changed.
    std::function<void()> onTilesChanged;

private:
    [[nodiscard]] CQN_VeskTileLayout* Layout() const;

    CQN_VeskPage* page_ = nullptr;
    const CQN_VeskTile* selected_ = nullptr;
    int firstRow_ = 0;
    bool clickEnabled_ = true;
    CQN_VeskCutRowDrag drag_;
};

class CQN_VeskControlCutTilePreview : public CQN_ControlDrawn
{
public:
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;

    void SetPage(CQN_VeskPage* page)
    {
        page_ = page;
        selected_ = nullptr;
    }
    /// The tile list's selection, outlined in green while it is one of the
    /// layout's tiles.
    void SetSelectedTile(const CQN_VeskTile* tile) { selected_ = tile; }
    /// Fired on every click with the tile hit, or -1.
    std::function<void(int)> tileClicked;
    /// The internal-unit point of a control pixel for a control of that size.
    void ToUnits(int x, int y, int width, int height, int& ux, int& uy);

private:
    /// Fits the tiles (the design without them) into the control, a 5 %
    /// border left on every side.
    const PreviewFit& Fit(int width, int height);

    PreviewObjectList list_;
    CQN_VeskPage* page_ = nullptr;
    const CQN_VeskTile* selected_ = nullptr;
    int width_ = 200, height_ = 200;
};

class CQN_VeskCutSettings2Pane_Tiles : public CQN_VeskCutSettingsPane
{
public:
    static constexpr int kTemplate = 649;
    enum Item : int { CutTiles = 1869, CheckAll = 1870, List = 1871, Bar = 1879, Preview = 1872, EditTiles = 1873 };

    explicit CQN_VeskCutSettings2Pane_Tiles(CQN_VeskCutSettings2Dialog& owner);

    [[nodiscard]] static Layout Template();
    [[nodiscard]] CutSettingsPaneKind GetPaneKind() const override { return CutSettingsPaneKind::Tiles; }
    [[nodiscard]] int GetPaneTemplate() const override { return kTemplate; }
    [[nodiscard]] int GetPaneDialogNumber() const override { return kTemplate; }
    void UpdatePane() override { UpdateControls(); }
    [[nodiscard]] bool SavePane() override { return SaveControls(); }

    bool OnInitDialog() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    /// The wheel over the pane or its list moves the bar one row and the
    /// list with it; the wheel message goes on.
    bool OnMouseWheel(int delta, int x, int y) override;

private:
    [[nodiscard]] CQN_VeskPage* Page() const;
    void ShowTileControls(bool shown);

    CQN_ControlCheckBox cutTiles_, checkAll_;
    CQN_ControlButton editTiles_;
    CQN_ControlScrollBar bar_;
    CQN_ControlScrollView view_;
    CQN_VeskControlCutTiles list_;
    CQN_VeskControlCutTilePreview preview_;
};
