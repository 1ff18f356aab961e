#pragma once
/// An arched text (text kind 3): its glyphs stand on a circle instead of
/// straight lines. Type "ob" (0) stands the text on the outside of the top of
/// the circle, reading clockwise; type "ib" (1) hangs it inside the circle
/// below its top. A third type (2) is kept but laid out by neither arc: its
/// lines stay straight, stacked above the last line.
///
/// Geometry: the circle's top lies at the text's origin and its centre the
/// radius below it. The arch angle turns the whole text about the centre
/// (degrees, clockwise). Lines stack outward from the circle for "ob" (the
/// last line on the circle) and inward for "ib" (the first line's tops on
/// it); the justification chooses where each line starts on its arc: left
/// at the top, centred about the top (also for full), or ending there.

#include "model/text/ObjectGroupText.h"

/// Stored as "ob", "ib"; 2 is a third type no layout handles.
enum class ArchType : std::int32_t { Outside = 0, Inside = 1, Other = 2 };

/// The radius (inches) and type new arched text gets from the text tool.
inline double DefaultArchRadius = 2.0;
inline ArchType DefaultArchType = ArchType::Outside;

class CQN_VeskObjectGroupTextArch : public CQN_VeskObjectGroupText
{
public:
    CQN_VeskObjectGroupTextArch(double radius = 2.0, ArchType type = ArchType::Outside);
    /// The text tool's arched text: the process-wide default radius and type.
    static std::unique_ptr<CQN_VeskObjectGroupTextArch> CreateDefault();

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override;
    bool SetJustification(TextJustification value) override;
    void Justify() override;
    void ApplyLineSpacing(int firstLine) override;
    /// Each layout of the arc starts every glyph from its built placement.
    [[nodiscard]] bool LaysOutByMatrices() const override { return true; }
    /// One layout of the arc: its alignment and its line spacing are one.
    void LayOutTyped() override;
    /// The glyphs go in at the cursor as one run and the arc is laid out
    /// once for all of them.
    bool InsertGlyphs(std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs) override;
    void CopyTextAttributesTo(CQN_VeskObject& other, unsigned flags) const override;
    /// The glyphs are laid on the arc again from their offsets, as an opened
    /// file lays them.
    bool SetVerticalOffset(double offset, bool all) override;

    /// Brings the angle into -360..360; a change marks the text modified and,
    /// with relayout, lays it out again.
    bool SetArchAngle(double angle, bool relayout);
    [[nodiscard]] double GetArchAngle() const { return arch_angle; }
    void SetArchRadius(double radius);
    [[nodiscard]] double GetArchRadius() const { return arch_radius; }
    [[nodiscard]] ArchType GetArchType() const { return arch_type; }
    void SetArchType(ArchType type);

    /// Lays the glyphs on the circle for "ob" and for "ib".
    void LayoutArchOb();
    void LayoutArchIb();
    /// The layout of the text's arch type.
    void LayoutArch();

    double arch_radius = 2.0; ///< inches
    double arch_angle = 0;    ///< degrees
    ArchType arch_type = ArchType::Outside;

private:
    void LayoutOnCircle(bool outside);
};
