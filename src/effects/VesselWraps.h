#pragma once
/// Two effects for designs on round vessels.
///
/// The can wrap ("Canned") shows how a flat design looks wrapped around a
/// cylinder seen from a tilted viewpoint. The cone wrapper ("Cone Wrapper")
/// does the reverse job for cups and tumblers: it bends the design into the
/// annular sector that a cone's side becomes when unrolled flat, so that the
/// cut fits the vessel, and can add that flat outline as a template.

#include "effects/Fx.h"
#include "effects/PlainEffects.h"
#include "effects/TranslateCurve.h"

#include <memory>

class CQN_VeskFxTunaCan;
class CQN_VeskFxWrapper;

class CQN_VeskFxTunaCanSettings : public CQN_VeskFxSettings
{
public:
    /// Brings an angle into -360..360, both ends excluded, as the dialog stores it.
    static double KeepAngle(double degrees) { return CQN_VeskFxTitleCrawlSettings::KeepAngle(degrees); }

    double angle = -10.0;  ///< degrees, tilt of the viewpoint (-360..360 exclusive)
    double diameter = 3.0; ///< inches, above 0
};

class CQN_VeskTranslateCurve_TunaCan : public CQN_VeskTranslateCurve
{
public:
    explicit CQN_VeskTranslateCurve_TunaCan(CQN_VeskFxTunaCan* owner) : fx(owner) {}
    bool MapPoint(double x, double y, double& outX, double& outY) override;

    CQN_VeskFxTunaCan* fx;
};

/// The can wrap; committed with the base form. Its guide shows the can's
/// rims and silhouette in the preview.
class CQN_VeskFxTunaCan : public CQN_VeskFx
{
public:
    CQN_VeskFxTunaCan();
    ~CQN_VeskFxTunaCan() override;

    bool Apply() override;
    std::unique_ptr<CQN_VeskObjectGroup> BuildResultGroup(unsigned flags) override;

    CQN_VeskFxTunaCanSettings settings;
    CQN_VeskTranslateCurve_TunaCan mapper{this};
    std::unique_ptr<CQN_VeskPathList> guide;
};

class CQN_VeskFxWrapperSettings : public CQN_VeskFxSettings
{
public:
    double topDiameter = 2.25;    ///< inches
    double bottomDiameter = 1.5;  ///< inches
    double slantHeight = 2.25;    ///< inches, the side measured along the surface
    bool addTemplate = true;
    double offsetX = 0, offsetY = 0; ///< inches
    double scaleX = 1.0, scaleY = 1.0; ///< factors, above 0
    bool keepProportions = true;
    /// Derived by `ComputeCone`.
    double verticalHeight = 1.0; ///< inches
    double tipHeight = 1.0;      ///< inches
    double sectorAngle = 0;      ///< degrees; 0 for a cylinder
    double outerRadius = 1.0;    ///< inches
    double innerRadius = 1.0;    ///< inches
};

class CQN_VeskTranslateCurve_Wrapper : public CQN_VeskTranslateCurve
{
public:
    explicit CQN_VeskTranslateCurve_Wrapper(CQN_VeskFxWrapper* owner) : fx(owner) {}
    bool MapPoint(double x, double y, double& outX, double& outY) override;

    CQN_VeskFxWrapper* fx;
};

/// The cone wrapper; its committed result is one new group "<wrapper>" on
/// top of the page, centred where the selection was.
class CQN_VeskFxWrapper : public CQN_VeskFx
{
public:
    CQN_VeskFxWrapper();
    ~CQN_VeskFxWrapper() override;

    /// False, with nothing built, for a cone that cannot exist (a slant
    /// height not above 0 or below the difference of the radii).
    bool Apply() override;
    std::unique_ptr<CQN_VeskObjectGroup> BuildResultGroup(unsigned flags) override;
    /// Changes nothing after a refused `Apply`.
    bool CommitToObjects(CQN_UndoAction_Vesk* undo) override;
    void ClearGuide(CQN_VeskPage* page) override;

    /// The derived fields from the diameters and the slant height; false
    /// when the settings give no cone.
    bool ComputeCone();
    /// The flat outline of the vessel's side: an annular sector about the
    /// origin, or a rectangle for a cylinder.
    void BuildTemplate();

    CQN_VeskFxWrapperSettings settings;
    CQN_VeskTranslateCurve_Wrapper mapper{this};
    std::unique_ptr<CQN_VeskPathList> templateList;

private:
    bool refused_ = false;
};
