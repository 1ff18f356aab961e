#pragma once
/// The rays effect fills the selected shapes with a two-colour pattern:
/// concentric rings ("Circle"), parallel stripes ("Lines") or wedges around
/// a point ("Radial"). Each ring, stripe or wedge is intersected with every
/// source, so the pattern takes the design's outline; the pieces go into a
/// new layer "Rays" with the sub-layers "Color 1" and "Color 2", which hold
/// the alternate pieces. The sources go unless "Keep original" is set.
///
/// The output layer is owned by the effect until the commit places it.

#include "effects/Fx.h"
#include "foundation/color/Color.h"
#include "foundation/geometry/Point.h"

#include <cstdint>
#include <memory>

class CQN_VeskObjectGroupFolder;

/// Pattern kinds of `CQN_VeskFxRaysSettings::fillType`.
enum class RaysFill : std::int32_t { Circle = 0, Lines = 1, Radial = 2 };
/// Where the rings and wedges are centred, on the selection bounds.
enum class RaysOrigin : std::int32_t { Center = 0, TopLeft = 1, TopRight = 2, BottomLeft = 3, BottomRight = 4 };

class CQN_VeskFxRaysSettings : public CQN_VeskFxSettings
{
public:
    /// The stored angle: the remainder of division by 360 with the value's
    /// sign (-400 gives -40, 720 gives 0).
    static std::int32_t KeepAngle(std::int32_t degrees) { return degrees % 360; }

    RaysFill fillType = RaysFill::Radial;
    std::int32_t count = 10; ///< 1..200 wedges of "Radial"
    std::int32_t angle = 0;  ///< degrees: start of the wedges, direction of the stripes
    CQN_Color color1;        ///< black unless the caller fills it
    CQN_Color color2;
    double width = 0.25; ///< inches: ring width of "Circle", stripe width of "Lines"
    double unused1 = 0;
    double unused2 = 0;
    RaysOrigin origin = RaysOrigin::Center;
    double originOffsetX = 0; ///< inches
    double originOffsetY = 0; ///< inches
    bool applyIndividually = false; ///< kept for the dialog
    bool keepOriginal = false;
};

class CQN_VeskFxRays : public CQN_VeskFx
{
public:
    CQN_VeskFxRays();
    ~CQN_VeskFxRays() override;

    /// Builds the pieces of the chosen pattern; false, with nothing built,
    /// for a width of 0 or less ("Circle", "Lines") or a count below 1.
    bool Apply() override;
    /// The pieces' paths rebuilt through the path engine.
    bool SmoothResults() override;
    /// A group holding a copy of the output layer, for the preview.
    std::unique_ptr<CQN_VeskObjectGroup> BuildResultGroup(unsigned flags) override;
    /// Places the output layer on top of the page and takes the sources
    /// away unless they are kept. Without any piece nothing changes.
    bool CommitToObjects(CQN_UndoAction_Vesk* undo) override;

    virtual bool BuildCircles();
    virtual bool BuildLines();
    virtual bool BuildRadial();

    /// The layer of the last `Apply`, null before one; the effect owns it.
    [[nodiscard]] CQN_VeskObjectGroupFolder* GetOutputLayer() const { return layer_.get(); }
    /// The number of pieces in the output layer.
    [[nodiscard]] std::size_t CountPieces() const;

    CQN_VeskFxRaysSettings settings;

private:
    /// A fresh "Rays" layer with its two colour layers.
    void StartLayer();
    /// Intersects the piece with every source and files the results.
    void AddPiece(const CQN_VeskPathList& piece, int k, bool needsNodes);
    [[nodiscard]] CQN_Point OriginInches() const;
    [[nodiscard]] double Diagonal() const;

    std::unique_ptr<CQN_VeskObjectGroupFolder> layer_;
};
