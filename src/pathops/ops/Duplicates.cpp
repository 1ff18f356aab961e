/*
 * Builds placed copies of a list of objects, either in a grid or turned about a common centre.
 * Both builders first measure the sources with GetObjectsExtent, derive a step or a centre from
 * the result, then clone each source and pass the placed copy to a CopySink. The sink decides
 * whether copies go straight into the answer or into a group, and its Finish must run after the
 * last Add for that group to be delivered. Null entries in the source list are skipped throughout.
 */
#include "pathops/ops/Duplicates.h"

#include "model/group/ObjectGroup.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"

#include <algorithm>

namespace {

/// Collects the copies: straight into the answer, or into one group that is
/// added once every copy is made.
class CopySink
{
public:
    // The existence of group_ is the mode switch: Add and Finish test the pointer, not the flag.
    CopySink(std::vector<std::unique_ptr<CQN_VeskObject>>& out, bool grouped) : out_(out)
    {
        if (grouped) {
            group_ = std::make_unique<CQN_VeskObjectGroup>();
            group_->name = CQN_WideString("<duplicate>");
        }
    }

    /// The placed copy, its derived shapes rebuilt and its name marked.
    void Add(std::unique_ptr<CQN_VeskObject> copy)
    {
        // Derived shapes are rebuilt here, after the caller has moved or turned the copy, so they
        // match its final place.
        copy->RebuildDerived(0);
        copy->name += CQN_WideString(" <dup>");
        if (group_)
            group_->AddChild(std::move(copy));
        else
            out_.push_back(std::move(copy));
    }

    void Finish()
    {
        // Hands the group over and leaves group_ empty, so nothing may be added to the group
        // afterwards. Without grouping this does nothing.
        if (group_)
            out_.push_back(std::move(group_));
    }

private:
    std::vector<std::unique_ptr<CQN_VeskObject>>& out_;
    std::unique_ptr<CQN_VeskObjectGroup> group_;
};

std::unique_ptr<CQN_VeskObject> CopyOf(const CQN_VeskObject& source)
{
    return source.Clone(CloneGeometry, 0xFFFF);
}

} // namespace

bool GetObjectsExtent(const std::vector<CQN_VeskObject*>& objects, double extent[4])
{
    bool any = false;
    for (CQN_VeskObject* o : objects) {
        if (o == nullptr)
            continue;
        double x = 0, y = 0, w = 0, h = 0;
        o->GetPosition(x, y);
        o->GetSize(w, h);
        // The first object sets all four values instead of being compared with what the caller's
        // array held; otherwise an initial 0 would pull the extent towards the origin. With no
        // object the array is left untouched.
        if (!any) {
            extent[0] = x, extent[1] = y, extent[2] = x + w, extent[3] = y + h;
            any = true;
            continue;
        }
        extent[0] = std::min(extent[0], x);
        extent[1] = std::min(extent[1], y);
        extent[2] = std::max(extent[2], x + w);
        extent[3] = std::max(extent[3], y + h);
    }
    return any;
}

bool DuplicateObjectsInGrid(const std::vector<CQN_VeskObject*>& objects,
                            std::vector<std::unique_ptr<CQN_VeskObject>>& out, const GridDuplicateParams& p)
{
    double extent[4] = {};
    if (!GetObjectsExtent(objects, extent))
        return false;
    // One step is the whole extent plus the gap: sources from 1 to 3 inches with a spacing of 0.5
    // give 2.5, so the copies in column 2 move by 5 inches.
    const double stepX = extent[2] - extent[0] + p.horizontalSpacing; // inches, as `Translate` takes them
    const double stepY = extent[3] - extent[1] + p.verticalSpacing;
    CopySink sink(out, p.groupCopies != 0);
    for (int i = 0; i < p.rows; ++i)
        for (int j = 0; j < p.columns; ++j)
            for (CQN_VeskObject* source : objects) {
                if (source == nullptr)
                    continue;
                auto copy = CopyOf(*source);
                copy->Translate(j * stepX, i * stepY, TransformStore);
                sink.Add(std::move(copy));
            }
    sink.Finish();
    return true;
}

bool DuplicateObjectsRotated(const std::vector<CQN_VeskObject*>& objects,
                             std::vector<std::unique_ptr<CQN_VeskObject>>& out, const RotatedDuplicateParams& p)
{
    double extent[4] = {};
    if (!GetObjectsExtent(objects, extent))
        return false;
    // Four copies give 90 degrees each. The inner test avoids dividing by zero when no copies are
    // asked for.
    double step = p.stepMode == 0 ? (p.copies > 0 ? 360.0 / p.copies : 0.0) : p.angleStep;
    if (p.direction == 0)
        step = -step;
    // Any value other than 0 or 2 selects the middle: for an extent from 1 to 3 the answers are 1
    // for 0, 3 for 2 and 2 otherwise.
    auto pick = [](int where, double low, double high) {
        return where == 0 ? low : (where == 2 ? high : (low + high) / 2);
    };
    const double cx = pick(p.horizontalCentre, extent[0], extent[2]) + p.centreOffsetX;
    const double cy = pick(p.verticalCentre, extent[1], extent[3]) + p.centreOffsetY;
    CopySink sink(out, p.groupCopies != 0);
    for (int k = 0; k < p.copies; ++k)
        for (CQN_VeskObject* source : objects) {
            if (source == nullptr)
                continue;
            auto copy = CopyOf(*source);
            // All copies get the same reference point before turning, so several sources revolve
            // together as one arrangement instead of each spinning about its own centre.
            copy->SetReferencePoint(cx, cy);
            if (k > 0)
                copy->Rotate(k * step);
            sink.Add(std::move(copy));
        }
    sink.Finish();
    return true;
}
