#pragma once
/// The entries, groups and group lists of the properties side bar.
///
/// An entry (CQN_VeskPropSideBarUI_Entry) stands for one section: its icon
/// row in the strip, its state (docked or floating) and the group that shows
/// it. A group (CQN_VeskPropSideBarGroup) is a band of a properties view: a
/// 22-pixel title header that the view paints, a container that shows the
/// group's current section, a scroll bar at the container's right and an
/// 8-pixel split bar along its bottom; its icon rows appear at the same
/// height in the strip. A group list (CQN_VeskPropSideBarGroupList) stacks
/// groups from the top of its view: the docked list lives in the main
/// window's properties view, each section has a floating list of one group
/// in its floating window.
///
/// Lengths are pixels. Invariant after every public operation of a list:
/// the first group's top is 0 and each further group starts where the one
/// above ends. The list owns its groups; groups and lists borrow entries,
/// which the side bar owns. Without a host view a group has no windows and
/// its layout moves nothing, so the height rules work without a display.

#include <memory>
#include <vector>

#include "panels/sidebar/PropertiesSection.h"
#include "ui/controls/Bars.h"
#include "ui/controls/Scrolling.h"

class CQN_VeskPropSideBarGroup;
class CQN_VeskPropSideBarGroupList;
class CQN_VeskPropertiesParentView;

/// Flags of CQN_VeskPropSideBarGroup::Select.
enum SelectFlag : unsigned {
    SelectUserClick = 0x1, ///< the user clicked the entry's icon
    SelectDockFloat = 0x2, ///< a dock or float transition
    SelectBringForward = 0x4,
    SelectScrollToTop = 0x8,
};

class CQN_VeskPropSideBarUI_Entry
{
public:
    CQN_VeskPropSideBarUI_Entry(SideBarKind kind, CQN_VeskPropSideBarUI* sideBar);
    ~CQN_VeskPropSideBarUI_Entry();
    CQN_VeskPropSideBarUI_Entry(const CQN_VeskPropSideBarUI_Entry&) = delete;
    CQN_VeskPropSideBarUI_Entry& operator=(const CQN_VeskPropSideBarUI_Entry&) = delete;

    /// Stores the section and creates its floating window, owned by the
    /// main window; Layers and Hints fill their pane instead of scrolling.
    void SetSection(CQN_VeskPropertiesSectionUI4* section, CQN_Dialog* mainWindow);
    void SetHighlighted(bool highlighted) { highlighted_ = highlighted; }
    /// 0 docks the entry, 1 floats it in its own window; then repaints.
    void SetState(int state);
    /// Shows the section in the group's container.
    void AttachToGroup(CQN_VeskPropSideBarGroup& group);
    /// Hides the section and parks it outside any window.
    void Detach();
    /// Scrollable entries: the group's scroll range follows the section's
    /// height against the container's.
    void UpdateScrollRange();

    [[nodiscard]] SideBarKind Kind() const { return kind_; }
    [[nodiscard]] int State() const { return state_; }
    [[nodiscard]] bool IsHighlighted() const { return highlighted_; }
    [[nodiscard]] bool IsScrollable() const { return scrollable_; }
    [[nodiscard]] CQN_VeskPropertiesSectionUI4* Section() const { return section_; }
    [[nodiscard]] CQN_VeskPropertiesSectionWindow4* FloatingWindow() const;
    /// The picture shown: 0 the entry's icon, 1 its second picture (the
    /// Document entry while the document has project notes).
    [[nodiscard]] int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index) { imageIndex_ = index; }

    CQN_VeskPropSideBarGroup* dockedGroup = nullptr;
    CQN_VeskPropSideBarGroup* floatingGroup = nullptr;

private:
    SideBarKind kind_;
    CQN_VeskPropSideBarUI* sideBar_;
    int state_ = 0;
    bool highlighted_ = false;
    bool scrollable_ = true;
    int imageIndex_ = 0;
    CQN_VeskPropertiesSectionUI4* section_ = nullptr;
};

/// The split bar along a group's bottom: dragging it resizes the group.
class CQN_VeskControlPropertiesGroupSplitBar : public CQN_ControlSplitBar
{
public:
    explicit CQN_VeskControlPropertiesGroupSplitBar(CQN_VeskPropSideBarGroup& group)
        : CQN_ControlSplitBar(0), group_(group)
    {
    }
    bool OnPress(int x, int y) override;
    bool OnRelease() override;
    void OnDrag(int x, int y, unsigned keys) override;

private:
    CQN_VeskPropSideBarGroup& group_;
};

class CQN_VeskPropSideBarGroup
{
public:
    static constexpr int kBandHeight = 8;
    static constexpr int kHeaderHeight = 22;
    static constexpr int kRowGap = 10;
    static constexpr int kRowHeight = 32;
    static constexpr int kRowPitch = kRowGap + kRowHeight;
    static constexpr int kEmptyMinimum = kBandHeight + kHeaderHeight;
    static constexpr int kScrollBarWidth = 20;

    explicit CQN_VeskPropSideBarGroup(CQN_VeskPropSideBarGroupList& list);
    ~CQN_VeskPropSideBarGroup();
    CQN_VeskPropSideBarGroup(const CQN_VeskPropSideBarGroup&) = delete;
    CQN_VeskPropSideBarGroup& operator=(const CQN_VeskPropSideBarGroup&) = delete;

    /// Container, scroll bar and split bar in the list's host view; false
    /// (and no windows) without a host or when the container cannot be made.
    bool CreateWindows();
    void DestroyWindows();
    /// Places the windows and the current section.
    void Layout();
    /// Makes the entry (or none) current; see SelectFlag.
    bool Select(CQN_VeskPropSideBarUI_Entry* entry, unsigned flags);
    void AddEntry(CQN_VeskPropSideBarUI_Entry* entry, bool relayout);
    bool RemoveEntry(CQN_VeskPropSideBarUI_Entry* entry);
    /// Header, band and the tallest section of its entries.
    [[nodiscard]] int NaturalHeight() const;
    /// The least height at which each section of the group that fills its
    /// pane (Layers, Hints) shows every control whole, and never below the
    /// minimum: such a section does not scroll, its list shrinks instead.
    [[nodiscard]] int LeastHeight() const;
    /// The entry whose icon row holds the strip y, or null.
    [[nodiscard]] CQN_VeskPropSideBarUI_Entry* HitTestEntry(int y) const;
    /// Moves the current section to (0, -position).
    void OnScroll(int position);
    /// Holds exactly one entry and that entry floats: its pane stays empty.
    [[nodiscard]] bool HoldsOnlyFloatingEntry() const;

    [[nodiscard]] CQN_VeskPropSideBarGroupList& List() const { return list_; }
    [[nodiscard]] CQN_VeskPropSideBarUI_Entry& Band() { return band_; }
    [[nodiscard]] CQN_Dialog* Container() const { return container_.get(); }
    [[nodiscard]] CQN_ControlScrollBar& ScrollBar() { return scrollBar_; }
    /// The container's size (the pane between header and band).
    void ContainerSize(int& width, int& height) const;

    int top = 0;
    int height = 0;
    int minimum = kEmptyMinimum;
    std::vector<CQN_VeskPropSideBarUI_Entry*> entries;
    CQN_VeskPropSideBarUI_Entry* current = nullptr;

    [[nodiscard]] CQN_VeskControlPropertiesGroupSplitBar& SplitBar() { return splitBar_; }

private:
    /// How a floating window already on the screen comes forward.
    enum class Raising {
        None,
        Only,        ///< above the other windows; the active one stays active
        AndActivate, ///< above the others and active (the user clicked for it)
    };
    void ShowFloatingWindow(CQN_VeskPropSideBarUI_Entry& entry, Raising raising);

    CQN_VeskPropSideBarGroupList& list_;
    CQN_VeskPropSideBarUI_Entry builtin_;
    CQN_VeskPropSideBarUI_Entry band_;
    std::unique_ptr<CQN_Dialog> container_;
    CQN_ControlScrollBar scrollBar_;
    CQN_VeskControlPropertiesGroupSplitBar splitBar_;
    int scrollBarWidth_ = kScrollBarWidth;
};

class CQN_VeskPropSideBarGroupList
{
public:
    CQN_VeskPropSideBarGroupList(CQN_VeskPropSideBarUI& sideBar, bool floating);
    ~CQN_VeskPropSideBarGroupList();

    CQN_VeskPropSideBarGroup* AddGroup(int index);
    void RemoveGroup(CQN_VeskPropSideBarGroup* group);
    void Clear();
    /// Resizes a group against its neighbour below; see the flags of the
    /// callers (2: a drag, which leaves a group of one floating entry alone).
    void ResizeGroup(CQN_VeskPropSideBarGroup* group, int height, unsigned flags);
    /// The height a restored placement asks for, taken from the groups below.
    void SetGroupHeight(CQN_VeskPropSideBarGroup* group, int height);
    void EnforceMinimumHeights();
    /// Finds room for a group that grows by the amount: free space below the
    /// last group first, then spare height from the last group upwards.
    void TakeSpace(CQN_VeskPropSideBarGroup* group, int amount);
    /// Splits the entry's docked group before the entry; false for the
    /// first entry of a group.
    bool SplitAt(CQN_VeskPropSideBarUI_Entry* entry);
    /// Merges the band's group with the next; false for the last group.
    bool MergeWithNext(CQN_VeskPropSideBarUI_Entry* band);
    void MergeAll();
    /// An entry, a group's band entry, or null for the strip y.
    [[nodiscard]] CQN_VeskPropSideBarUI_Entry* HitTest(int y) const;
    /// The host view got a new rectangle.
    void LayoutWidths(const CQN_IntRect& rect);
    void InvalidateAll();
    /// Docks every floating entry.
    void DockAll();
    /// Tops follow from the heights again.
    void Restack();

    [[nodiscard]] bool IsFloating() const { return floating_; }
    [[nodiscard]] CQN_VeskPropSideBarUI& SideBar() const { return sideBar_; }
    [[nodiscard]] CQN_VeskPropertiesParentView* HostView() const { return host_; }
    void SetHostView(CQN_VeskPropertiesParentView* view) { host_ = view; }
    [[nodiscard]] std::size_t Count() const { return groups_.size(); }
    [[nodiscard]] CQN_VeskPropSideBarGroup* Group(std::size_t index) const
    {
        return index < groups_.size() ? groups_[index].get() : nullptr;
    }
    [[nodiscard]] CQN_VeskPropSideBarGroup* Last() const { return groups_.empty() ? nullptr : groups_.back().get(); }
    [[nodiscard]] int IndexOf(const CQN_VeskPropSideBarGroup* group) const;
    /// The strip's client height that bounds the stack.
    [[nodiscard]] int BoundsHeight() const;

private:
    /// Moves the entries of group index + 1 into group index.
    void MergeInto(std::size_t index);
    void LayoutAllExceptLoneFloating();

    CQN_VeskPropSideBarUI& sideBar_;
    bool floating_;
    CQN_VeskPropertiesParentView* host_ = nullptr;
    std::vector<std::unique_ptr<CQN_VeskPropSideBarGroup>> groups_;
};
