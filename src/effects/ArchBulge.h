#pragma once
/// Two effects that bend the design along guide curves of cubic Béziers.
///
/// The arch wraps the design around an ellipse: its bottom edge follows the
/// ellipse, horizontal distance from its centre line becomes arc length from
/// the ellipse's top, and height above the bottom edge becomes distance
/// outwards. The bulge replaces the four sides of the selection rectangle by
/// four cubics and stretches every point between the centre lines and the
/// curved sides. Both show their guide in the preview, never in the document.

#include "effects/Fx.h"
#include "effects/TranslateCurve.h"
#include "foundation/geometry/CubicBezier.h"

#include <cstdint>
#include <memory>

class CQN_VeskFxArch;
class CQN_VeskFxBulge;

class CQN_VeskFxArchSettings : public CQN_VeskFxSettings
{
public:
    double width = 3.0;  ///< inches, the ellipse's horizontal diameter
    double height = 2.0; ///< inches, its vertical diameter
    /// Kept for the dialog; the mapping does not use them.
    double startOffset = 0;       ///< inches
    std::int32_t textPosition = 0; ///< 0 "Top", 1 "Bottom", 2 "Left", 3 "Right"
    std::int32_t align = 0;        ///< 0 "Outside", 1 "Inside"
};

/// The arch mapping; its origin is the middle of the selection's bottom edge.
class CQN_VeskTranslateCurve_Arch : public CQN_VeskTranslateCurve
{
public:
    explicit CQN_VeskTranslateCurve_Arch(CQN_VeskFxArch* owner) : fx(owner) {}
    bool MapPoint(double x, double y, double& outX, double& outY) override;
    void SetCenterFromBounds() override;

    CQN_VeskFxArch* fx;
};

/// The arch effect; its committed result is one new group on top of the
/// page, centred where the selection was.
class CQN_VeskFxArch : public CQN_VeskFx
{
public:
    CQN_VeskFxArch();
    ~CQN_VeskFxArch() override;

    bool Apply() override;
    std::unique_ptr<CQN_VeskObjectGroup> BuildResultGroup(unsigned flags) override;
    bool CommitToObjects(CQN_UndoAction_Vesk* undo) override;
    void ClearGuide(CQN_VeskPage* page) override;

    /// The four quarters of the ellipse about (0, 0), y downwards: left to
    /// top, top to right, right to bottom, bottom to left.
    void BuildQuarters();

    CQN_VeskFxArchSettings settings;
    CQN_VeskTranslateCurve_Arch mapper{this};
    CQN_CubicBezier quarters[4];
    std::unique_ptr<CQN_VeskPathList> guide;
};

class CQN_VeskFxBulgeSettings : public CQN_VeskFxSettings
{
public:
    /// Offsets in inches (positive bulges outwards), curves in percent of
    /// the side's length.
    double topOffset = 0, topCurve = 0;
    double bottomOffset = 0, bottomCurve = 0;
    double leftOffset = 0, leftCurve = 0;
    double rightOffset = 0, rightCurve = 0;
    /// 0 "Separately", 1 "Together", 2 "Opposite": how the dialog links the
    /// opposite sides; the effect reads only the eight values above.
    std::int32_t topBottomLink = 0;
    std::int32_t leftRightLink = 0;
};

class CQN_VeskTranslateCurve_Bulge : public CQN_VeskTranslateCurve
{
public:
    explicit CQN_VeskTranslateCurve_Bulge(CQN_VeskFxBulge* owner) : fx(owner) {}
    bool MapPoint(double x, double y, double& outX, double& outY) override;

    CQN_VeskFxBulge* fx;
};

class CQN_VeskFxBulge : public CQN_VeskFx
{
public:
    CQN_VeskFxBulge();
    ~CQN_VeskFxBulge() override;

    bool Apply() override;
    std::unique_ptr<CQN_VeskObjectGroup> BuildResultGroup(unsigned flags) override;
    /// The side cubics and the guide from the settings and the selection.
    void BuildSides();
    /// (x, y) page units between the centre lines and the curved sides.
    void MapBetweenSides(double x, double y, double& outX, double& outY) const;

    CQN_VeskFxBulgeSettings settings;
    CQN_VeskTranslateCurve_Bulge mapper{this};
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; ///< selection, units
    double topLimit = 0, leftLimit = 0, rightLimit = 0, bottomLimit = 0;
    double halfHeight = 0, halfWidth = 0, centreX = 0, centreY = 0;
    CQN_CubicBezier top, bottom, right, left;
    std::unique_ptr<CQN_VeskPathList> guide;
};
