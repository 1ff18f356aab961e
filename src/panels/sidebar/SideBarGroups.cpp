// Entries, groups and group lists of the properties side bar: which section
// a group shows and how heights are shared when groups are resized, split
// and merged.
#include "panels/sidebar/SideBarGroups.h"

#include <algorithm>

#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesView.h"

namespace {

/// An empty pane: the container of a group.
Layout ContainerTemplate() { return Column({}).Resizable(); }

/// A pane that holds whatever the side bar puts into it.
class GroupContainer : public CQN_Dialog
{
};

} // namespace

// --- entries ------------------------------------------------------------------

CQN_VeskPropSideBarUI_Entry::CQN_VeskPropSideBarUI_Entry(SideBarKind kind, CQN_VeskPropSideBarUI* sideBar)
    : kind_(kind), sideBar_(sideBar)
{
}

CQN_VeskPropSideBarUI_Entry::~CQN_VeskPropSideBarUI_Entry() = default;

CQN_VeskPropertiesSectionWindow4* CQN_VeskPropSideBarUI_Entry::FloatingWindow() const
{
    return section_ != nullptr ? section_->GetFloatingWindow() : nullptr;
}

// Passing null clears the section. The floating window is created only when section, side bar and
// main window are all given, while the scroll mode follows from the kind in every case.
void CQN_VeskPropSideBarUI_Entry::SetSection(CQN_VeskPropertiesSectionUI4* section, CQN_Dialog* mainWindow)
{
    section_ = section;
    if (section_ != nullptr && sideBar_ != nullptr && mainWindow != nullptr)
        if (CQN_VeskPropertiesSectionWindow4* window = section_->GetFloatingWindow())
            window->CreateFor(*mainWindow, sideBar_->Floating(kind_));
    scrollable_ = kind_ != SideBarKind::Layers && kind_ != SideBarKind::Hints;
}

// Floats the entry for 1 and docks it for any other value. It moves the section between the two
// groups by calling Select on each with the transition flag. An unchanged state returns early, so
// nothing is detached or repainted.
void CQN_VeskPropSideBarUI_Entry::SetState(int state)
{
    if (state == state_)
        return;
    if (state == 1) {
        // The state changes before any Select, because the code below reads it: the search for a
        // successor skips this entry since it no longer counts as docked, and Layout and
        // UpdateScrollRange choose the group to serve by it.
        state_ = 1;
        if (dockedGroup != nullptr) {
            // The docked group lets go of its section first. Select detaches the current section,
            // and doing that after the floating group had attached it would take it out of the
            // floating window again.
            dockedGroup->Select(nullptr, SelectDockFloat);
            CQN_VeskPropSideBarUI_Entry* next = nullptr;
            for (CQN_VeskPropSideBarUI_Entry* entry : dockedGroup->entries)
                if (entry->State() == 0) {
                    next = entry;
                    break;
                }
            // With no docked entry left, next is null and the group ends up without a current
            // entry.
            dockedGroup->Select(next, SelectDockFloat | SelectScrollToTop);
        }
        if (floatingGroup != nullptr) {
            floatingGroup->Select(this, SelectDockFloat | SelectScrollToTop);
            // A floating window holds one section: its group has nothing to
            // share height with.
            (void)floatingGroup->SplitBar().Enable(false);
        }
    } else {
        state_ = 0;
        // The same order in reverse: the floating group detaches the section and hides its window
        // before the docked group attaches it.
        if (floatingGroup != nullptr)
            floatingGroup->Select(nullptr, SelectDockFloat);
        if (dockedGroup != nullptr)
            dockedGroup->Select(this, SelectDockFloat);
    }
    if (sideBar_ != nullptr)
        sideBar_->Repaint();
}

// Expects the group to be laid out already, because the pane width depends on the scroll bar width
// that Layout sets. Does nothing while the section has no window.
void CQN_VeskPropSideBarUI_Entry::AttachToGroup(CQN_VeskPropSideBarGroup& group)
{
    if (section_ == nullptr || !section_->HasWindow())
        return;
    section_->UpdateControls();
    if (CQN_Dialog* container = group.Container()) {
        int width = 0, height = 0;
        group.ContainerSize(width, height);
        // A scrollable section is at least as tall as the pane, so short content still covers it:
        // content 300 in a pane of 400 gives 400, content 500 gives 500. Other sections get
        // exactly the pane's height.
        const CQN_IntRect rect{0, 0, width, scrollable_ ? std::max(section_->ContentHeight(), height) : height};
        container->AttachChildWindow(*section_, &rect);
        section_->ShowContent();
        if (!scrollable_)
            section_->OnSize(width, height);
    }
    group.ScrollBar().Show(scrollable_);
    if (!scrollable_)
        section_->UpdateLayout();
    // The range goes to the group that the entry's state selects, not to the one passed in, so the
    // state has to be right before attaching.
    UpdateScrollRange();
}

void CQN_VeskPropSideBarUI_Entry::Detach()
{
    if (section_ == nullptr || !section_->HasWindow())
        return;
    section_->HideContent();
    section_->DetachWindow();
}

void CQN_VeskPropSideBarUI_Entry::UpdateScrollRange()
{
    if (!scrollable_ || section_ == nullptr)
        return;
    CQN_VeskPropSideBarGroup* group = state_ == 1 ? floatingGroup : dockedGroup;
    if (group == nullptr)
        return;
    int width = 0, height = 0;
    group->ContainerSize(width, height);
    // The range is the part of the section that doesn't fit: content 500 in a pane of 370 scrolls
    // by up to 130. Content that fits gives 0.
    group->ScrollBar().SetRangeMax(std::max(0, section_->ContentHeight() - height));
}

// --- split bar ------------------------------------------------------------------

bool CQN_VeskControlPropertiesGroupSplitBar::OnPress(int x, int y)
{
    CQN_ControlSplitBar::OnPress(x, y);
    // Adding the bar's own position turns y into a coordinate that doesn't depend on where the bar
    // is. OnDrag uses the same sum, which matters because the bar moves along with the group it
    // resizes.
    group_.List().SideBar().BeginDrag(GetY() + y, group_);
    return true;
}

bool CQN_VeskControlPropertiesGroupSplitBar::OnRelease()
{
    CQN_ControlSplitBar::OnRelease();
    // The drag belongs to this bar; the strip must not go on resizing the
    // group on plain pointer moves once the button is up.
    group_.List().SideBar().EndDrag();
    return false;
}

void CQN_VeskControlPropertiesGroupSplitBar::OnDrag(int /*x*/, int y, unsigned /*keys*/)
{
    group_.List().SideBar().DragResizeGroup(GetY() + y, group_);
}

// --- groups ------------------------------------------------------------------------

CQN_VeskPropSideBarGroup::CQN_VeskPropSideBarGroup(CQN_VeskPropSideBarGroupList& list)
    : list_(list), builtin_(SideBarKind::Builtin, &list.SideBar()), band_(SideBarKind::Band, &list.SideBar()),
      splitBar_(*this)
{
    // Neither of these two entries is ever put into the entries vector. The link back to the group
    // is what lets MergeWithNext find the group from the band entry that HitTest returns.
    band_.dockedGroup = this;
    builtin_.dockedGroup = this;
    height = minimum;
    scrollBar_.lineStep = 10;
}

CQN_VeskPropSideBarGroup::~CQN_VeskPropSideBarGroup() { DestroyWindows(); }

// Builds the windows once: an existing container makes it return false. The rectangles come from
// top and height, so the list restacks before calling it.
bool CQN_VeskPropSideBarGroup::CreateWindows()
{
    CQN_VeskPropertiesParentView* view = list_.HostView();
    if (view == nullptr || !view->HasWindow() || container_ != nullptr)
        return false;
    const CQN_IntRect client = view->ClientRect();
    auto container = std::make_unique<GroupContainer>();
    // The pane lies between header and band. A group at top 0 with height 72 gets a pane from 22
    // to 64.
    const CQN_IntRect rect{0, top + kHeaderHeight, std::max(0, client.Width() - kScrollBarWidth),
                           top + kHeaderHeight + std::max(0, height - kHeaderHeight - kBandHeight)};
    // The pane is built in the view's layout, then taken out of it to sit at
    // its own rectangle.
    if (!container->CreatePaneLayout(ContainerTemplate(), *view, -1, 0))
        return false;
    container->DetachWindow();
    view->AttachChildWindow(*container, &rect);
    // The member is set only after the pane layout succeeded, so a failed attempt leaves the group
    // without a container and a later call can try again.
    container_ = std::move(container);
    scrollBar_.CreateBar(*view, 0, {client.right - kScrollBarWidth, top + kHeaderHeight, client.right, top + height},
                         true);
    // The handler captures this. That holds because groups can't be copied and the list keeps each
    // one on the heap, so its address stays the same when the list's vector moves its elements.
    scrollBar_.positionEvent.ConnectOnly([this](long position) { OnScroll(static_cast<int>(position)); });
    splitBar_.CreateBar({0, top + height - kBandHeight, client.Width(), top + height}, *view);
    return true;
}

// Takes the borrowed sections out of the container before destroying it. For a removed group it
// runs twice, first from RemoveGroup and then from the destructor; the reset container keeps the
// second run from destroying it again.
void CQN_VeskPropSideBarGroup::DestroyWindows()
{
    if (current != nullptr && current->State() == 0)
        current->Detach();
    // An entry can belong to a docked and a floating group at once. Only sections whose state
    // matches this list are detached; the others are shown by the other group and must stay there.
    for (CQN_VeskPropSideBarUI_Entry* entry : entries)
        if (entry->Section() != nullptr && entry->State() == (list_.IsFloating() ? 1 : 0))
            entry->Detach();
    splitBar_.Detach();
    scrollBar_.Detach();
    if (container_ != nullptr) {
        container_->DestroyModeless();
        container_.reset();
    }
}

bool CQN_VeskPropSideBarGroup::HoldsOnlyFloatingEntry() const
{
    return entries.size() == 1 && entries.front()->State() == 1;
}

// Calculated from the group's height and the host's width, not measured on the container, so the
// height is available without windows; the width is then 0. In a view 300 wide a scrollable
// section gets 280 and a filling one 300.
void CQN_VeskPropSideBarGroup::ContainerSize(int& width, int& paneHeight) const
{
    width = 0;
    paneHeight = std::max(0, height - kHeaderHeight - kBandHeight);
    if (CQN_VeskPropertiesParentView* view = list_.HostView())
        width = std::max(0, view->ClientRect().Width() - scrollBarWidth_);
}

// Can be called repeatedly: it places the windows from top, height and the current entry, and
// keeps the scroll position. It doesn't change any group's top or height, so those must be settled
// first.
void CQN_VeskPropSideBarGroup::Layout()
{
    CQN_VeskPropertiesParentView* view = list_.HostView();
    if (view == nullptr)
        return;
    const CQN_IntRect client = view->ClientRect();
    scrollBarWidth_ = current == nullptr || current->IsScrollable() ? kScrollBarWidth : 0;
    const int paneTop = top + kHeaderHeight;
    // The clamp keeps the pane from turning upside down when the group is lower than header and
    // band together, which is 30.
    const int paneBottom = std::max(paneTop, top + height - kBandHeight);
    if (container_ != nullptr) {
        scrollBar_.MoveTo({client.right - scrollBarWidth_, paneTop, client.right, paneBottom});
        scrollBar_.Show(scrollBarWidth_ > 0);
        CQN_IntRect pane{client.left, paneTop, client.right - scrollBarWidth_, paneBottom};
        view->AttachChildWindow(*container_, &pane);
        splitBar_.MoveTo({client.left, paneBottom, client.right, paneBottom + kBandHeight});
    }
    if (current == nullptr || current->Section() == nullptr)
        return;
    // A docked group may have a floated entry as its current one. Without this test, laying out
    // that group would pull the section out of its floating window.
    const bool shownHere = list_.IsFloating() ? current->State() == 1 : current->State() == 0;
    if (!shownHere)
        return;
    if (current->IsScrollable()) {
        int width = 0, paneHeight = 0;
        ContainerSize(width, paneHeight);
        CQN_VeskPropertiesSectionUI4& section = *current->Section();
        if (section.HasWindow() && container_ != nullptr) {
            const int position = scrollBar_.GetPosition();
            // The section is shifted up by the scroll position: at position 50, content 500 in a
            // pane of 370 lies from -50 to 450.
            const CQN_IntRect rect{0, -position, width, -position + std::max(section.ContentHeight(), paneHeight)};
            container_->AttachChildWindow(section, &rect);
        }
        current->UpdateScrollRange();
    } else {
        int width = 0, paneHeight = 0;
        ContainerSize(width, paneHeight);
        CQN_VeskPropertiesSectionUI4& section = *current->Section();
        if (section.HasWindow() && container_ != nullptr) {
            const CQN_IntRect rect{0, 0, width, paneHeight};
            container_->AttachChildWindow(section, &rect);
        }
        section.OnSize(width, paneHeight);
    }
}

// Does nothing for a missing window or one that is running modally.
void CQN_VeskPropSideBarGroup::ShowFloatingWindow(CQN_VeskPropSideBarUI_Entry& entry, Raising raising)
{
    CQN_VeskPropertiesSectionWindow4* window = entry.FloatingWindow();
    if (window == nullptr || !window->HasWindow() || window->IsRunningModally())
        return;
    window->Show(true);
    // Showing a window that is already visible leaves it where it lies in
    // the stacking order: a covered window has to be raised. The user's
    // click on its icon also activates it; any other reason (a change of the
    // selection) raises it and leaves the keys with the window in use.
    if (raising == Raising::AndActivate)
        window->BringToTop();
    else if (raising == Raising::Only)
        window->Raise();
}

// Has four paths, tried in this order: a click on a floated entry raises its window and leaves
// current alone; a dock or float transition detaches the old section and attaches the new one; a
// bring-forward request raises a visible floating window; anything else is a plain selection. It
// returns true on every path, so the result doesn't tell whether anything changed.
bool CQN_VeskPropSideBarGroup::Select(CQN_VeskPropSideBarUI_Entry* entry, unsigned flags)
{
    const bool click = (flags & SelectUserClick) != 0;
    const bool transition = (flags & SelectDockFloat) != 0;
    if (click && entry != nullptr && entry->State() == 1 && entry->FloatingWindow() != nullptr) {
        entry->SetHighlighted(true);
        ShowFloatingWindow(*entry, Raising::AndActivate);
        return true;
    }
    if (transition && !click) {
        if (current != nullptr) {
            current->SetHighlighted(false);
            // A transition detaches the current section whatever its state, because SetState has
            // already switched that state. The plain path below spares floated sections instead.
            current->Detach();
            if (entry == nullptr && list_.IsFloating())
                if (CQN_VeskPropertiesSectionWindow4* window = current->FloatingWindow())
                    if (window->HasWindow() && !window->IsRunningModally())
                        window->Show(false);
        }
        current = entry;
        if (entry == nullptr)
            return true;
        entry->SetHighlighted(true);
        // Layout needs current to be set already, as it picks the scroll bar width from it, and it
        // must precede AttachToGroup, which sizes the section with that width.
        Layout();
        entry->AttachToGroup(*this);
        if ((flags & SelectScrollToTop) != 0) {
            scrollBar_.SetPosition(0);
            OnScroll(0);
        }
        if (list_.IsFloating() && entry->State() == 1)
            if (CQN_VeskPropertiesSectionWindow4* window = entry->FloatingWindow(); window != nullptr && window->HasWindow()) {
                // The window is fitted and told its client size before it is shown, so the section
                // is arranged for its final size when it appears.
                window->FitSectionWidth();
                int width = 0, windowHeight = 0;
                window->GetClientSize(width, windowHeight);
                window->OnSize(width, windowHeight);
                ShowFloatingWindow(*entry, Raising::None);
            }
        return true;
    }
    // Raises only a window that is already visible; a hidden one stays hidden. A docked entry with
    // this flag falls through to the plain selection.
    if ((flags & SelectBringForward) != 0 && !click && !transition && entry != nullptr && entry->State() == 1) {
        CQN_VeskPropertiesSectionWindow4* window = entry->FloatingWindow();
        if (window != nullptr && window->HasWindow() && window->IsVisible()) {
            entry->SetHighlighted(true);
            ShowFloatingWindow(*entry, Raising::Only);
        }
        return true;
    }
    if (current != nullptr) {
        current->SetHighlighted(false);
        // A floated section stays attached to its own window. Selecting the current entry again
        // skips the detach too and only attaches it anew, which EnforceMinimumHeights uses to
        // refresh a section after a height change.
        if (current->State() != 1 && current != entry)
            current->Detach();
    }
    current = entry;
    if (entry == nullptr)
        return true;
    entry->SetHighlighted(true);
    // A floated entry becomes current here without being attached to this group's container.
    if (entry->State() == 1) {
        CQN_VeskPropertiesSectionWindow4* window = entry->FloatingWindow();
        if (window != nullptr && window->HasWindow() && window->IsVisible())
            ShowFloatingWindow(*entry, Raising::Only);
        return true;
    }
    Layout();
    entry->AttachToGroup(*this);
    if ((flags & SelectScrollToTop) != 0) {
        scrollBar_.SetPosition(0);
        OnScroll(0);
    }
    return true;
}

// Registers the entry without selecting it. Depending on the list, only one of its two group
// pointers is set, so an entry can be in a docked and a floating group together. Duplicates aren't
// checked: an entry added twice would count twice in the minimum.
void CQN_VeskPropSideBarGroup::AddEntry(CQN_VeskPropSideBarUI_Entry* entry, bool relayout)
{
    if (entry == nullptr)
        return;
    if (list_.IsFloating())
        entry->floatingGroup = this;
    else
        entry->dockedGroup = this;
    entries.push_back(entry);
    // Each entry adds one icon row of 42 to the empty minimum of 30: one entry needs 72, two need
    // 114. The height grows only when it falls below that.
    minimum += kRowPitch;
    height = std::max(height, minimum);
    list_.Restack();
    if (relayout)
        Layout();
}

// Leaves the height as it is, so the caller decides who gets the freed space. It also clears
// current without detaching the section, which is why SplitAt and MergeInto call Select first.
bool CQN_VeskPropSideBarGroup::RemoveEntry(CQN_VeskPropSideBarUI_Entry* entry)
{
    const auto it = std::find(entries.begin(), entries.end(), entry);
    if (it == entries.end())
        return false;
    if (list_.IsFloating())
        entry->floatingGroup = nullptr;
    else
        entry->dockedGroup = nullptr;
    entries.erase(it);
    if (current == entry)
        current = nullptr;
    minimum -= kRowPitch;
    list_.Restack();
    return true;
}

// Sections share one pane, so the tallest counts, not the sum: contents of 300 and 200 give 330.
// The result can be below minimum, for an empty group or one with many rows and little content.
int CQN_VeskPropSideBarGroup::NaturalHeight() const
{
    int tallest = 0;
    for (const CQN_VeskPropSideBarUI_Entry* entry : entries)
        if (entry->Section() != nullptr)
            tallest = std::max(tallest, entry->Section()->ContentHeight());
    return kHeaderHeight + kBandHeight + tallest;
}

int CQN_VeskPropSideBarGroup::LeastHeight() const
{
    int tallest = 0;
    for (const CQN_VeskPropSideBarUI_Entry* entry : entries) {
        int width = 0, least = 0;
        if (!entry->IsScrollable() && entry->Section() != nullptr && entry->Section()->HasWindow() &&
            entry->Section()->GetMinimumContentSize(width, least))
            tallest = std::max(tallest, least);
    }
    // With one entry whose section needs 200, the pane rule gives 230 and the row rule 72, so 230
    // wins.
    return std::max(minimum, kHeaderHeight + kBandHeight + tallest);
}

CQN_VeskPropSideBarUI_Entry* CQN_VeskPropSideBarGroup::HitTestEntry(int y) const
{
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // Rows start below the header: in a group at top 0 the first covers 22 to 53 and the
        // second starts at 64. The gap of 10 between them hits no entry.
        const int rowTop = top + kHeaderHeight + static_cast<int>(k) * kRowPitch;
        if (y >= rowTop && y < rowTop + kRowHeight)
            return entries[k];
    }
    return nullptr;
}

// Moves the section without resizing it. Called by the scroll bar's event and directly by Select.
void CQN_VeskPropSideBarGroup::OnScroll(int position)
{
    if (current == nullptr || current->Section() == nullptr || !current->Section()->HasWindow() ||
        container_ == nullptr)
        return;
    CQN_VeskPropertiesSectionUI4& section = *current->Section();
    CQN_IntRect rect;
    if (!section.GetRectInParent(rect))
        return;
    const CQN_IntRect moved{0, -position, rect.Width(), -position + rect.Height()};
    container_->AttachChildWindow(section, &moved);
}

// --- group lists ---------------------------------------------------------------------

CQN_VeskPropSideBarGroupList::CQN_VeskPropSideBarGroupList(CQN_VeskPropSideBarUI& sideBar, bool floating)
    : sideBar_(sideBar), floating_(floating)
{
}

CQN_VeskPropSideBarGroupList::~CQN_VeskPropSideBarGroupList() { Clear(); }

// Returns -1 for null and for a group of another list; callers use that to reject such groups.
int CQN_VeskPropSideBarGroupList::IndexOf(const CQN_VeskPropSideBarGroup* group) const
{
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].get() == group)
            return static_cast<int>(i);
    return -1;
}

int CQN_VeskPropSideBarGroupList::BoundsHeight() const { return sideBar_.StripHeight(); }

// Corrects only the numbers. The windows stay where they are until Layout runs for the groups that
// moved.
void CQN_VeskPropSideBarGroupList::Restack()
{
    int y = 0;
    for (const auto& group : groups_) {
        group->top = y;
        y += group->height;
    }
}

// An index below 0 inserts at the front, one past the end appends. The new group starts at the
// empty minimum of 30 and pushes those below it down; sharing out the heights is left to the
// caller.
CQN_VeskPropSideBarGroup* CQN_VeskPropSideBarGroupList::AddGroup(int index)
{
    auto group = std::make_unique<CQN_VeskPropSideBarGroup>(*this);
    CQN_VeskPropSideBarGroup* added = group.get();
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), groups_.size());
    groups_.insert(groups_.begin() + static_cast<std::ptrdiff_t>(at), std::move(group));
    Restack();
    added->CreateWindows();
    return added;
}

void CQN_VeskPropSideBarGroupList::RemoveGroup(CQN_VeskPropSideBarGroup* group)
{
    const int index = IndexOf(group);
    if (index < 0)
        return;
    // The group leaves the vector before its windows go, so the list is already consistent during
    // the teardown. It is deleted on return, and pointers to it are invalid from then on.
    std::unique_ptr<CQN_VeskPropSideBarGroup> removed = std::move(groups_[static_cast<std::size_t>(index)]);
    groups_.erase(groups_.begin() + index);
    Restack();
    removed->DestroyWindows();
}

void CQN_VeskPropSideBarGroupList::Clear()
{
    while (!groups_.empty())
        RemoveGroup(groups_.back().get());
}

// Trades height with the next group only; groups further down just move. Unlike SetGroupHeight, it
// never takes spare height from them.
void CQN_VeskPropSideBarGroupList::ResizeGroup(CQN_VeskPropSideBarGroup* group, int height, unsigned flags)
{
    const int index = IndexOf(group);
    if (index < 0)
        return;
    CQN_VeskPropSideBarGroup* next = Group(static_cast<std::size_t>(index) + 1);
    const int bounds = BoundsHeight();
    const int delta = height - group->height;
    if (delta > 0) {
        if (group->top + height > bounds && groups_.size() > 1)
            height -= group->top + height - bounds;
        if (next != nullptr) {
            next->height -= delta;
            // The neighbour stops at its minimum and the group gets the rest back. Growing from
            // 100 to 150 above a neighbour of 100 with minimum 72 would leave it 50, so it stays
            // at 72 and the group ends at 128; the sum remains 200.
            if (next->height < next->minimum) {
                height -= next->minimum - next->height;
                next->height = next->minimum;
            }
        }
    } else if (delta < 0) {
        // Asking for 50 in a group of 150 with minimum 72 gives 72, and the neighbour gains 78.
        // The last group has no neighbour, so the height it gives up becomes free space.
        height = std::max(height, group->minimum);
        if (next != nullptr)
            next->height += group->height - height;
    }
    group->height = height;
    if ((flags & 2) == 0 || !group->HoldsOnlyFloatingEntry())
        group->Layout();
    // Runs from top to bottom because each top is derived from the group above, which must be
    // final by then.
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < groups_.size(); ++i) {
        groups_[i]->top = groups_[i - 1]->top + groups_[i - 1]->height;
        groups_[i]->Layout();
    }
}

void CQN_VeskPropSideBarGroupList::SetGroupHeight(CQN_VeskPropSideBarGroup* group, int height)
{
    const int index = IndexOf(group);
    if (index < 0)
        return;
    int delta = height - group->height;
    if (delta > 0) {
        if (group == Last()) {
            const int free = BoundsHeight() - group->top - group->height;
            if (free > 0)
                group->height += free;
        } else {
            // Givers are used from the bottom up, each down to its minimum. Take three groups of
            // 100, the lower two with minimum 72, and ask 140 for the first: the third gives 28,
            // the second 12, and the tops become 0, 140 and 228.
            for (std::size_t j = groups_.size() - 1; j > static_cast<std::size_t>(index) && delta > 0; --j) {
                CQN_VeskPropSideBarGroup& giver = *groups_[j];
                const int spare = giver.height - giver.minimum;
                if (spare <= 0)
                    continue;
                const int given = std::min(delta, spare);
                giver.height -= given;
                // The giver keeps its bottom edge and moves its top down; the groups between it
                // and the growing one shift by the same amount, which keeps the stack without
                // gaps.
                giver.top += given;
                for (std::size_t k = static_cast<std::size_t>(index) + 1; k < j; ++k)
                    groups_[k]->top += given;
                delta -= given;
            }
            // Whatever the givers couldn't supply is still in delta and is left out of the height.
            group->height = height - delta;
        }
    } else if (delta < 0) {
        height = std::max(height, group->minimum);
        // The next group grows upwards into the released space and keeps its bottom edge. Both
        // lines need the old height, so it is overwritten only afterwards.
        if (CQN_VeskPropSideBarGroup* next = Group(static_cast<std::size_t>(index) + 1)) {
            next->height += group->height - height;
            next->top -= group->height - height;
        }
        group->height = height;
    }
    for (std::size_t i = static_cast<std::size_t>(index); i < groups_.size(); ++i)
        groups_[i]->Layout();
}

// Walks from the bottom up, and each group passes its shortfall to the one above. Heights of 100
// and 60 with minimums of 72 become 88 and 72. A group pushed below its own minimum passes the
// lack on in turn.
void CQN_VeskPropSideBarGroupList::EnforceMinimumHeights()
{
    int carry = 0;
    for (std::size_t i = groups_.size(); i-- > 0;) {
        CQN_VeskPropSideBarGroup& group = *groups_[i];
        bool shrank = false;
        if (carry > 0) {
            group.height -= carry;
            group.Layout();
            shrank = true;
        }
        carry = 0;
        if (group.height < group.minimum) {
            const int shortfall = group.minimum - group.height;
            group.height = group.minimum;
            group.top -= shortfall;
            group.Layout();
            // Selecting the current entry again attaches its section anew at the changed pane
            // size.
            group.Select(group.current, 0);
            carry = shortfall;
        } else if (shrank) {
            group.Select(group.current, 0);
        }
    }
    // If the topmost group fell short itself, its top is negative by now; this puts it back at 0,
    // and the stack becomes taller instead.
    Restack();
}

// Only makes room: the group's own height is the caller's business, and so are restacking and
// layout. If 40 are wanted and 15 are free, the other 25 come from spare heights. An amount that
// can't be found is dropped without notice.
void CQN_VeskPropSideBarGroupList::TakeSpace(CQN_VeskPropSideBarGroup* group, int amount)
{
    if (groups_.empty())
        return;
    const int index = IndexOf(group);
    CQN_VeskPropSideBarGroup& last = *groups_.back();
    const int free = BoundsHeight() - last.top - last.height;
    if (free > 0) {
        const int moved = std::min(amount, free);
        for (std::size_t i = static_cast<std::size_t>(index) + 1; i < groups_.size(); ++i)
            groups_[i]->top += moved;
        amount -= moved;
    }
    for (std::size_t j = groups_.size(); j-- > 0 && amount > 0;) {
        CQN_VeskPropSideBarGroup& giver = *groups_[j];
        if (&giver == group)
            continue;
        const int spare = giver.height - giver.minimum;
        if (spare <= 0)
            continue;
        const int given = std::min(amount, spare);
        giver.height -= given;
        amount -= given;
    }
}

void CQN_VeskPropSideBarGroupList::LayoutAllExceptLoneFloating()
{
    for (const auto& group : groups_)
        if (!group->HoldsOnlyFloatingEntry())
            group->Layout();
}

namespace {

// A docked group's pane shows a docked section: a floated one lives in its own
// window, and its header over an empty pane would answer neither a click nor a
// double click.
template <typename Iterator> CQN_VeskPropSideBarUI_Entry* FirstDocked(Iterator first, Iterator last)
{
    const auto it =
        std::find_if(first, last, [](const CQN_VeskPropSideBarUI_Entry* e) { return e->State() == 0; });
    return it == last ? nullptr : *it;
}

} // namespace

// The entries before the given one stay, and it and all later ones move to a new group directly
// below. The first entry is refused, since the upper group would be left empty.
bool CQN_VeskPropSideBarGroupList::SplitAt(CQN_VeskPropSideBarUI_Entry* entry)
{
    if (entry == nullptr || entry->dockedGroup == nullptr)
        return false;
    CQN_VeskPropSideBarGroup* group = entry->dockedGroup;
    const auto it = std::find(group->entries.begin(), group->entries.end(), entry);
    if (it == group->entries.end() || it == group->entries.begin())
        return false;
    const int remembered = group->height;
    // A copy is needed because RemoveEntry erases from the vector that the iterators point into.
    std::vector<CQN_VeskPropSideBarUI_Entry*> tail(it, group->entries.end());
    // Done while the tail is still in the group, so that a docked section from the tail is
    // detached before its entry is removed.
    group->Select(FirstDocked(group->entries.begin(), it), 0);
    for (CQN_VeskPropSideBarUI_Entry* moved : tail)
        group->RemoveEntry(moved);
    group->height = group->minimum;
    if (!group->HoldsOnlyFloatingEntry())
        group->Layout();
    Restack();
    CQN_VeskPropSideBarGroup* added = AddGroup(IndexOf(group) + 1);
    for (CQN_VeskPropSideBarUI_Entry* moved : tail)
        added->AddEntry(moved, false);
    // The upper group shrinks to its minimum and the new one gets the rest. Splitting three
    // entries at height 300 before the second leaves 72 and 228. At the minimum height of 156 only
    // 84 are freed, but the new group needs 114, so TakeSpace looks for 30, the cost of a second
    // header and band.
    const int freed = remembered - group->height;
    added->height = std::max(freed, added->minimum);
    if (freed < added->minimum)
        TakeSpace(added, added->minimum - freed);
    Restack();
    LayoutAllExceptLoneFloating();
    added->Select(entry->State() == 0 ? entry : FirstDocked(added->entries.begin(), added->entries.end()), 0);
    return true;
}

// Needs a group at index + 1. Heights are left to the callers, which add them up beforehand
// because the lower group is deleted here.
void CQN_VeskPropSideBarGroupList::MergeInto(std::size_t index)
{
    CQN_VeskPropSideBarGroup& target = *groups_[index];
    CQN_VeskPropSideBarGroup& next = *groups_[index + 1];
    std::vector<CQN_VeskPropSideBarUI_Entry*> moved = next.entries;
    // Detaches a docked section from the lower group's container before RemoveGroup destroys that
    // container.
    next.Select(nullptr, 0);
    for (CQN_VeskPropSideBarUI_Entry* entry : moved)
        next.RemoveEntry(entry);
    RemoveGroup(&next);
    for (CQN_VeskPropSideBarUI_Entry* entry : moved)
        target.AddEntry(entry, false);
    // A docked section that the target already shows stays selected; otherwise the first docked
    // entry takes over.
    if (target.current == nullptr || target.current->State() != 0)
        target.Select(FirstDocked(target.entries.begin(), target.entries.end()), 0);
}

bool CQN_VeskPropSideBarGroupList::MergeWithNext(CQN_VeskPropSideBarUI_Entry* band)
{
    if (band == nullptr || band->dockedGroup == nullptr)
        return false;
    const int index = IndexOf(band->dockedGroup);
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= groups_.size())
        return false;
    CQN_VeskPropSideBarGroup& target = *groups_[static_cast<std::size_t>(index)];
    // Keeping the sum leaves the groups below in place. It also covers the merged rows when both
    // groups were at their minimum: 72 and 72 give 144, while two entries in one group need 114.
    const int sum = target.height + groups_[static_cast<std::size_t>(index) + 1]->height;
    MergeInto(static_cast<std::size_t>(index));
    target.height = sum;
    target.Layout();
    Restack();
    LayoutAllExceptLoneFloating();
    return true;
}

void CQN_VeskPropSideBarGroupList::MergeAll()
{
    // Goes from the bottom up, so the entries keep their order and the heights add up step by
    // step: 100, 80 and 120 become 100 and 200, then 300. With fewer than two groups the loop
    // doesn't run.
    for (std::size_t i = groups_.size(); i-- > 1;) {
        CQN_VeskPropSideBarGroup& target = *groups_[i - 1];
        const int sum = target.height + groups_[i]->height;
        MergeInto(i - 1);
        target.height = sum;
        target.Layout();
        Restack();
    }
    LayoutAllExceptLoneFloating();
}

CQN_VeskPropSideBarUI_Entry* CQN_VeskPropSideBarGroupList::HitTest(int y) const
{
    for (const auto& group : groups_) {
        if (y < group->top || y >= group->top + group->height)
            continue;
        if (CQN_VeskPropSideBarUI_Entry* entry = group->HitTestEntry(y))
            return entry;
        if (y > group->top + group->height - CQN_VeskPropSideBarGroup::kBandHeight)
            return &group->Band();
        return nullptr;
    }
    return nullptr;
}

// The rectangle isn't used, because Layout reads the host's client rectangle itself.
void CQN_VeskPropSideBarGroupList::LayoutWidths(const CQN_IntRect& /*rect*/)
{
    for (const auto& group : groups_)
        group->Layout();
}

void CQN_VeskPropSideBarGroupList::InvalidateAll()
{
    if (host_ != nullptr)
        host_->InvalidateView();
}

// Each SetState(0) is a full transition that makes the entry current in its docked group. When
// several entries of one group were floating, the last one docked is the one shown.
void CQN_VeskPropSideBarGroupList::DockAll()
{
    for (const auto& group : groups_) {
        const std::vector<CQN_VeskPropSideBarUI_Entry*> entries = group->entries;
        for (CQN_VeskPropSideBarUI_Entry* entry : entries)
            if (entry->State() != 0)
                entry->SetState(0);
    }
}
