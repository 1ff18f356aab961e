#pragma once
/// The generic registration-mark set: four crossed-arm corner marks around
/// the print area, one of which the three-mark layouts drop. Models without
/// a family set of their own use it, and the sensor-read sets build on it.
/// It also owns the alignment that every set shares: the transform from the
/// laid-out to the measured corner marks.

#include "regmarks/MarkSetBase.h"

class CQN_DrawingContext;
class CQN_XmlNode;

class CQN_VeskRegMarks : public CQN_VeskRegMarksBase
{
public:
    CQN_VeskRegMarks();
    ~CQN_VeskRegMarks() override;

    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks"; }

    /// Layout 1 ("3t"), margin 0.25 inch, size 20 mm, thickness 0.25 mm,
    /// marks not shown. Nothing else is reset.
    void SetDefaults() override;
    bool ComputeLayout(const MarkLayoutInput& input) override;
    /// From the expected and measured corner marks of the last layout, at
    /// that layout's resolution. A three-mark reading ("3t", "3tbr", "3b",
    /// "3bbr") completes the mark it does not measure from the other three.
    /// Nothing when the marks give no usable transform.
    [[nodiscard]] std::optional<MarkAlignment> ComputeAlignment() const override;

    /// Reads nothing of the element: the generic set takes its values from
    /// the model's `regmarks` element.
    bool ReadXml(const CQN_XmlNode& /*element*/) { return true; }
    /// One element of the name with show, margin, size and thick.
    bool WriteXml(std::u16string_view elementName, CQN_XmlWriter& writer) const;
    /// A target cross at (x, y) inches in the context's colour and width.
    void DrawTarget(CQN_DrawingContext& context, double x, double y) const;

protected:
    /// What the standard form takes from the nominal marks alone (inches):
    /// the same for every reading of one layout.
    struct NominalFrame
    {
        std::array<MarkPoint, 4> marks{};
        double width = 0, height = 0; ///< top-left to top-right, top-right to bottom-right
        MarkPoint centre;
        double direction = 0; ///< of top-right to top-left, radians
    };
    [[nodiscard]] static NominalFrame MakeNominalFrame(const std::array<MarkPoint, 4>& nominal);
    /// The standard form over four nominal and measured marks (inches).
    [[nodiscard]] static std::optional<MarkAlignment> StandardAlignment(const std::array<MarkPoint, 4>& nominal,
                                                                        const std::array<MarkPoint, 4>& measured);
    [[nodiscard]] static std::optional<MarkAlignment> StandardAlignment(const NominalFrame& nominal,
                                                                        const std::array<MarkPoint, 4>& measured);

private:
    /// The frame of the last expected marks and resolution, kept so that a
    /// repeated reading measures only its own marks.
    struct NominalMemo
    {
        /// The expected corners (x, y by mark) and the resolution it was made from.
        std::array<double, 10> key{};
        bool valid = false;
        NominalFrame frame;
    };
    mutable NominalMemo nominalMemo_;
};

/// The generic transform applied to a point in device steps, as the cutter
/// applies it to every cut coordinate.
[[nodiscard]] MarkPoint ApplyMarkAlignment(const MarkAlignment& alignment, MarkPoint steps, double stepsPerInchX,
                                           double stepsPerInchY);
