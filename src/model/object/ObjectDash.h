#pragma once
/// The dash object (kind 21): a shape whose paths are the dashes of another
/// object's paths. The source keeps it as its `dash_copy` (owned) and the cut
/// flow cuts it in the source's place while the source has a dash pattern.
/// It borrows its source, which always outlives it.

#include "model/object/ObjectShape.h"
#include "model/stroke/StrokeDash.h"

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
    /// source or a pattern that dashes.
    bool BuildFromObject(CQN_VeskObject* source);
    /// Adds the dashes of one path; the pattern starts afresh on each path.
    bool DashPath(const CQN_VeskPath& path);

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
    /// The dash being laid; it exists exactly while the pen is down.
    std::unique_ptr<CQN_VeskPath> piece_;
};
