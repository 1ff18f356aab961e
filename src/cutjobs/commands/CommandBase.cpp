/*
 * Stores command records, tracks a builder's tool data and bounds, and turns curve lengths into
 * sample counts. Both WidenBounds overloads share a point count that decides whether a box
 * replaces the bounds or joins them. The sample counts pass through one clamp, so no curve length
 * can overflow the integer.
 */
#include "cutjobs/commands/CommandBase.h"

#include <algorithm>
#include <cmath>

void CQN_VeskCommandBaseList::Clear()
{
    last_ = nullptr;
    records_.clear();
}

CQN_VeskCommandBase* CQN_VeskCommandBaseList::Append(std::unique_ptr<CQN_VeskCommandBase> record, bool becomesLast)
{
    if (record == nullptr)
        return nullptr;
    // The raw pointer is taken before the move, which leaves `record` null.
    CQN_VeskCommandBase* added = record.get();
    records_.push_back(std::move(record));
    if (becomesLast)
        last_ = added;
    return added;
}

void CQN_VeskCommandBuilderBase::SetToolData(CQN_VeskCutterSettingsToolData* toolData)
{
    currentToolData_ = toolData;
    // A null given first leaves the slot open for the next call.
    if (firstToolData_ == nullptr)
        firstToolData_ = toolData;
}

void CQN_VeskCommandBuilderBase::WidenBounds(double x, double y)
{
    WidenBounds(CQN_VeskCommandBounds{x, y, x, y});
}

void CQN_VeskCommandBuilderBase::WidenBounds(const CQN_VeskCommandBounds& box)
{
    if (pointCount_ == 0) {
        bounds_ = box;
    } else {
        bounds_.minX = std::min(bounds_.minX, box.minX);
        bounds_.minY = std::min(bounds_.minY, box.minY);
        bounds_.maxX = std::max(bounds_.maxX, box.maxX);
        bounds_.maxY = std::max(bounds_.maxY, box.maxY);
    }
    ++pointCount_;
}

void ExtendCommandBounds(CQN_VeskCommandBounds& bounds, double x, double y)
{
    bounds.minX = std::min(bounds.minX, x);
    bounds.minY = std::min(bounds.minY, y);
    bounds.maxX = std::max(bounds.maxX, x);
    bounds.maxY = std::max(bounds.maxY, y);
}

int BoundedSampleCount(double pieces)
{
    constexpr double kMostSamples = 1e6;
    // The finite test comes first because clamp lets NaN through, and casting NaN to int is
    // undefined. Fractions are dropped: 12.9 gives 12.
    return static_cast<int>(std::clamp(std::isfinite(pieces) ? pieces : 0.0, 0.0, kMostSamples));
}

double WithChordMargin(double length)
{
    // Single-precision chords err by under one part in ten million each; the
    // margin is ten times that and far below a step's share of any curve.
    constexpr double kChordMargin = 1e-6;
    return length + length * kChordMargin;
}

int MeasuredSampleCount(double length, double step)
{
    // With step 20, a true length of 40 measured as 39.999996 still gives 2, not 1.
    return BoundedSampleCount(WithChordMargin(length) / step);
}
