#pragma once
/// The mark set of cutters that find the printed marks with an optical
/// sensor: plain corner brackets (or discs) whose corner is exactly the point
/// the sensor looks for, with optional segment marks along the feed
/// direction, laid out from the end where the cutter starts scanning. Out of
/// range parameters are clamped rather than refused, and the alignment is
/// computed at a fixed 1016 steps per inch. The base of the sensor families.

#include "regmarks/RegMarks.h"

class CQN_VeskRegMarks_AutoScan : public CQN_VeskRegMarks
{
public:
    CQN_VeskRegMarks_AutoScan();
    ~CQN_VeskRegMarks_AutoScan() override;

    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScan"; }

    /// Thickness and size from their defaults; the margin 1 cm for the two
    /// mark layout (code 10), else the mark size.
    void SetDefaults() override;
    bool ComputeLayout(const MarkLayoutInput& input) override;
    [[nodiscard]] std::optional<MarkAlignment> ComputeAlignment() const override;
    /// Clamp to the range; false when the value had to be clamped.
    bool SetMargin(double inches) override;
    bool SetSize(double mm) override;
    bool SetThickness(double mm) override;

    /// The fixed resolution of the alignment.
    static constexpr double kAlignmentStepsPerInch = 1016.0;

protected:
    /// The segment settings a layout uses.
    struct Segments
    {
        bool x = false;
        double spacingX = 0; ///< mm
        bool y = false;
        double spacingY = 0; ///< mm
    };
    /// A rectangle in internal units.
    struct UnitRect
    {
        double x0, y0, x1, y1;
    };
    /// A page in its own mark mode brings its segment settings into the set
    /// (the cutter's driver reads them there); then the set's settings.
    Segments LayoutSegments(const MarkLayoutInput& input);

    virtual void BuildSegmentMarks(const UnitRect& rect, const MarkLayoutInput& input, const Segments& segments);
    /// Marks across the feed direction: none are laid out.
    virtual void BuildSegmentMarksX(const UnitRect& rect, const MarkLayoutInput& input, const Segments& segments);
    /// Segment marks along the feed direction, with their positions in scan order.
    virtual void BuildScanSequence(const UnitRect& rect, const MarkLayoutInput& input, const Segments& segments);
    /// Family marks after the segment marks; none here.
    virtual void BuildExtraMarks(const UnitRect& rect, const MarkLayoutInput& input, const Segments& segments);

    /// The corner marks, the arrow, the names and the two-mark layout.
    void BuildCornerMarks(const UnitRect& rect, const MarkLayoutInput& input);

    /// Forgets the actual spacings of the previous layout.
    void ResetActualSpacings() { actualSpacingX_ = actualSpacingY_ = 0; }
};
