#pragma once
/// The settings records of derived content that an object carries beside its
/// geometry: rhinestones, lattice and pierce. They are plain data; the
/// libraries that build the shapes read them (`DerivedBuilders`). The object
/// owns its copy. The line-fill settings belong to the path operations.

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
