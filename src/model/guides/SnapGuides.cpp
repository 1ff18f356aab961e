// Snap lines from objects, the grid and the guides, and drawing the matches.

#include "model/guides/SnapGuides.h"

#include "model/object/Object.h"

#include "foundation/draw/DrawingContext.h"
#include "options/AppOptions.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

CQN_VeskSnapSettings& SnapSettings()
{
    static CQN_VeskSnapSettings settings;
    return settings;
}

void ApplySnapOptions(const CQN_VeskAppOptions& o)
{
    CQN_VeskSnapSettings& s = SnapSettings();
    s.toGrid = o.snap_grid;
    s.toGuides = o.snap_guide;
    s.toObjects = o.snap_obj;
    s.toCentres = o.snap_objc;
    s.intoGroups = o.snap_objl;
    const double spacing = o.user_grid_hdistance;
    // A spacing of 1 inch with 4 subdivisions gives a step of 0.25; with 0 subdivisions the
    // division is skipped and the step is the whole spacing.
    const double step = o.user_grid_hsubdivisions > 0 ? spacing / o.user_grid_hsubdivisions : spacing;
    // No grid to snap to without a positive step.
    s.gridSpacing = step > 0 ? step : 0;
}

int CQN_VeskSnapMatches::Count() const
{
    int n = 0;
    // Counts filled slots, not distinct lines: one line held as both left and verticalCentre adds
    // 2.
    for (const CQN_VeskSnapLine* m : {left, verticalCentre, right, top, horizontalCentre, bottom})
        n += m != nullptr;
    return n;
}

void SnapGuides::Clear()
{
    vertical_.clear();
    horizontal_.clear();
}

namespace {

/// Sorts the lines added in one go and merges them into a sorted list so
/// that the result is what inserting them one by one gives: a line goes
/// before every line of an equal value already there.
void MergePending(std::vector<CQN_VeskSnapLine>& lines, std::vector<CQN_VeskSnapLine>& pending)
{
    // Inserting one by one puts a later line before an earlier one of equal value. Reversing first
    // and then sorting stably gives the same order: A then B, both at 50, come out as B, A.
    std::reverse(pending.begin(), pending.end());
    const auto byValue = [](const CQN_VeskSnapLine& a, const CQN_VeskSnapLine& b) {
        return a.value < b.value;
    };
    std::stable_sort(pending.begin(), pending.end(), byValue);
    std::vector<CQN_VeskSnapLine> merged;
    merged.reserve(lines.size() + pending.size());
    // On equal values std::merge takes from its first range, so pending has to be passed first to
    // land ahead of the lines already present.
    std::merge(pending.begin(), pending.end(), lines.begin(), lines.end(), std::back_inserter(merged),
               byValue);
    lines = std::move(merged);
    pending.clear();
}

} // namespace

void SnapGuides::AddPageLines(CQN_VeskObject* root, bool skipSelected)
{
    if (root == nullptr)
        return;
    // One insertion per line would shift the lists for every object of the page.
    collecting_ = true;
    // A layer's own box is never a line: it spans the dragged selection too,
    // and it would stand in for the objects whenever groups are snapped whole.
    // Below the layer, the groups and any layer inside it follow the setting.
    for (const auto& layer : root->Children()) {
        // An object placed directly under the root has no layer to look through, so it is treated
        // like a layer's child.
        if (layer->kind != ObjectKind::Layer) {
            AddObjectLines(layer.get(), skipSelected);
            continue;
        }
        for (const auto& child : layer->Children())
            AddObjectLines(child.get(), skipSelected);
    }
    // Collecting ends before the merges, so that later single insertions go straight into the
    // sorted lists again.
    collecting_ = false;
    MergePending(vertical_, pendingVertical_);
    MergePending(horizontal_, pendingHorizontal_);
}

void SnapGuides::AddObjectLines(CQN_VeskObject* object, bool skipSelected)
{
    if (object == nullptr)
        return;
    // With intoGroups on, a group adds no lines for its own box, and its own selection is not
    // tested; the test is made on the members reached by the recursion. With it off, the group
    // counts as one object.
    if (object->IsGroupLike() && SnapSettings().intoGroups) {
        for (const auto& child : object->Children())
            AddObjectLines(child.get(), skipSelected);
        return;
    }
    if (skipSelected && object->IsSelected())
        return;
    const CQN_VeskBounds b = object->GetBounds();
    const auto x0 = std::int32_t(b.x0), y0 = std::int32_t(b.y0), x1 = std::int32_t(b.x1), y1 = std::int32_t(b.y1);
    // The centre is taken from the untruncated box and cut to an integer last: edges 10.6 and 21
    // give 15.8, stored as 15.
    const auto cx = std::int32_t(b.x0 + (b.x1 - b.x0) / 2), cy = std::int32_t(b.y0 + (b.y1 - b.y0) / 2);
    InsertVerticalLine({x0, y0, y1, object});
    InsertVerticalLine({x1, y0, y1, object});
    InsertHorizontalLine({y0, x0, x1, object});
    InsertHorizontalLine({y1, x0, x1, object});
    if (SnapSettings().toCentres) {
        // Centre lines start and end at the object's centre, with no length of their own;
        // DrawSnapGuideLines stretches them towards the selection's centre.
        InsertVerticalLine({cx, cy, cy, object});
        InsertHorizontalLine({cy, cx, cx, object});
    }
}

namespace {

void InsertSorted(std::vector<CQN_VeskSnapLine>& lines, const CQN_VeskSnapLine& line)
{
    // Finds the first line not below the new value, which keeps the list ascending. Nearest relies
    // on that order for its binary search.
    const auto at = std::lower_bound(lines.begin(), lines.end(), line.value,
                                     [](const CQN_VeskSnapLine& l, std::int32_t v) { return l.value < v; });
    lines.insert(at, line);
}

}  // namespace

void SnapGuides::InsertVerticalLine(const CQN_VeskSnapLine& line)
{
    // During a page fill the line is only queued and stays invisible to queries until MergePending
    // has run.
    if (collecting_)
        pendingVertical_.push_back(line);
    else
        InsertSorted(vertical_, line);
}

void SnapGuides::InsertHorizontalLine(const CQN_VeskSnapLine& line)
{
    if (collecting_)
        pendingHorizontal_.push_back(line);
    else
        InsertSorted(horizontal_, line);
}

bool SnapGuides::GridMatch(double value, std::int32_t tolerance, CQN_VeskSnapLine& into) const
{
    const double g = UnitsPerInch * SnapSettings().gridSpacing;
    // Written as a negated comparison so that NaN is refused along with 0, which ApplySnapOptions
    // stores when there is no grid; the division by g needs this.
    if (!(g > 0))
        return false;
    // The nearest grid line, on either side.
    const double d = std::trunc(std::round(value / g) * g);
    // With g = 33.3 and a value of 70, the nearest multiple is 2, so 66.6 is cut to 66 and the
    // distance tested is 4.
    if (std::abs(d - value) > tolerance)
        return false;
    into.value = std::int32_t(d);
    return true;
}

const CQN_VeskSnapLine* SnapGuides::GuideMatch(const std::vector<std::unique_ptr<CQN_VeskGuideline>>& guides,
                                               bool useX, double value, std::int32_t tolerance,
                                               CQN_VeskSnapLine& into) const
{
    for (const auto& g : guides) {
        const double at = UnitsPerInch * (useX ? g->x : g->y);
        // The first guide in list order within the tolerance is taken, even if a later one lies
        // closer. The result is the caller's own record, so the next query that uses that record
        // overwrites it.
        if (std::abs(at - value) <= tolerance) {
            into.value = std::int32_t(std::trunc(at));
            return &into;
        }
    }
    return nullptr;
}

const CQN_VeskSnapLine* SnapGuides::Nearest(const std::vector<CQN_VeskSnapLine>& lines, std::int32_t value,
                                            std::int32_t tolerance) const
{
    if (lines.empty())
        return nullptr;
    // The list is sorted, so the nearest line is either the first one not below the value or the
    // one just before it; no others need checking.
    const auto it = std::lower_bound(lines.begin(), lines.end(), value,
                                     [](const CQN_VeskSnapLine& l, std::int32_t v) { return l.value < v; });
    const CQN_VeskSnapLine* best = nullptr;
    if (it != lines.end())
        best = &*it;
    if (it != lines.begin()) {
        const CQN_VeskSnapLine* below = &*std::prev(it);
        // The strict comparison settles ties in favour of the upper line: for 100 between 90 and
        // 110, the answer is 110.
        if (!best || std::abs(below->value - value) < std::abs(best->value - value))
            best = below;
    }
    // The tolerance is inclusive: a line exactly 10 units away still matches at tolerance 10.
    return best && std::abs(best->value - value) <= tolerance ? best : nullptr;
}

const CQN_VeskSnapLine* SnapGuides::FindNearest(const std::vector<CQN_VeskSnapLine>& lines,
                                                std::int32_t value) const
{
    return Nearest(lines, value, SnapSettings().tolerance);
}

int SnapGuides::FindMatches(double x, double y, CQN_VeskSnapMatches& m)
{
    // Matches point into this set's lists or its two scratch records, so they hold only until the
    // next query or a change to the lists.
    m = {};
    const CQN_VeskSnapSettings& s = SnapSettings();
    if (s.toGrid) {
        if (GridMatch(x, s.tolerance, gridX_))
            m.left = &gridX_;
        if (GridMatch(y, s.tolerance, gridY_))
            m.top = &gridY_;
        // A hit on one axis is enough to end the search: if only x meets the grid, y is not tried
        // against guides or objects.
        if (m.Count() > 0)
            return m.Count();
    }
    if (s.toGuides && guides_) {
        m.left = GuideMatch(guides_->Vertical(), true, x, s.tolerance, gridX_);
        m.top = GuideMatch(guides_->Horizontal(), false, y, s.tolerance, gridY_);
        if (m.Count() > 0)
            return m.Count();
    }
    if (!s.toObjects)
        return 0;
    m.left = Nearest(vertical_, std::int32_t(x), s.tolerance);
    m.top = Nearest(horizontal_, std::int32_t(y), s.tolerance);
    if (s.toCentres) {
        // A point has no separate centre, so the same lines fill the centre slots too; a hit on
        // both axes then counts as 4.
        m.verticalCentre = m.left;
        m.horizontalCentre = m.top;
    }
    return m.Count();
}

int SnapGuides::FindRectMatches(const CQN_VeskBounds& r, unsigned edges, CQN_VeskSnapMatches& m)
{
    m = {};
    const CQN_VeskSnapSettings& s = SnapSettings();
    // At tolerance 0 the grid and guides are compared with the fractional edge, but object lines
    // with the truncated one: an edge at 100.4 meets an object line at 100, yet not a grid line at
    // 100.
    const std::int32_t tol = (edges & SnapExact) ? 0 : s.tolerance;
    if (s.toGrid) {
        // Left and right share gridX_, so at most one of them may match; left wins when both
        // would. Top and bottom share gridY_ in the same way.
        if ((edges & SnapLeft) && GridMatch(r.x0, tol, gridX_))
            m.left = &gridX_;
        else if ((edges & SnapRight) && GridMatch(r.x1, tol, gridX_))
            m.right = &gridX_;
        if ((edges & SnapTop) && GridMatch(r.y0, tol, gridY_))
            m.top = &gridY_;
        else if ((edges & SnapBottom) && GridMatch(r.y1, tol, gridY_))
            m.bottom = &gridY_;
        if (m.Count() > 0)
            return m.Count();
    }
    if (s.toGuides && guides_) {
        if (edges & SnapLeft)
            m.left = GuideMatch(guides_->Vertical(), true, r.x0, tol, gridX_);
        // Tried only when the left edge found nothing, since a second match would overwrite the
        // record that m.left points to.
        if (!m.left && (edges & SnapRight))
            m.right = GuideMatch(guides_->Vertical(), true, r.x1, tol, gridX_);
        if (edges & SnapTop)
            m.top = GuideMatch(guides_->Horizontal(), false, r.y0, tol, gridY_);
        if (!m.top && (edges & SnapBottom))
            m.bottom = GuideMatch(guides_->Horizontal(), false, r.y1, tol, gridY_);
        if (m.Count() > 0)
            return m.Count();
    }
    if (!s.toObjects)
        return 0;
    // Object matches point to separate entries in the lists, so opposite edges can both match
    // here.
    if (edges & SnapLeft)
        m.left = Nearest(vertical_, std::int32_t(r.x0), tol);
    if (edges & SnapRight)
        m.right = Nearest(vertical_, std::int32_t(r.x1), tol);
    if (edges & SnapTop)
        m.top = Nearest(horizontal_, std::int32_t(r.y0), tol);
    if (edges & SnapBottom)
        m.bottom = Nearest(horizontal_, std::int32_t(r.y1), tol);
    // The edge flags do not limit the centres, and a centre may match an edge line of another
    // object as well as a centre line.
    if (s.toCentres) {
        m.verticalCentre = Nearest(vertical_, std::int32_t(r.CenterX()), tol);
        m.horizontalCentre = Nearest(horizontal_, std::int32_t(r.CenterY()), tol);
    }
    return m.Count();
}

int DrawSnapGuideLines(const CQN_VeskBounds& sel, const CQN_VeskSnapMatches& m, CQN_DrawingContext& context,
                       CQN_VeskBounds& drawn)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return 0;
    int lines = 0;
    // Only adds a segment to the cairo path and widens the extent; nothing shows until the single
    // stroke at the end.
    auto line = [&](double ax, double ay, double bx, double by) {
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
        const CQN_VeskBounds piece{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
        // The first segment replaces whatever the caller had in drawn. With no segment at all,
        // drawn is left untouched.
        if (lines++ == 0)
            drawn = piece;
        else
            drawn = {std::min(drawn.x0, piece.x0), std::min(drawn.y0, piece.y0), std::max(drawn.x1, piece.x1),
                     std::max(drawn.y1, piece.y1)};
    };
    const auto s0x = std::int32_t(sel.x0), s0y = std::int32_t(sel.y0);
    const auto s1x = std::int32_t(sel.x1), s1y = std::int32_t(sel.y1);
    const auto cx = std::int32_t(sel.CenterX()), cy = std::int32_t(sel.CenterY());
    // The line covers both the matched object and the selection: an extent of 100 to 200 with a
    // selection from 150 to 400 is drawn from 100 to 400.
    for (const CQN_VeskSnapLine* v : {m.left, m.right})
        if (v)
            line(v->value, std::min(v->start, s0y), v->value, std::max(v->end, s1y));
    for (const CQN_VeskSnapLine* h : {m.top, m.bottom})
        if (h)
            line(std::min(h->start, s0x), h->value, std::max(h->end, s1x), h->value);
    // These reach only to the selection's centre, not across its box: an object centre at 80 and a
    // selection centre at 200 give a line from 80 to 200.
    if (SnapSettings().toCentres) {
        if (const CQN_VeskSnapLine* v = m.verticalCentre)
            line(v->value, std::min(v->start, cy), v->value, std::max(v->end, cy));
        if (const CQN_VeskSnapLine* h = m.horizontalCentre)
            line(std::min(h->start, cx), h->value, std::max(h->end, cx), h->value);
    }
    if (lines > 0) {
        context.SetColor(0xFF0000);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    return lines;
}
