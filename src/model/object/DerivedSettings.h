#pragma once
/// The settings records of derived content that an object carries beside its
/// geometry: rhinestones, lattice, line fill and pierce. They are plain data;
/// the libraries that build the shapes read them (`DerivedBuilders`). The
/// object owns its copy.

#include <cstdint>

class CQN_VeskStone;

/// How a rhinestone layout covers an object. Lengths in millimetres unless
/// they say inches; percentages as whole numbers.
class RhinestoneSettings
{
public:
    void CopyFrom(const RhinestoneSettings& other) { *this = other; }
    friend bool operator==(const RhinestoneSettings&, const RhinestoneSettings&) = default;

    /// The stone of the default stone set, borrowed; none by default.
    const CQN_VeskStone* stone = nullptr;
    bool outline = true;
    double outlineSizeMm = 3.2;
    double outlineSpacingMm = 2.0;
    bool outlineAutoAdjust = false;
    std::int32_t outlineAdjustTolerance = 50;
    std::int32_t outlineAdjustType = 0; ///< 0 decrease or increase, 1 decrease, 2 increase
    bool outlineCorners = false;
    std::int32_t outlineRows = 1;
    double outlineRowGapMm = 2.0; ///< negative puts the extra rows inside
    bool fill = false;
    double fillSizeMm = 3.2;
    double fillSpacingMm = 2.0;
    bool fillAutoAdjust = true;
    std::int32_t fillAdjustTolerance = 30;
    std::int32_t fillAdjustType = 0;
    bool fillCorners = false;
    /// 0 contour, 1 fade linear, 2 fade radial, 3 grid, 4 linear, 5 ray, 7 scatter.
    std::int32_t fillPattern = 3;
    bool stagger = false;
    std::int32_t fillAngle = 0; ///< degrees
    double fadeLength = 0;      ///< inches
    double fadeFirstGap = 4 / 25.4; ///< inches
    std::int32_t fadeAmount = 30;
    std::int32_t origin = 1; ///< 0 centre, 1 top left, 2 top right, 3 bottom left, 4 bottom right
    double originX = 0;      ///< inches
    double originY = 0;
    double seedWidth = 1.0;  ///< inches, scatter
    double seedHeight = 1.0;
    std::int32_t seedKind = 0;    ///< 1 ellipse, 2 rectangle, other none
    std::int32_t scatterMode = 0; ///< 1 fewer stones per ring, other a growing pitch
    double scatterSize = 1.5;     ///< inches
    double initialOffset = 0.1;   ///< inches
    double ringFade = 0;          ///< inches
    std::int32_t decayPercent = 50;
    std::int32_t countDecrease = 2;
    double scatterGap = 0.1; ///< inches
};

/// The lattice of an object: four lengths, a flag and a count that the
/// lattice builder reads. Directions are 1 horizontal and 2 vertical.
class CQN_VeskLatticeSettings
{
public:
    double width = 0.1;   ///< inches
    double spacing = 0.3; ///< inches
    double angle = 30.0;  ///< degrees
    double offset = 0;
    std::uint8_t flags = 0;
    std::int32_t direction = 3; ///< 1 horizontal, 2 vertical, 3 both
    friend bool operator==(const CQN_VeskLatticeSettings&, const CQN_VeskLatticeSettings&) = default;
};

/// The one value of a pierce pattern.
class CQN_VeskPierceSettings
{
public:
    double value = 0.05;
};

/// The kinds of line fill; the numbers are stored in project files.
enum class LineFillStyle : std::int32_t { Contour = 0, FadeLinear = 1, FadeRadial = 2, Linear = 3, Ray = 4 };

/// Where the ray and radial-fade fills start: the centre or a corner of the
/// reference bounds, before the origin offset is added.
enum class LineFillOrigin : std::int32_t { Centre = 0, TopLeft = 1, TopRight = 2, BottomLeft = 3, BottomRight = 4 };

/// How fitting may change the spacing of linear lines to fit the height.
enum class LineFillFitMode : std::int32_t { GrowOrShrink = 0, ShrinkOnly = 1, GrowOnly = 2 };

/// The line fill of an object: strokes that replace its inside (hatch lines,
/// contours, rays or fading lines and rings). The object owns its copy; the
/// path operations build the shape from it (`DerivedBuilders().lineFill`).
/// Lengths are inches, angles degrees.
///
/// A new record starts from the process's last-used values for angle,
/// spacing, cross hatch, keep original and alternate; the line fill dialog
/// and the start-up options update them through `UpdateLastUsed`.
class CQN_VeskLineFillSettings
{
public:
    CQN_VeskLineFillSettings() { Construct(); }

    /// The defaults, with the last-used values.
    void Construct();
    /// Copies every field.
    void Assign(const CQN_VeskLineFillSettings& other) { *this = other; }
    /// True when a value that the user sets or the file keeps differs: style,
    /// angle, spacing, cross hatch, alternate, keep original, ray angle, start
    /// gap, fade amount, fade length, origin and the origin offsets.
    [[nodiscard]] bool Differs(const CQN_VeskLineFillSettings& other) const;
    /// Makes angle, keep original and alternate the last-used values, the
    /// spacing only when above 0 and the cross hatch only when not negative.
    void UpdateLastUsed() const;

    LineFillStyle style = LineFillStyle::Linear;
    double angle = 0;      ///< line angle (linear, fade linear) or ray step (ray)
    double spacing = 0.05; ///< between lines or contours
    std::int32_t crossHatch = 0; ///< extra line directions of the linear fill
    double rayAngle = 15;  ///< kept and compared; the ray fill steps by `angle`
    double startGap = 0.05; ///< first gap of the fade styles
    double fadeAmount = 30; ///< percent
    double fadeLength = 0;  ///< over which the fade gaps are laid
    bool alternate = true;  ///< linear lines alternate their direction
    bool keepOriginal = false; ///< the object's own outline is kept beside the lines
    LineFillFitMode fitMode = LineFillFitMode::GrowOrShrink;
    bool fitSpacing = false;   ///< adjust the spacing so that lines fit the height
    std::int32_t fitTolerance = 50; ///< percent of the spacing that fitting may change
    LineFillOrigin origin = LineFillOrigin::TopLeft;
    double originX = 0; ///< added to the origin point
    double originY = 0;
    bool applyIndividually = false; ///< each object's own bounds even with a reference object
    bool reverse = false; ///< linear lines start at the right of the pattern
    bool centred = true;  ///< linear lines are centred in the pattern's height
};
