#pragma once
/// Right-angled corner marks (two legs meeting at a corner of the mark area)
/// for machines whose sensor or user finds corner marks.

#include "regmarks/RegMarks.h"

/// Four corner marks numbered by the mat orientation. The margin always
/// equals the mark size: the marks begin one mark size from what they frame.
class CQN_VeskRegMarks_Graphtec : public CQN_VeskRegMarks
{
public:
    CQN_VeskRegMarks_Graphtec();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_Graphtec"; }
    /// Size and thickness their defaults; the margin the size.
    void SetDefaults() override;
    /// Ignores the value: the margin becomes the mark size.
    bool SetMargin(double inches) override;
    bool ComputeLayout(const MarkLayoutInput& input) override;
    /// At the sensor's fixed 1016 steps per inch.
    [[nodiscard]] std::optional<MarkAlignment> ComputeAlignment() const override;
};

/// Unnumbered corner marks; the three-mark layouts drop one corner.
class CQN_VeskRegMarksKnkForce : public CQN_VeskRegMarks
{
public:
    CQN_VeskRegMarksKnkForce();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarksKnkForce"; }
    /// Not shown, layout "3t", thickness 0.25 mm, margin 0.25 inch, size 12 mm.
    void SetDefaults() override;
    bool ComputeLayout(const MarkLayoutInput& input) override;
};
