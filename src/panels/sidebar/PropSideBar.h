#pragma once
/// CQN_VeskPropSideBarUI is the strip of section icons along the right edge
/// of the main window. It organises the seven sections in groups of the
/// properties view: clicking an icon shows that section in its group,
/// double-clicking splits a group at that entry or merges two groups at a
/// band, dragging a band resizes the groups; any section can float in its
/// own window. The layout (groups, heights, floating flags and window
/// rectangles) is saved to and restored from a workspace layout.
///
/// The main window owns the strip for its whole life; the strip owns the
/// entries and the group lists (the docked one and one floating list per
/// section) and borrows the sections and the properties view.
///
/// Strip geometry: the rows of a group start at its top + 22; each row is
/// 32 pixels high with a gap of 10; the last 8 pixels of a group are its
/// band.

#include <array>
#include <memory>

#include "panels/sidebar/SideBarGroups.h"
#include "ui/controls/DrawnControl.h"

class CQN_VeskWorkspaceLayout;
class CQN_VeskPanelHost;

class CQN_VeskPropSideBarUI : public CQN_ControlDrawn
{
public:
    /// The least height at which the Advanced layout shows every icon row of
    /// its two groups: on a lower screen the window scrolls the strip.
    static constexpr int kLeastHeight =
        2 * CQN_VeskPropSideBarGroup::kEmptyMinimum + 7 * CQN_VeskPropSideBarGroup::kRowPitch;

    /// Builds the seven entries and the lists; no windows yet.
    explicit CQN_VeskPropSideBarUI(CQN_VeskPanelHost& host);
    ~CQN_VeskPropSideBarUI() override;

    /// After the sections' windows exist and the properties view is
    /// attached: the docked group with all seven entries, one floating
    /// group per entry, the first entries shown.
    void Build(CQN_VeskPropertiesParentView* dockedView);

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnDoubleClick(int x, int y, unsigned keys) override;
    bool OnMouseLeave() override;
    bool OnResize(int width, int height) override;

    /// The entry of that kind (3 to 8; anything else is Document) comes
    /// forward in its docked group.
    void SelectEntryByKind(SideBarKind kind);
    void ShowTextEntry(bool show);
    /// With true brings Document forward (also over Position and size in a
    /// shared group); with false brings Position and size forward over
    /// Document.
    void ShowDocumentOrPosition(bool show);
    /// Document shows its notes picture while the document has notes.
    void UpdateNotesEntry();
    /// The strip's new client height.
    void OnStripResized(int height);
    /// Window > Workspace > Basic: one group of all sections.
    void ApplyBasicLayout();
    /// Window > Workspace > Advanced: Document to Text above Layers and Hints.
    void ApplyAdvancedLayout();
    void SavePlacement(CQN_VeskWorkspaceLayout& layout) const;
    void RestorePlacement(const CQN_VeskWorkspaceLayout* layout);
    /// A band (or group split bar) drag: start and update.
    void BeginDrag(int y, CQN_VeskPropSideBarGroup& group);
    void DragResizeGroup(int y, CQN_VeskPropSideBarGroup& group);
    /// Ends a drag begun by BeginDrag (the button came up).
    void EndDrag();
    /// Properties view invalidated, strip redrawn: after every change of
    /// groups or current entries.
    void Repaint();
    bool Redraw();

    [[nodiscard]] CQN_VeskPropSideBarUI_Entry& Entry(SideBarKind kind);
    [[nodiscard]] const CQN_VeskPropSideBarUI_Entry& Entry(SideBarKind kind) const;
    [[nodiscard]] CQN_VeskPropSideBarGroupList& Docked() { return docked_; }
    [[nodiscard]] const CQN_VeskPropSideBarGroupList& Docked() const { return docked_; }
    /// The floating list of an entry kind.
    [[nodiscard]] CQN_VeskPropSideBarGroupList& Floating(SideBarKind kind);
    [[nodiscard]] CQN_VeskPanelHost& Host() const { return host_; }
    [[nodiscard]] int StripHeight() const { return stripHeight_; }
    void SetStripHeight(int height) { stripHeight_ = height; }
    /// The width the properties view needs to show the widest section whole
    /// beside its scroll bar, in the current font (0 before the sections'
    /// windows exist).
    [[nodiscard]] int ContentWidth() const;
    /// The main window's properties view.
    [[nodiscard]] CQN_VeskPropertiesParentView* DockedView() const { return docked_.HostView(); }
    [[nodiscard]] bool IsDragging() const { return dragging_; }

    /// Strip width and the colours of the strip.
    static constexpr int kStripWidth = 40;

private:
    void ApplyLayout(bool advanced);
    /// The height the bottom group is given when the strip is too short
    /// for every group's natural height.
    [[nodiscard]] int LastGroupShare() const;
    /// Shrinks the group above the bottom one (not below its minimum)
    /// until the bottom group has its share.
    void KeepLastGroupInSight();
    /// The groups above the bottom one at their minimum and the bottom one
    /// at its least height.
    [[nodiscard]] int LeastViewHeight() const;
    /// The docked view is never lower than that: on a lower screen the
    /// window scrolls the view and the strip together, so that no section
    /// that fills its pane is squeezed into itself.
    void KeepViewTallEnough();
    void DrawIcon(CQN_DrawingContext& context, SideBarKind kind, int imageIndex, int x, int y, bool highlighted) const;

    CQN_VeskPanelHost& host_;
    std::array<std::unique_ptr<CQN_VeskPropSideBarUI_Entry>, kSectionKindCount> entries_;
    CQN_VeskPropSideBarGroupList docked_;
    std::array<std::unique_ptr<CQN_VeskPropSideBarGroupList>, kSectionKindCount> floating_;
    int stripHeight_ = 600;
    int dragStartY_ = 0;
    int dragStartHeight_ = 0;
    bool dragging_ = false;
    CQN_VeskPropSideBarGroup* dragGroup_ = nullptr;
    bool hoverBand_ = false;
};
