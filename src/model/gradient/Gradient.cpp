/*
 * Builds, edits, compares and transforms gradients, and keeps the process-wide preset registry.
 * Geometry flows from base points through the committed transform to applied points, and from
 * there through a drag matrix to displayed points; the second matrix has a committed and a
 * displayed version alongside. Setting or fitting points writes all three versions alike,
 * ApplyMatrix moves the later two, and BakeGeometry folds the result back into the base.
 * RestoreGeometry relies on an earlier SaveGeometry. Stops stay sorted by offset, which
 * interpolation and the pairwise comparison depend on.
 */
#include "model/gradient/Gradient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Incremented before use, so the first gradient gets id 1. Plain copies and CopyFrom take over an
// existing id and leave the counter alone.
std::int32_t g_gradientIdCounter = 0;

// The function-local static is built on first use, so the order in which other statics are
// initialised does not matter. Lists are held by pointer, so a list's address stays good when the
// vector grows.
std::vector<std::unique_ptr<GradientPresetList>>& Registry()
{
    static std::vector<std::unique_ptr<GradientPresetList>> lists;
    return lists;
}

// Gives an opaque RGB grey: level 0 is black, 1 is white.
CQN_Color DefaultStopColor(double level)
{
    CQN_Color c;
    c.red = c.green = c.blue = level;
    c.cyan = c.magenta = c.yellow = c.black = 0;
    c.opacity = 1.0;
    c.mode = ColorMode::Rgb;
    return c;
}

// Radius points are moved like ordinary points, so the radii follow the scaling: centre (0, 0)
// with radius point (96, 0) under a doubling gives a radius of 192.
GradientPoints Transformed(const GradientPoints& p, const CQN_Matrix& m)
{
    return {m.Apply(p.start), m.Apply(p.end), m.Apply(p.startRadius), m.Apply(p.endRadius)};
}

/// The gradient space S as seen after the points have moved by M: the drawing
/// carries the moved circles through M⁻¹·S·M, which is the old drawing moved
/// by M. A matrix that flattens the design leaves S as it was.
CQN_Matrix Conjugated(const CQN_Matrix& s, const CQN_Matrix& m)
{
    // An identity space stays identity under any M, so the inverse is not needed.
    if (s.IsIdentity())
        return s;
    const double det = m.Determinant();
    if (det == 0 || !std::isfinite(det))
        return s;
    // Inverse for row vectors with the translation in the third row. For a doubling plus a move by
    // 10 along x, a is 0.5 and the x translation is -(10 * 0.5) = -5, so 30 goes back to 10.
    const double a = m.m[1][1] / det, b = -m.m[0][1] / det, c = -m.m[1][0] / det, d = m.m[0][0] / det;
    const CQN_Matrix inverse(a, b, c, d, -(m.m[2][0] * a + m.m[2][1] * c), -(m.m[2][0] * b + m.m[2][1] * d));
    return inverse * s * m;
}

double Distance(const CQN_Point& a, const CQN_Point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

CQN_VeskGradient::CQN_VeskGradient(std::int32_t builtIn) : id_(++g_gradientIdCounter), builtIn_(builtIn)
{
    SetStop(0.0f, DefaultStopColor(0.0), 1.0f);
    SetStop(1.0f, DefaultStopColor(1.0), 1.0f);
}

// The stops are owned through unique pointers and have to be cloned one by one; a stop pointer
// taken from the source therefore never refers to a stop of the copy.
CQN_VeskGradient::CQN_VeskGradient(const CQN_VeskGradient& other)
    : transform_(other.transform_), savedTransform_(other.savedTransform_),
      secondMatrix_(other.secondMatrix_), displayedSecond_(other.displayedSecond_),
      savedSecond_(other.savedSecond_), type_(other.type_), applied_(other.applied_),
      displayed_(other.displayed_), base_(other.base_), savedApplied_(other.savedApplied_),
      savedDisplayed_(other.savedDisplayed_), savedBase_(other.savedBase_), name_(other.name_),
      id_(other.id_), builtIn_(other.builtIn_), filePath_(other.filePath_)
{
    for (const auto& stop : other.stops_)
        stops_.push_back(std::make_unique<CQN_VeskGradientStop>(*stop));
}

CQN_VeskGradient::CQN_VeskGradient(const CQN_VeskGradient& other, std::int32_t builtIn)
    : CQN_VeskGradient(other)
{
    // The delegated copy has already taken the source's id, so it is replaced here.
    id_ = ++g_gradientIdCounter;
    builtIn_ = builtIn;
}

CQN_VeskGradient::~CQN_VeskGradient() = default;

void CQN_VeskGradient::SortStops()
{
    // The sort must be stable: two stops at one offset form a hard edge, and swapping them would
    // exchange the colours on its sides.
    std::stable_sort(stops_.begin(), stops_.end(),
                     [](const auto& a, const auto& b) { return a->offset < b->offset; });
}

CQN_VeskGradientStop* CQN_VeskGradient::SetStop(float offset, const CQN_Color& color, float opacity)
{
    for (auto& stop : stops_) {
        // Offsets are matched exactly, without tolerance, so a nearly equal offset adds a second
        // stop.
        if (stop->offset == offset) {
            stop->color = color;
            stop->opacity = opacity;
            return stop.get();
        }
    }
    auto stop = std::make_unique<CQN_VeskGradientStop>();
    stop->offset = offset;
    stop->color = color;
    stop->opacity = opacity;
    // The raw pointer stays valid through the move and the sort, since only the owning pointers
    // change place. It ends with the stop's removal or ClearStops.
    CQN_VeskGradientStop* added = stop.get();
    stops_.push_back(std::move(stop));
    SortStops();
    return added;
}

CQN_VeskGradientStop* CQN_VeskGradient::AddStop(float offset, const CQN_Color& color, float opacity)
{
    auto stop = std::make_unique<CQN_VeskGradientStop>();
    stop->offset = offset;
    stop->color = color;
    stop->opacity = opacity;
    CQN_VeskGradientStop* added = stop.get();
    // upper_bound finds the first stop beyond the offset, so with stops at 0, 0.5 and 1 a second
    // 0.5 lands just before 1 and no sort is needed.
    const auto after = std::upper_bound(stops_.begin(), stops_.end(), offset,
                                        [](float o, const auto& s) { return o < s->offset; });
    stops_.insert(after, std::move(stop));
    return added;
}

CQN_VeskGradientStop* CQN_VeskGradient::InsertStopAt(float offset)
{
    auto stop = std::make_unique<CQN_VeskGradientStop>();
    stop->offset = offset;
    stop->opacity = 1.0f;
    if (stops_.empty()) {
        // A preset file may hold no stop: the new one starts from black.
        stop->color = DefaultStopColor(0.0);
    } else if (offset <= stops_.front()->offset) {
        stop->color = stops_.front()->color;
    } else if (offset >= stops_.back()->offset) {
        stop->color = stops_.back()->color;
    } else {
        // The earlier branches leave an offset strictly between the first and last stops, so the
        // search ends with left offset <= offset < right offset. The division below thus never has
        // a zero divisor, even beside a hard edge.
        std::size_t right = 1;
        while (right < stops_.size() && stops_[right]->offset <= offset)
            ++right;
        const CQN_VeskGradientStop& l = *stops_[right - 1];
        const CQN_VeskGradientStop& r = *stops_[right];
        CQN_Color lc = l.color;
        CQN_Color rc = r.color;
        const std::uint32_t a = lc.ToColorRef();
        const std::uint32_t b = rc.ToColorRef();
        const float f = (offset - l.offset) / (r.offset - l.offset);
        const auto channel = [&](int shift) {
            const int from = int((a >> shift) & 0xFF);
            const int to = int((b >> shift) & 0xFF);
            // Halfway from 0 to 255 the change is 127.5, cut to 127; halfway from 255 to 0 it is
            // cut to -127, giving 128.
            const int change = int(float(to - from) * f);  // truncated toward zero
            return from + change;
        };
        stop->color = DefaultStopColor(0.0);
        stop->color.red = channel(0) / 255.0;
        stop->color.green = channel(8) / 255.0;
        stop->color.blue = channel(16) / 255.0;
    }
    CQN_VeskGradientStop* added = stop.get();
    stops_.push_back(std::move(stop));
    SortStops();
    return added;
}

CQN_VeskGradientStop* CQN_VeskGradient::RemoveStop(const CQN_VeskGradientStop* stop)
{
    if (stops_.empty())
        return nullptr;
    if (stops_.size() <= 2)
        return stops_.front().get();
    // Matches by address, not by value, so equal stops are told apart. An unknown pointer removes
    // nothing.
    for (std::size_t i = 0; i < stops_.size(); ++i) {
        if (stops_[i].get() != stop)
            continue;
        stops_.erase(stops_.begin() + std::ptrdiff_t(i));
        return stops_[i == 0 ? 0 : i - 1].get();
    }
    return stops_.front().get();
}

void CQN_VeskGradient::ReverseStops()
{
    // Reversing the order as well as mirroring the offsets keeps the list sorted: 0, 0.25, 1
    // becomes 0, 0.75, 1. The sides of a hard edge swap with it.
    std::reverse(stops_.begin(), stops_.end());
    for (auto& stop : stops_)
        stop->offset = 1.0f - stop->offset;
}

void CQN_VeskGradient::CopyFrom(const CQN_VeskGradient& other)
{
    // Without this check, a self-copy would clear the very stops it is about to read.
    if (&other == this)
        return;
    ClearStops();
    type_ = other.type_;
    applied_ = other.applied_;
    displayed_ = other.displayed_;
    base_ = other.base_;
    // The id comes along too, so both gradients then answer the same one. The saved geometry is
    // not taken over.
    id_ = other.id_;
    name_ = other.name_;
    filePath_ = other.filePath_;
    builtIn_ = other.builtIn_;
    transform_ = other.transform_;
    secondMatrix_ = other.secondMatrix_;
    displayedSecond_ = other.displayedSecond_;
    // AddStop keeps stops that share an offset; SetStop would merge them into one.
    for (const auto& stop : other.stops_)
        AddStop(stop->offset, stop->color, stop->opacity);
}

bool CQN_VeskGradient::Equals(const CQN_VeskGradient& other) const
{
    // Radius points are compared only for radial gradients, as a linear one may carry leftover
    // values there. SameStops rejects differing types.
    if (!(base_.start == other.base_.start) || !(base_.end == other.base_.end))
        return false;
    if (type_ == GradientType::Radial &&
        (!(base_.startRadius == other.base_.startRadius) || !(base_.endRadius == other.base_.endRadius)))
        return false;
    return SameStops(other);
}

bool CQN_VeskGradient::EqualsFitted(const CQN_VeskGradient& other, const CQN_VeskBounds& box,
                                    const CQN_VeskBounds& otherBox) const
{
    // The other's points moved into this box, scaled along each side (a
    // side of no length is not scaled).
    const double sx = otherBox.Width() != 0 ? box.Width() / otherBox.Width() : 1.0;
    const double sy = otherBox.Height() != 0 ? box.Height() / otherBox.Height() : 1.0;
    // With a box 200 wide and the other 100 wide, both starting at 0, sx is 2: the other's x of 50
    // maps to 100, so 100.5 here matches and 101.5 does not.
    auto near = [&](const CQN_Point& p, const CQN_Point& q) {
        const double x = box.x0 + (q.x - otherBox.x0) * sx;
        const double y = box.y0 + (q.y - otherBox.y0) * sy;
        return std::abs(p.x - x) <= 1.0 && std::abs(p.y - y) <= 1.0;
    };
    // The points as drawn: they follow the object through moves and resizes
    // that are kept as its transform, as its box does.
    const GradientPoints& a = displayed_;
    const GradientPoints& b = other.displayed_;
    if (!near(a.start, b.start) || !near(a.end, b.end))
        return false;
    if (type_ == GradientType::Radial &&
        (!near(a.startRadius, b.startRadius) || !near(a.endRadius, b.endRadius)))
        return false;
    return SameStops(other);
}

bool CQN_VeskGradient::SameStops(const CQN_VeskGradient& other) const
{
    // Equal counts must be established first, because the loop indexes both lists together.
    if (stops_.size() != other.stops_.size() || type_ != other.type_)
        return false;
    for (std::size_t i = 0; i < stops_.size(); ++i) {
        const CQN_VeskGradientStop& a = *stops_[i];
        const CQN_VeskGradientStop& b = *other.stops_[i];
        if (a.offset != b.offset || a.color.mode != b.color.mode || !a.color.Equals(b.color) ||
            a.opacity != b.opacity)
            return false;
    }
    return true;
}

// Each radius point is put to the right of its centre at the same height, so a centre x of 100
// with radius 20 gives a point at x 120, and measuring the distance returns the radius.
void CQN_VeskGradient::SetGeometry(double x1, double y1, double r1, double x2, double y2, double r2)
{
    GradientPoints p;
    p.start = {x1, y1};
    p.startRadius = {x1 + r1, y1};
    p.end = {x2, y2};
    p.endRadius = {x2 + r2, y2};
    applied_ = displayed_ = base_ = p;
    SetSecondMatrix(CQN_Matrix());
}

void CQN_VeskGradient::SetPoints(double a, double b, double c, double d)
{
    a *= 96.0;
    b *= 96.0;
    c *= 96.0;
    d *= 96.0;
    if (type_ == GradientType::Radial) {
        displayed_.startRadius = {a, b};
        displayed_.endRadius = {c, d};
        // A radial gradient set this way is concentric with a start radius of 0. Input (1, 1, 2,
        // 1) puts the centre at (96, 96) and the end radius point at (192, 96), a radius of 96.
        for (GradientPoints* p : {&applied_, &displayed_, &base_}) {
            p->start = {a, b};
            p->end = {a, b};
            p->startRadius = {a, b};
        }
        applied_.endRadius = base_.endRadius = {c, d};
    } else {
        displayed_.start = {a, b};
        displayed_.end = {c, d};
        applied_.start = base_.start = displayed_.start;
        applied_.end = base_.end = displayed_.end;
    }
    // Base and applied points are now equal, so the transform between them has to be identity;
    // RestoreGeometry would otherwise apply a stale one to the new base.
    transform_.SetIdentity();
    SetSecondMatrix(CQN_Matrix());
}

void CQN_VeskGradient::FitToBounds(double left, double top, double right, double bottom)
{
    // Halving by an arithmetic shift keeps the middle on a whole unit, also
    // for a rectangle given upside down.
    const int h = static_cast<int>(bottom - top) >> 1;
    if (type_ == GradientType::Radial) {
        // The cast drops any fraction before the shift. For edges 0 and 5 the middle is 2 in
        // either direction, since -5 >> 1 is -3 and 5 - 3 = 2.
        const double cx = left + (static_cast<int>(right - left) >> 1);
        base_.start = base_.end = {cx, top + h};
        base_.startRadius = base_.start;
        base_.endRadius = {right, top + h};
    } else {
        base_.start = {left, top + h};
        base_.end = {right, top + h};
    }
    applied_ = base_;
    displayed_ = applied_;
    transform_.SetIdentity();
    SetSecondMatrix(CQN_Matrix());
}

// Integer counterpart of FitToBounds. It overwrites all geometry, which is why FillRect saves it
// beforehand.
void CQN_VeskGradient::FitToRect(int left, int top, int right, int bottom)
{
    const int h = (bottom - top) >> 1;
    if (type_ == GradientType::Radial) {
        const int cx = left + ((right - left) >> 1);
        base_.start = base_.end = {double(cx), double(top + h)};
        base_.startRadius = base_.start;
        base_.endRadius = {double(right), double(top + h)};
    } else {
        base_.start = {double(left), double(top + h)};
        base_.end = {double(right), double(top + h)};
    }
    applied_ = base_;
    displayed_ = applied_;
    transform_.SetIdentity();
    SetSecondMatrix(CQN_Matrix());
}

void CQN_VeskGradient::ApplyMatrix(const CQN_Matrix& matrix, unsigned flags)
{
    const bool commit = (flags & GradientMatrixFlags::Commit) != 0;
    if (commit)
        transform_ = transform_ * matrix;
    // Always starts from the applied points, so uncommitted calls do not add up: from x 100, drags
    // of 5 and then 8 show 105 and then 108. Each call must pass the whole drag so far.
    displayed_ = Transformed(applied_, matrix);
    displayedSecond_ = Conjugated(secondMatrix_, matrix);
    if (commit) {
        // Base points stay untouched; the product collected in transform_ leads from them to
        // these.
        applied_ = displayed_;
        secondMatrix_ = displayedSecond_;
    }
}

// Makes the geometry as shown the new starting point, pending drag included. The transform is
// reset because its effect is now inside the base points.
void CQN_VeskGradient::BakeGeometry()
{
    applied_ = displayed_;
    base_ = displayed_;
    transform_.SetIdentity();
    secondMatrix_ = displayedSecond_;
}

void CQN_VeskGradient::SaveGeometry()
{
    savedTransform_ = transform_;
    savedSecond_ = secondMatrix_;
    savedApplied_ = applied_;
    savedDisplayed_ = displayed_;
    savedBase_ = base_;
}

void CQN_VeskGradient::RestoreGeometry()
{
    transform_ = savedTransform_;
    SetSecondMatrix(savedSecond_);
    base_ = savedBase_;
    // Rebuilt from base and transform so that the three agree; a drag pending at the time of
    // saving is not brought back.
    applied_ = Transformed(base_, transform_);
    displayed_ = applied_;
}

// Both radii are measured on the displayed points, so they include a pending drag.
double CQN_VeskGradient::GetStartRadius() const { return Distance(displayed_.start, displayed_.startRadius); }
double CQN_VeskGradient::GetEndRadius() const { return Distance(displayed_.end, displayed_.endRadius); }

void GradientPresetList::AddBuiltIns()
{
    auto linear = std::make_unique<CQN_VeskGradient>(1);
    linear->SetName(CQN_WideString("BW Linear"));
    // Taken before the move empties the local pointer; it stays valid while the list grows.
    current = linear.get();
    gradients.push_back(std::move(linear));
    auto radial = std::make_unique<CQN_VeskGradient>(1);
    radial->SetName(CQN_WideString("BW Radial"));
    radial->SetType(GradientType::Radial);
    gradients.push_back(std::move(radial));
}

void GradientPresetList::Clear()
{
    // Points into the list, so it must not outlive the gradients.
    current = nullptr;
    gradients.clear();
}

GradientPresetList* CreateGradientPresetList()
{
    // Null here means the list already exists, not a failure; GetGradientPresetList returns it.
    if (GetGradientPresetList() != nullptr)
        return nullptr;
    Registry().push_back(std::make_unique<GradientPresetList>(0));
    return Registry().back().get();
}

GradientPresetList* GetGradientPresetList()
{
    for (auto& list : Registry())
        if (list->GetKind() == 0)
            return list.get();
    return nullptr;
}
