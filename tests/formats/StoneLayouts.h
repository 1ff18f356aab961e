// A rhinestone layout of two stones laid on a shape, as the exporters'
// tests print and write it.
#pragma once

#include "model/object/Object.h"
#include "model/rhinestone/ObjectRhinestone.h"

#include <gtest/gtest.h>

#include <memory>

/// Lays an outline stone centred at (120, 120) and a fill stone at
/// (240, 240), units of 1/96 inch, on the shape, which then carries them.
inline ::testing::AssertionResult LayTwoStones(CQN_VeskObject& shape)
{
    auto layout = std::make_unique<CQN_VeskObjectRhinestone>();
    if (!layout->AttachToSource(shape, RhinestoneSettings{}))
        return ::testing::AssertionFailure() << "the layout does not take the shape";
    layout->ClearStoneList(StoneOutline);
    layout->ClearStoneList(StoneFill);
    if (!layout->AddStone(StoneOutline | StoneUnchecked, 120, 120) ||
        !layout->AddStone(StoneFill | StoneUnchecked, 240, 240))
        return ::testing::AssertionFailure() << "a stone is refused";
    layout->AddStonePath(layout->OutlineStones().front(), false);
    layout->AddStonePath(layout->FillStones().front(), true);
    layout->BuildOutlinePart();
    layout->BuildFillPart();
    shape.side.Edit().rhinestone_shape = std::move(layout);
    return ::testing::AssertionSuccess();
}
