#pragma once
/// The two shadow effects. Both add one new filled shape behind the
/// selection and leave the selected objects as they are: their commit
/// changes nothing, and the caller takes the shadow object and places it.
///
/// The cast shadow projects the design from a point light onto the ground
/// plane at its bottom edge and views the result in perspective, like a
/// shadow thrown on the floor. The drop shadow is a copy of the design's
/// merged outline moved by an offset, optionally with the design cut out of
/// it and with a gap around the design. The foreground outline of both is
/// the union of all sources, built once when they are given.

#include "effects/Fx.h"
#include "effects/TranslateCurve.h"
#include "foundation/color/Color.h"

#include <memory>

class CQN_VeskObjectShape;

class CQN_VeskFxCastShadowSettings : public CQN_VeskFxSettings
{
public:
    CQN_VeskFxCastShadowSettings() : color(CQN_Color::FromRgb(0.5, 0.5, 0.5)) {}

    double lightX = 2.0; ///< inches, horizontal offset of the light from the design's centre
    double lightY = 2.0; ///< inches, height of the light above the design's top edge
    /// Inches; the magnitude is the light's depth, and a positive value lays
    /// the shadow upwards from the bottom edge (behind the design).
    double lightZ = 2.0;
    double viewX = 0;    ///< kept for the dialog
    double viewY = 1.0;  ///< kept for the dialog
    double viewDistance = 2.0; ///< inches
    bool removeForeground = true;
    CQN_Color color;
    bool separateParts = false; ///< quick previews: the pieces are not merged
};

/// The projection of the cast shadow. Cubics are mapped by their control
/// points (no subdivision).
class CQN_VeskTranslateCurve_CastShadow : public CQN_VeskTranslateCurve
{
public:
    explicit CQN_VeskTranslateCurve_CastShadow(const CQN_VeskFxCastShadowSettings* s) : settings(s) {}
    bool MapPoint(double x, double y, double& outX, double& outY) override;

    const CQN_VeskFxCastShadowSettings* settings;
};

class CQN_VeskFxCastShadow : public CQN_VeskFx
{
public:
    CQN_VeskFxCastShadow();
    ~CQN_VeskFxCastShadow() override;

    /// The base, then the foreground outline; false without one.
    bool SetSource(CQN_VeskSelection* selection, unsigned flags) override;
    /// False without a foreground outline.
    bool Apply() override;
    /// A group holding a copy of the shadow, for the preview.
    std::unique_ptr<CQN_VeskObjectGroup> BuildResultGroup(unsigned flags) override;
    bool CommitToObjects(CQN_UndoAction_Vesk* undo) override;

    /// The shadow object from the last `Apply`, owned by the caller: merged
    /// unless separate parts are asked for, the foreground cut out when
    /// asked, filled with the settings' colour. Null when nothing was mapped.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> BuildShadow();

    CQN_VeskFxCastShadowSettings settings;
    CQN_VeskTranslateCurve_CastShadow mapper{&settings};
    std::unique_ptr<CQN_VeskObject> foreground;
};

class CQN_VeskFxDropShadowSettings : public CQN_VeskFxSettings
{
public:
    CQN_VeskFxDropShadowSettings() : color(CQN_Color::FromRgb(0.5, 0.5, 0.5)) {}

    double offsetX = 0.1; ///< inches
    double offsetY = 0.1; ///< inches
    double inset = 0;     ///< inches, the gap between design and shadow
    CQN_Color color;
    bool removeForeground = false;
    bool preview = false; ///< set by the caller while previewing
};

class CQN_VeskFxDropShadow : public CQN_VeskFx
{
public:
    CQN_VeskFxDropShadow();
    ~CQN_VeskFxDropShadow() override;

    /// The base, then the foreground outline; false without one.
    bool SetSource(CQN_VeskSelection* selection, unsigned flags) override;
    /// Builds the shadow; false without a foreground outline.
    bool Apply() override;
    /// A group holding a copy of the shadow; while previewing, copies of the
    /// selected objects over it.
    std::unique_ptr<CQN_VeskObjectGroup> BuildResultGroup(unsigned flags) override;
    bool CommitToObjects(CQN_UndoAction_Vesk* undo) override;

    /// The shadow of the last `Apply`, for showing; the effect keeps it.
    [[nodiscard]] CQN_VeskObject* GetShadow() const { return shadow.get(); }
    /// Hands the shadow over to the caller, who places it.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> TakeShadow() { return std::move(shadow); }

    std::unique_ptr<CQN_VeskObject> shadow;
    std::unique_ptr<CQN_VeskObject> insetOutline;
    std::unique_ptr<CQN_VeskObject> foreground;
    CQN_VeskFxDropShadowSettings settings;
    double lastInset = -10.0; ///< the inset outline is rebuilt only when the inset changes
};

/// The foreground outline of the shadows: the union of the entries' objects
/// (in entry order), or the shape copy of a single one; null for none.
std::unique_ptr<CQN_VeskObject> BuildForegroundOutline(const CQN_VeskFx& fx);
