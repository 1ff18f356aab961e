#pragma once
/// Controls that show pictures.
///
/// CQN_ControlImage shows a raster image shrunk to fit with its aspect kept
/// and centred on a background colour, a plain colour, or a darkened copy
/// of a picture (the dimmed background behind the main window's overlays).
/// Pictures are only ever reduced, never enlarged.
///
/// CQN_VeskControlPreview is the preview of the image export options: a
/// picture centred and reduced to fit on a light grey background with a
/// 16-pixel grid, or the grid alone while its owner draws (drawEvent); white
/// until it has something to show and after ClearPreview.
///
/// Both are drawn controls (CQN_ControlDrawn) bound to Image or Canvas
/// items; members of their dialogs.

#include <memory>
#include <optional>
#include <vector>

#include "foundation/color/Color.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"
#include "ui/controls/DrawnControl.h"
#include "ui/core/Event.h"

/// Where a w x h picture goes in a cw x ch area: reduced to fit (never
/// enlarged), centred, each half truncated separately.
CQN_IntRect FitPictureRect(int width, int height, int areaWidth, int areaHeight);
/// Paints the picture (any depth) scaled into the target rectangle of the context.
bool PaintPictureInto(CQN_DrawingContext& context, const CQN_Image& picture, const CQN_IntRect& target);

/// A picture resampled to the device size it was last painted at.
struct CQN_ScaledPicture
{
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
};

class CQN_ControlImage : public CQN_ControlDrawn
{
public:
    /// Flag of FitRect: scale to the width first, then down to the height.
    static constexpr unsigned kFitWidthFirst = 0x2;

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnResize(int width, int height) override;

    /// The target rectangle of a picture of that size in the client area.
    CQN_IntRect FitRect(int width, int height, unsigned flags) const;
    /// Shows the image (copied) fitted into the control.
    bool SetImage(const CQN_Image& image, int fitMode);
    /// Shows only the background colour.
    bool ClearToBackground(bool redraw);
    /// Shows only the colour, until the next picture or clearing; the
    /// background stays as it is.
    bool FillWithColor(const CQN_Color& color);
    /// Shows a 24-bit picture at a tenth of its brightness (each channel
    /// value x 25 / 255). Other depths are ignored.
    bool SetDimmedBitmap(const CQN_Image& picture);
    void FitToClient();

    [[nodiscard]] const CQN_IntRect& GetTargetRect() const { return targetRect_; }
    /// The picture as shown: 32-bit straight RGBA at its own size.
    [[nodiscard]] const CQN_Image& GetSource() const { return source_; }

    CQN_Color background;
    /// The colour that the picture's transparent parts lie on; without one
    /// they show the background.
    std::optional<CQN_Color> matte;

private:
    CQN_Image source_;
    CQN_ScaledPicture scaled_;
    CQN_IntRect targetRect_;
    std::optional<CQN_Color> fill_; ///< the plain colour shown in place of a picture
    int fitMode_ = 0;
    bool hasPicture_ = false;
};

class CQN_VeskControlPreview : public CQN_ControlDrawn
{
public:
    /// The grid step in logical pixels.
    static constexpr int kGridStep = 16;

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool Enable(bool enable) override
    {
        enabled_ = enable;
        return true;
    }

    /// Shows the source context's picture, fitted.
    bool ShowContext(CQN_DrawingContext& source);
    /// Only the grid; the owner draws in drawEvent, into GetCanvas().
    void PrepareForDrawing();
    /// Back to plain white, without picture or grid.
    bool ClearPreview();
    /// The context being painted while drawEvent fires, else null.
    [[nodiscard]] CQN_DrawingContext* GetCanvas() const { return painting_; }
    /// The x positions of the vertical grid lines of a width.
    static std::vector<int> GridLines(int length);
    /// Where a w x h picture goes in a cw x ch area: reduced to fit, centred.
    static CQN_IntRect FitPicture(int width, int height, int areaWidth, int areaHeight);
    [[nodiscard]] bool IsPreviewEnabled() const { return enabled_; }

    TQN_UiEvent<CQN_VeskControlPreview*> drawEvent;

private:
    enum class Mode { Empty, Picture, OwnerDraws };
    Mode mode_ = Mode::Empty;
    CQN_DrawingPixels picture_;
    CQN_ScaledPicture scaled_;
    CQN_DrawingContext* painting_ = nullptr;
    bool enabled_ = true;
};
