// The strip of section icons: groups of the docked list, clicks, drags,
// the Basic and Advanced layouts and the placement kept in workspaces.
#include "panels/sidebar/PropSideBar.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "document/Document.h"
#include "foundation/draw/DrawingContext.h"
#include "foundation/log/DebugLog.h"
#include "options/WorkspaceLayout.h"
#include "panels/PanelHost.h"
#include "panels/PanelPalette.h"
#include "panels/sidebar/PropertiesView.h"

namespace {

// The constructor fills entries_ and floating_ by index from this list, while Entry and Floating
// look them up by SlotOf. The list must therefore follow the numeric order of the kinds without
// gaps, or a lookup returns another section's entry.
constexpr SideBarKind kEntryOrder[kSectionKindCount] = {
    SideBarKind::Document, SideBarKind::Position, SideBarKind::Appearance, SideBarKind::Style,
    SideBarKind::Text,     SideBarKind::Layers,   SideBarKind::Hints};

// Turns a section kind into an array index: kFirstSectionKind + 2 gives 2, the slot of Appearance.
// A kind outside the sections is clamped to the nearest end, so the index is always in range but
// names a wrong section. Callers with unchecked values have to test them first.
std::size_t SlotOf(SideBarKind kind)
{
    const int slot = static_cast<int>(kind) - kFirstSectionKind;
    return static_cast<std::size_t>(std::clamp(slot, 0, kSectionKindCount - 1));
}

/// The record's order of floating windows: Document, Position, Appearance,
/// Style, Text, Layers, Hints, which is the order of the entry kinds.
std::size_t RecordSlot(SideBarKind kind) { return SlotOf(kind); }

void Rgb(cairo_t* cr, int r, int g, int b, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, alpha);
}

/// A packed 0x00BBGGRR colour as the cairo source.
void Packed(cairo_t* cr, std::uint32_t color, double alpha = 1.0)
{
    // Red sits in the lowest byte: 0x00E88F2F gives red 47, green 143 and blue 232.
    Rgb(cr, static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF),
        alpha);
}

// Leaves a closed path for the caller to fill or stroke. The radius should be at most half the
// shorter side, or the corner arcs cross.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Without a new sub-path, cairo would draw a line from the current point to the first arc.
    cairo_new_sub_path(cr);
    // The arcs run clockwise from the top right corner, and cairo joins each to the next with the
    // straight side between them. For the highlight tile (2.5, 0.5, 35 x 31, radius 5) the first
    // centre is (32.5, 5.5).
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

} // namespace

// Creates only the objects and links them to the strip; the lists stay without groups until Build.
CQN_VeskPropSideBarUI::CQN_VeskPropSideBarUI(CQN_VeskPanelHost& host) : host_(host), docked_(*this, false)
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        entries_[i] = std::make_unique<CQN_VeskPropSideBarUI_Entry>(kEntryOrder[i], this);
        floating_[i] = std::make_unique<CQN_VeskPropSideBarGroupList>(*this, true);
    }
}

// The groups point at entries they do not own, so the lists are emptied here, before member
// destruction begins and while every entry still exists.
CQN_VeskPropSideBarUI::~CQN_VeskPropSideBarUI()
{
    for (auto& list : floating_)
        list->Clear();
    docked_.Clear();
}

CQN_VeskPropSideBarUI_Entry& CQN_VeskPropSideBarUI::Entry(SideBarKind kind) { return *entries_[SlotOf(kind)]; }

const CQN_VeskPropSideBarUI_Entry& CQN_VeskPropSideBarUI::Entry(SideBarKind kind) const
{
    return *entries_[SlotOf(kind)];
}

// Sections without a window, or that cannot report a size, are passed over. The scroll bar is
// added once to the widest result: widths 180 and 210 give 210 plus kScrollBarWidth. If nothing
// was measured the result is a plain 0, not the bar's width alone.
int CQN_VeskPropSideBarUI::ContentWidth() const
{
    int widest = 0;
    for (const auto& entry : entries_) {
        int width = 0, height = 0;
        if (const CQN_VeskPropertiesSectionUI4* section = entry->Section();
            section != nullptr && section->HasWindow() && section->GetMinimumContentSize(width, height))
            widest = std::max(widest, width);
    }
    return widest > 0 ? widest + CQN_VeskPropSideBarGroup::kScrollBarWidth : 0;
}

CQN_VeskPropSideBarGroupList& CQN_VeskPropSideBarUI::Floating(SideBarKind kind) { return *floating_[SlotOf(kind)]; }

// Puts each entry into two lists: the shared docked group and a floating group of its own. It adds
// groups without emptying the lists first, so it is meant to run once.
void CQN_VeskPropSideBarUI::Build(CQN_VeskPropertiesParentView* dockedView)
{
    docked_.SetHostView(dockedView);
    CQN_VeskPropSideBarGroup* group = docked_.AddGroup(0);
    for (const SideBarKind kind : kEntryOrder)
        group->AddEntry(&Entry(kind), true);
    for (const SideBarKind kind : kEntryOrder) {
        CQN_VeskPropSideBarGroupList& list = Floating(kind);
        CQN_VeskPropSideBarGroup* own = list.AddGroup(0);
        own->AddEntry(&Entry(kind), false);
    }
    // Shows the front entry of each docked group. The flags are 0, as this is neither a user's
    // click nor a request to bring a section forward.
    for (std::size_t i = 0; i < docked_.Count(); ++i) {
        CQN_VeskPropSideBarGroup* each = docked_.Group(i);
        each->Select(each->entries.empty() ? nullptr : each->entries.front(), 0);
    }
    // The last group reaches down to the strip's lower edge. With the initial strip height of 600
    // and a top of 0 it becomes 600 high.
    if (CQN_VeskPropSideBarGroup* last = docked_.Last())
        docked_.ResizeGroup(last, stripHeight_ - last->top, 0);
    Repaint();
}

// --- painting -----------------------------------------------------------------------

bool CQN_VeskPropSideBarUI::Redraw() { return Invalidate(); }

// Reaches the docked view and every floating view besides the strip itself, since a change of
// group or current entry can show in any of them. Lists without a host view are skipped. Redraw is
// enough when only the icons change.
void CQN_VeskPropSideBarUI::Repaint()
{
    if (CQN_VeskPropertiesParentView* view = docked_.HostView())
        view->InvalidateView();
    for (auto& list : floating_)
        if (list->HostView() != nullptr)
            list->HostView()->InvalidateView();
    Redraw();
}

// Draws one row with its origin at (x, y). The picture comes from the kind; imageIndex matters
// only to Document, where 1 adds the notes. The save and restore around the drawing keep the
// translation, pen width and line caps from reaching the next icon.
void CQN_VeskPropSideBarUI::DrawIcon(CQN_DrawingContext& context, SideBarKind kind, int imageIndex, int x, int y,
                                     bool highlighted) const
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    const PanelPalette palette = PanelPalette::FromTheme();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (highlighted) {
        // The highlight: a raised tile of the view colour behind the current entry's icon.
        RoundedRect(cr, 2.5, 0.5, 35, 31, 5);
        Packed(cr, palette.tile);
        // Filling with preserve keeps the path for the frame's stroke, which then lies over the
        // edge of the fill. Most pictures below use the same pair.
        cairo_fill_preserve(cr);
        Packed(cr, palette.tileFrame);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_translate(cr, 8, 4); // a 24 x 24 picture in the 40 x 32 row
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const auto ink = [&] { Packed(cr, palette.ink); };
    const auto paper = [&] { Packed(cr, palette.paper); };
    switch (kind) {
    case SideBarKind::Document:
        cairo_move_to(cr, 5, 2);
        cairo_line_to(cr, 15, 2);
        cairo_line_to(cr, 20, 7);
        cairo_line_to(cr, 20, 22);
        cairo_line_to(cr, 5, 22);
        cairo_close_path(cr);
        paper();
        cairo_fill_preserve(cr);
        ink();
        cairo_stroke(cr);
        cairo_move_to(cr, 15, 2);
        cairo_line_to(cr, 15, 7);
        cairo_line_to(cr, 20, 7);
        cairo_stroke(cr);
        if (imageIndex == 1) {
            // Notes: written lines and a pencil.
            Rgb(cr, 47, 143, 232);
            // The three lines lie at 11, 14.5 and 18, inside the page outline that ends at 22.
            for (int line = 0; line < 3; ++line) {
                cairo_move_to(cr, 8, 11 + line * 3.5);
                cairo_line_to(cr, 17, 11 + line * 3.5);
            }
            cairo_stroke(cr);
            Rgb(cr, 232, 120, 47);
            cairo_set_line_width(cr, 2.5);
            cairo_move_to(cr, 13, 21);
            cairo_line_to(cr, 22, 12);
            cairo_stroke(cr);
        }
        break;
    case SideBarKind::Position:
        // The same blue twice: at a quarter strength for the area, then opaque for the outline.
        Rgb(cr, 47, 143, 232, 0.25);
        cairo_rectangle(cr, 6.5, 6.5, 11, 11);
        cairo_fill_preserve(cr);
        Rgb(cr, 47, 143, 232);
        cairo_stroke(cr);
        ink();
        cairo_move_to(cr, 6.5, 2);
        cairo_line_to(cr, 17.5, 2);
        cairo_move_to(cr, 22, 6.5);
        cairo_line_to(cr, 22, 17.5);
        cairo_move_to(cr, 2, 22);
        cairo_line_to(cr, 2, 13);
        cairo_move_to(cr, 2, 22);
        cairo_line_to(cr, 11, 22);
        cairo_stroke(cr);
        break;
    case SideBarKind::Appearance:
        cairo_arc(cr, 12, 12, 8, 0, 2 * M_PI);
        Rgb(cr, 232, 120, 47);
        cairo_fill_preserve(cr);
        // A 3 wide pen on a radius of 8 covers 6.5 to 9.5, so the ring stays inside the 24 x 24
        // picture.
        cairo_set_line_width(cr, 3);
        Rgb(cr, 47, 79, 160);
        cairo_stroke(cr);
        break;
    case SideBarKind::Style:
        // The translucent square is painted first, so that the paper square offset to the upper
        // left covers part of it and it reads as a shadow.
        Rgb(cr, 80, 80, 80, 0.45);
        cairo_rectangle(cr, 8, 8, 13, 13);
        cairo_fill(cr);
        cairo_rectangle(cr, 3.5, 3.5, 13, 13);
        paper();
        cairo_fill_preserve(cr);
        ink();
        // Zero dashes means a solid line.
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_stroke(cr);
        break;
    case SideBarKind::Text:
        ink();
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, 4, 5);
        cairo_line_to(cr, 20, 5);
        cairo_move_to(cr, 12, 5);
        cairo_line_to(cr, 12, 21);
        cairo_stroke(cr);
        // The foot of the letter needs a thinner pen than its bars, and the width applies to the
        // whole stroke; hence two separate strokes.
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, 8.5, 21);
        cairo_line_to(cr, 15.5, 21);
        cairo_stroke(cr);
        break;
    case SideBarKind::Layers:
        // Counts down so that the lowest sheet (offset 10) is painted first and the blue top sheet
        // (offset 0) last, over the others.
        for (int layer = 2; layer >= 0; --layer) {
            const double dy = layer * 5.0;
            cairo_move_to(cr, 12, 3 + dy);
            cairo_line_to(cr, 22, 8 + dy);
            cairo_line_to(cr, 12, 13 + dy);
            cairo_line_to(cr, 2, 8 + dy);
            cairo_close_path(cr);
            if (layer == 0)
                Rgb(cr, 47, 143, 232);
            else
                paper();
            cairo_fill_preserve(cr);
            ink();
            cairo_stroke(cr);
        }
        break;
    case SideBarKind::Hints:
        cairo_arc(cr, 12, 12, 9.5, 0, 2 * M_PI);
        Rgb(cr, 255, 214, 64);
        cairo_fill_preserve(cr);
        ink();
        cairo_stroke(cr);
        Rgb(cr, 52, 58, 64); // the mark keeps dark on its yellow under every theme
        cairo_set_line_width(cr, 2.2);
        // The hook of the question mark: the arc starts at the left, passes over the top and ends
        // a little below the right side. The following line continues from that end down to the
        // stem.
        cairo_arc(cr, 12, 9.5, 3.2, M_PI, 2.3 * M_PI);
        cairo_line_to(cr, 12, 14.5);
        cairo_stroke(cr);
        cairo_arc(cr, 12, 18, 1.3, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    // A kind without a picture, such as Band, gets no drawing beyond a requested highlight.
    default:
        break;
    }
    cairo_restore(cr);
}

// Paints the groups from top to bottom with the same geometry the rows are laid out by; a change
// to header, pitch or band height has to agree with docked_.HitTest, or clicks land on other rows
// than those seen.
void CQN_VeskPropSideBarUI::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    const PanelPalette palette = PanelPalette::FromTheme();
    context.Clear(palette.strip);
    context.FillRect({0, 0, width, 1}, palette.stripEdge);
    context.FillRect({0, 0, 1, height}, palette.stripEdge);
    for (std::size_t g = 0; g < docked_.Count(); ++g) {
        const CQN_VeskPropSideBarGroup& group = *docked_.Group(g);
        for (std::size_t k = 0; k < group.entries.size(); ++k) {
            const CQN_VeskPropSideBarUI_Entry& entry = *group.entries[k];
            // With a header of 22 and a pitch of 42, the third row (k = 2) of a group at top 100
            // starts at 100 + 22 + 84 = 206.
            const int y = group.top + CQN_VeskPropSideBarGroup::kHeaderHeight +
                          static_cast<int>(k) * CQN_VeskPropSideBarGroup::kRowPitch;
            // Both conditions are needed: an entry may be marked as highlighted while its group
            // currently shows another one.
            const bool highlighted = entry.IsHighlighted() && group.current == &entry;
            DrawIcon(context, entry.Kind(), entry.ImageIndex(), 0, y, highlighted);
        }
        const int bottom = group.top + group.height;
        const int band = bottom - CQN_VeskPropSideBarGroup::kBandHeight;
        // The band is painted after the icons, so a row that reaches into it in a low group is
        // covered. For a group from 0 to 300 and a band of 8 it fills 292 to 300, with light lines
        // at 292 and 293, the shadow at 298 and the dark line at 299.
        context.FillRect({0, band, width, bottom}, palette.strip);
        context.FillRect({0, band, width, band + 1}, palette.bevelLight);
        context.FillRect({0, band + 1, width, band + 2}, palette.bevelLight);
        context.FillRect({0, bottom - 2, width, bottom - 1}, palette.bevelShadow);
        context.FillRect({0, bottom - 1, width, bottom}, palette.bevelDark);
    }
}

// --- mouse ------------------------------------------------------------------------------

bool CQN_VeskPropSideBarUI::OnMouseDown(int /*x*/, int y, unsigned /*keys*/)
{
    SetFocus();
    CQN_VeskPropSideBarUI_Entry* hit = docked_.HitTest(y);
    if (hit == nullptr)
        return true;
    if (hit->Kind() == SideBarKind::Band) {
        if (hit->dockedGroup != nullptr)
            BeginDrag(y, *hit->dockedGroup);
        return true;
    }
    if (hit->dockedGroup != nullptr)
        hit->dockedGroup->Select(hit, SelectUserClick);
    Repaint();
    return true;
}

// Records the pointer and the height at the press. Each later move is measured from these, not
// from the previous move, so a height held back at a limit does not make the band drift from the
// pointer. The group is only borrowed and must outlive the drag.
void CQN_VeskPropSideBarUI::BeginDrag(int y, CQN_VeskPropSideBarGroup& group)
{
    dragging_ = true;
    dragStartY_ = y;
    dragStartHeight_ = group.height;
    dragGroup_ = &group;
}

void CQN_VeskPropSideBarUI::EndDrag()
{
    dragging_ = false;
    dragGroup_ = nullptr;
}

// During a drag the pointer may leave the band, so the hit test and cursor handling are skipped
// until the drag ends.
bool CQN_VeskPropSideBarUI::OnMouseMove(int /*x*/, int y, unsigned /*keys*/)
{
    if (dragging_ && dragGroup_ != nullptr) {
        DragResizeGroup(y, *dragGroup_);
        return true;
    }
    const CQN_VeskPropSideBarUI_Entry* hit = docked_.HitTest(y);
    if (hit != nullptr && hit->Kind() == SideBarKind::Band) {
        SetSystemCursor(SystemCursor::SizeVertical); // a band resizes the groups beside it
        hoverBand_ = true;
    } else if (hoverBand_) {
        SetSystemCursor(SystemCursor::Arrow);
        hoverBand_ = false;
    }
    return true;
}

bool CQN_VeskPropSideBarUI::OnMouseLeave()
{
    SetSystemCursor(SystemCursor::Arrow);
    hoverBand_ = false;
    return true;
}

bool CQN_VeskPropSideBarUI::OnMouseUp(int x, int y, unsigned keys)
{
    if (dragging_)
        Redraw();
    // Cleared before the call to OnMouseMove below, which would otherwise resize the group once
    // more instead of testing what lies under the pointer.
    dragging_ = false;
    dragGroup_ = nullptr;
    // The button lets go of the pointer and the band's hover ends with it;
    // the pointer then counts as just arrived where it is, so that a band
    // that stopped at a group's least height leaves no resize cursor over
    // the icons.
    SetSystemCursor(SystemCursor::Arrow);
    hoverBand_ = false;
    return OnMouseMove(x, y, keys);
}

// On a band, joins the group with the next one; on an icon, starts a new group at that entry.
bool CQN_VeskPropSideBarUI::OnDoubleClick(int /*x*/, int y, unsigned /*keys*/)
{
    // The first press of the double click may have begun a drag. It is dropped before the groups
    // change, because a merge could remove the group that dragGroup_ points at.
    dragging_ = false;
    dragGroup_ = nullptr;
    CQN_VeskPropSideBarUI_Entry* hit = docked_.HitTest(y);
    if (hit == nullptr)
        return true;
    if (hit->Kind() == SideBarKind::Band)
        docked_.MergeWithNext(hit);
    else
        docked_.SplitAt(hit);
    // The heights are settled before the view's least height is derived from the new set of groups
    // and everything is repainted.
    docked_.EnforceMinimumHeights();
    KeepViewTallEnough();
    Repaint();
    host_.RefreshLayers(false);
    return true;
}

bool CQN_VeskPropSideBarUI::OnResize(int /*width*/, int height)
{
    OnStripResized(height);
    return true;
}

// A press at 300 on a group 290 high, moved to 320, asks for 290 + 320 - 300 = 310. The y has to
// be in the same coordinates as the one given to BeginDrag.
void CQN_VeskPropSideBarUI::DragResizeGroup(int y, CQN_VeskPropSideBarGroup& group)
{
    docked_.ResizeGroup(&group, dragStartHeight_ + y - dragStartY_, 2);
    Repaint();
}

void CQN_VeskPropSideBarUI::OnStripResized(int height)
{
    // Stored even while there are no groups, so that Build and the layouts later start from the
    // real height.
    stripHeight_ = height;
    CQN_VeskPropSideBarGroup* last = docked_.Last();
    if (last == nullptr)
        return;
    // The last group takes up the whole difference: a strip of 700 with its top at 350 asks for
    // 350. Only then can its height be compared with its share.
    docked_.ResizeGroup(last, height - last->top, 0);
    KeepLastGroupInSight();
    Repaint();
}

int CQN_VeskPropSideBarUI::LastGroupShare() const
{
    // The bottom group (the layers) keeps its natural height, or half the
    // strip when that is less: the groups above scroll instead.
    const CQN_VeskPropSideBarGroup* last = docked_.Last();
    // In a strip of 600, a natural height of 400 is cut to 300, while one of 180 stays 180. The
    // group's minimum wins over both; without groups the share is 0.
    return last != nullptr ? std::max(last->minimum, std::min(last->NaturalHeight(), stripHeight_ / 2)) : 0;
}

int CQN_VeskPropSideBarUI::LeastViewHeight() const
{
    int least = 0;
    // Written as i + 1 < Count because Count() - 1 would wrap round to a huge number for an empty
    // list.
    for (std::size_t i = 0; i + 1 < docked_.Count(); ++i)
        least += docked_.Group(i)->minimum;
    if (const CQN_VeskPropSideBarGroup* last = docked_.Last())
        least += last->LeastHeight();
    return least;
}

void CQN_VeskPropSideBarUI::KeepViewTallEnough()
{
    CQN_VeskPropertiesParentView* view = docked_.HostView();
    // The limit can only be set on an existing window, so callers may come here earlier without
    // effect. It depends on the groups, which is why each change of layout calls this again.
    if (view != nullptr && view->HasWindow())
        view->SetMinimumTrackSize(0, LeastViewHeight());
}

// Takes the missing height only from the direct neighbour above. With a share of 300, a last
// height of 200 and a neighbour of 400 with minimum 150, the deficit of 100 brings the neighbour
// to 300. If its minimum were 350 it would stop there.
void CQN_VeskPropSideBarUI::KeepLastGroupInSight()
{
    if (docked_.Count() < 2)
        return;
    CQN_VeskPropSideBarGroup* last = docked_.Last();
    CQN_VeskPropSideBarGroup* above = docked_.Group(docked_.Count() - 2);
    const int deficit = LastGroupShare() - last->height;
    if (deficit > 0 && above->height > above->minimum)
        docked_.ResizeGroup(above, std::max(above->minimum, above->height - deficit), 0);
}

// --- entries by kind ------------------------------------------------------------------------

void CQN_VeskPropSideBarUI::SelectEntryByKind(SideBarKind kind)
{
    // Tested before the lookup, because the clamp in SlotOf would turn a kind that is too large
    // into the last section instead of Document.
    if (static_cast<int>(kind) < 3 || static_cast<int>(kind) > 8)
        kind = SideBarKind::Document;
    CQN_VeskPropSideBarUI_Entry& entry = Entry(kind);
    if (entry.dockedGroup != nullptr)
        entry.dockedGroup->Select(&entry, SelectBringForward);
}

void CQN_VeskPropSideBarUI::ShowTextEntry(bool show)
{
    // A group shows one current entry, so while Text and Layers share a group, bringing Text
    // forward would take the place of Layers. Passing false changes nothing.
    if (!show || Entry(SideBarKind::Text).dockedGroup == Entry(SideBarKind::Layers).dockedGroup)
        return;
    SelectEntryByKind(SideBarKind::Text);
    Repaint();
}

void CQN_VeskPropSideBarUI::ShowDocumentOrPosition(bool show)
{
    CQN_VeskPropSideBarUI_Entry& document = Entry(SideBarKind::Document);
    CQN_VeskPropSideBarUI_Entry& position = Entry(SideBarKind::Position);
    if (show) {
        // Replacing Position is allowed in every group, even one shared with Layers, since Layers
        // is not the current entry then.
        if (document.dockedGroup != nullptr && document.dockedGroup->current == &position) {
            document.dockedGroup->Select(&document, SelectBringForward);
            Repaint();
        }
        // In a group without Layers, Document comes forward whatever is current. In a group with
        // Layers, as in the Basic layout, another current section is left in place.
        if (document.dockedGroup != nullptr && document.dockedGroup != Entry(SideBarKind::Layers).dockedGroup) {
            document.dockedGroup->Select(&document, SelectBringForward);
            Repaint();
        }
        return;
    }
    // Position replaces only Document; if the group shows some other section, that choice stays.
    if (position.dockedGroup != nullptr && position.dockedGroup->current == &document) {
        position.dockedGroup->Select(&position, SelectBringForward);
        Repaint();
    }
}

void CQN_VeskPropSideBarUI::UpdateNotesEntry()
{
    const CQN_VeskDocument* document = host_.GetCurrentDocument();
    // No current document counts as one without notes, which brings back the plain picture.
    const bool notes = document != nullptr && document->notes.HasNotes();
    Entry(SideBarKind::Document).SetImageIndex(notes ? 1 : 0);
    Redraw();
}

// --- layouts -------------------------------------------------------------------------------

void CQN_VeskPropSideBarUI::ApplyLayout(bool advanced)
{
    CQN_DebugLog* log = GetDebugLog();
    if (log != nullptr)
        log->Printf("Prop Remove Splitters");
    docked_.MergeAll();
    if (advanced) {
        if (log != nullptr)
            log->Printf("Prop Add Split %d %d", static_cast<int>(SideBarKind::Layers), static_cast<int>(docked_.Count()));
        docked_.SplitAt(&Entry(SideBarKind::Layers));
        if (log != nullptr)
            log->Printf("Prop resize fit: %d", static_cast<int>(docked_.Count()));
    }
    if (CQN_VeskPropSideBarGroup* first = docked_.Group(0)) {
        const int natural = first->NaturalHeight();
        if (log != nullptr)
            log->Printf("Resize Group: %d", natural);
        // With two groups, a strip of 600, a top of 0 and a share of 200 leave room for 400, so a
        // natural height of 450 is cut to 400 and the last group gets 200. A single group has no
        // such limit.
        const int room = docked_.Count() > 1 ? stripHeight_ - first->top - LastGroupShare() : natural;
        docked_.ResizeGroup(first, std::max(first->minimum, std::min(natural, room)), 0);
    }
    // In the Basic layout this is the same group as the first, so its natural height gives way to
    // the full strip.
    if (CQN_VeskPropSideBarGroup* last = docked_.Last()) {
        if (log != nullptr)
            log->Printf("Extend Group");
        docked_.ResizeGroup(last, stripHeight_ - last->top, 0);
    }
    KeepViewTallEnough();
    if (log != nullptr) {
        log->Printf("Prop redraw");
        log->Printf("Prop redraw off");
    }
    Repaint();
    if (log != nullptr)
        log->Printf("Prop redraw screen");
    if (log != nullptr && advanced)
        log->Printf("Adv done");
}

void CQN_VeskPropSideBarUI::ApplyBasicLayout() { ApplyLayout(false); }

void CQN_VeskPropSideBarUI::ApplyAdvancedLayout() { ApplyLayout(true); }

// Each group is stored as the kind of its first entry and its height, in two lists of equal
// length; RestorePlacement refuses lists that differ in length. An empty group adds to neither.
void CQN_VeskPropSideBarUI::SavePlacement(CQN_VeskWorkspaceLayout& layout) const
{
    // The layout may hold an earlier placement, and without clearing, the new groups would be
    // appended to the old ones.
    layout.propSplitSections.clear();
    layout.propSplitHeights.clear();
    for (std::size_t i = 0; i < docked_.Count(); ++i) {
        const CQN_VeskPropSideBarGroup& group = *docked_.Group(i);
        if (group.entries.empty())
            continue;
        layout.propSplitSections.push_back(static_cast<std::int32_t>(group.entries.front()->Kind()));
        layout.propSplitHeights.push_back(group.height);
    }
    for (const SideBarKind kind : kEntryOrder) {
        const CQN_VeskPropSideBarUI_Entry& entry = Entry(kind);
        const CQN_VeskPropertiesSectionWindow4* window = entry.FloatingWindow();
        // Without a window the box already in the layout is kept as it is.
        if (window == nullptr || !window->HasWindow())
            continue;
        // A window never shown has no place yet: it is stored without a size
        // and opens where a new one does, not at its unplaced corner.
        CQN_WindowBox& box = layout.poppedOutWindow[RecordSlot(kind)];
        CQN_IntRect rect;
        if (!window->HasPlace())
            box = {};
        else if (window->GetRestoredWindowRect(rect))
            box = {rect.left, rect.top, rect.Width(), rect.Height()};
    }
    for (std::size_t i = 0; i < docked_.Count(); ++i)
        for (const CQN_VeskPropSideBarUI_Entry* entry : docked_.Group(i)->entries)
            layout.poppedOut[RecordSlot(entry->Kind())] = entry->State() == 1;
}

// Order matters: merge, split, set heights, place the windows, then float the entries. A missing
// layout or lists of unequal length leave the present arrangement untouched.
void CQN_VeskPropSideBarUI::RestorePlacement(const CQN_VeskWorkspaceLayout* layout)
{
    if (layout == nullptr || layout->propSplitSections.size() != layout->propSplitHeights.size())
        return;
    docked_.MergeAll();
    for (const std::int32_t saved : layout->propSplitSections) {
        // Checked before the cast, since Entry would clamp an unknown number to an end section and
        // split at the wrong place.
        if (saved < kFirstSectionKind || saved >= kFirstSectionKind + kSectionKindCount)
            continue;
        CQN_VeskPropSideBarUI_Entry& entry = Entry(static_cast<SideBarKind>(saved));
        if (entry.dockedGroup != nullptr)
            docked_.SplitAt(&entry);
    }
    // Heights belong to groups by position, so all splits have to be done first. A height without
    // a matching group is ignored.
    for (std::size_t i = 0; i < layout->propSplitHeights.size(); ++i)
        if (CQN_VeskPropSideBarGroup* group = docked_.Group(i))
            docked_.SetGroupHeight(group, layout->propSplitHeights[i]);
    // The strip may have another height now than when the layout was saved, so the last group is
    // fitted to the present one.
    if (CQN_VeskPropSideBarGroup* last = docked_.Last())
        docked_.ResizeGroup(last, stripHeight_ - last->top, 0);
    // The windows are placed before they float: a window shown only now is
    // not framed yet and reports no frame, so fitting it afterwards would put
    // its title bar above the work area.
    for (const SideBarKind kind : kEntryOrder) {
        CQN_VeskPropertiesSectionWindow4* window = Entry(kind).FloatingWindow();
        if (window == nullptr || !window->HasWindow())
            continue;
        const CQN_WindowBox& box = layout->poppedOutWindow[RecordSlot(kind)];
        if (box.w <= 0 || box.h <= 0)
            continue; // saved without a place
        // The box holds a corner and a size, the window takes edges: x 100, y 50, 300 x 400
        // becomes 100, 50, 400, 450.
        window->PlaceAt({box.x, box.y, box.x + box.w, box.y + box.h});
    }
    for (std::size_t i = 0; i < docked_.Count(); ++i) {
        // A copy of the list, so the loop stays valid even if SetState changes the group's own
        // entries.
        const std::vector<CQN_VeskPropSideBarUI_Entry*> entries = docked_.Group(i)->entries;
        for (CQN_VeskPropSideBarUI_Entry* entry : entries)
            if (layout->poppedOut[RecordSlot(entry->Kind())])
                entry->SetState(1);
    }
    // Comes last, when splits, heights and floating states are all in place.
    KeepViewTallEnough();
    Repaint();
}
