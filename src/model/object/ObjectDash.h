#pragma once
/// The dash object (kind 21): a shape whose paths are the dashes of another
/// object's paths. The source keeps it as its `dash_copy` (owned) and the cut
/// flow cuts it in the source's place while the source has a dash pattern.
/// It borrows its source, which always outlives it.

#include "model/object/ObjectShape.h"
#include "model/stroke/StrokeDash.h"

#include <cstdint>

class CQN_VeskObjectDash : public CQN_VeskObjectShape
{
public:
    CQN_VeskObjectDash() { kind = ObjectKind::Dash; }

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override
    {
        return std::make_unique<CQN_VeskObjectDash>();
    }
    /// The source's selection, so the dashes light up with it.
    [[nodiscard]] bool IsSelected() const override;

    /// Dashes every effective path of the source with its dash pattern and
    /// takes its appearance, cut style, tool, preset and ids. False without a
    /// source or a pattern that dashes, and false with nothing built when
    /// the dashes would be more than `kMaxDashSteps` (a far point or a tiny
    /// pattern would otherwise take memory without bound).
    bool BuildFromObject(CQN_VeskObject* source);
    /// Adds the dashes of one path; the pattern starts afresh on each path.
    /// False when it stops at the step bound, the dashes then unfinished.
    bool DashPath(const CQN_VeskPath& path);

    /// The most dashes and gaps one object is cut into. Half of them are
    /// dashes of some hundred bytes each, so a copy stays within a few
    /// hundred megabytes; real designs stay far below it.
    static constexpr std::int64_t kMaxDashSteps = std::int64_t{1} << 20;

    CQN_VeskObject* dash_source = nullptr;
    int dash_index = 0;
    int dash_count = 0;
    double dash_lengths[StrokeDash::Capacity] = {}; ///< internal units; even entries dash, odd gaps
    double dash_remaining = 0;
    bool dash_pen_down = false;

private:
    void Advance();
    /// Gives the piece under construction to the path list (a lone point is dropped).
    void HandOver();
    void StartAt(double x, double y);
    /// Whether the source's paths, dashed, would need more than kMaxDashSteps.
    [[nodiscard]] bool TooManySteps(const CQN_VeskPathList& list) const;
    std::int64_t steps_left_ = kMaxDashSteps; ///< dashes and gaps still allowed
    /// The dash being laid; it exists exactly while the pen is down.
    std::unique_ptr<CQN_VeskPath> piece_;
};
