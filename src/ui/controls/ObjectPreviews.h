#pragma once
/// Small fixed pictures of design objects beside a dialog's controls.
///
/// CQN_VeskControlObjectPreview draws the objects a caller gives it fitted
/// into the control with a margin of about 5% of its width, over a light
/// 16-pixel grid on white, or shows a raster picture instead (the
/// generators, simplify, import and scan dialogs). The cut tile preview
/// derives from it and draws its tiles in DrawOverlay.
/// CQN_VeskControlObjectPathPreview adds a red outline of one path object
/// laid over the objects in the same placement (the path details dialog).
/// CQN_VeskControlLatticePreview shows the objects at their real size, 96
/// pixels to the inch, centred, on white or dark blue (the lattice dialog).
///
/// The objects belong to the caller, who keeps the list and its objects
/// alive until the next SetObjects. The finished picture is kept: a repaint
/// copies it, and the objects are drawn again only when the caller asks
/// (SetObjects, RedrawObjects, ShowOverlay) or the control changes size.
/// Members of their dialogs; interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"
#include "ui/controls/DrawnControl.h"
#include "ui/preview/PreviewObjects.h"

class CQN_VeskObject;

class CQN_VeskControlObjectPreview : public CQN_ControlDrawn
{
public:
    CQN_VeskControlObjectPreview();
    ~CQN_VeskControlObjectPreview() override;

    /// Shows the visible objects of the list (null: the grid alone) with the
    /// preview draw flags 0 to 3 (ObjectDrawFlags).
    bool SetObjects(const std::vector<CQN_VeskObject*>* list, unsigned drawFlags);
    /// Draws the objects of the last list again with the last flags.
    void RedrawObjects();
    /// A plain white picture until the next SetObjects, RedrawObjects or
    /// ShowImage.
    bool ClearPreview();
    /// Shows the picture at the top-left corner instead of the objects.
    bool ShowImage(const CQN_Image& image);

    /// Clicks keep reaching the control; only derived previews that consult
    /// the flag ignore them while it is clear.
    bool Enable(bool enable) override;
    [[nodiscard]] bool IsInteractive() const { return interactive_; }

    /// The objects' joint size in inches (1 x 1 without a list) and their
    /// top-left corner in inches.
    void GetObjectsSize(double& width, double& height) const;
    void GetObjectsOrigin(double& x, double& y) const;
    /// Where the objects are fitted in a control of that size: inset by
    /// about 5% of the width on every side.
    [[nodiscard]] static CQN_DrawRect TargetRect(int width, int height);
    /// The object drawing flags of a preview's draw flags 0 to 3.
    [[nodiscard]] static std::uint32_t ObjectDrawFlags(unsigned drawFlags);
    /// The grid of every object preview: light grey lines every 16 pixels.
    static void DrawGrid(CQN_DrawingContext& context, int width, int height);

    [[nodiscard]] const std::vector<CQN_VeskObject*>& Objects() const { return list_.objects; }
    [[nodiscard]] const PreviewFit& LastFit() const { return list_.fit; }
    /// How many times the objects were drawn: what repainting costs.
    [[nodiscard]] int GetDrawCount() const { return drawCount_; }

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnResize(int width, int height) override;

protected:
    /// Draws over the objects in their placement; the tile preview's tiles.
    virtual void DrawOverlay(CQN_DrawingContext& /*context*/, int /*width*/, int /*height*/) {}
    /// Paints the whole picture: white, the grid, the objects, the overlay.
    virtual void PaintPicture(CQN_DrawingContext& context, int width, int height);
    /// The object drawing flags the objects are drawn with.
    [[nodiscard]] virtual std::uint32_t DrawingFlags() const { return ObjectDrawFlags(drawFlags_); }
    /// The kept picture is drawn again at the next paint.
    void Stale();

    PreviewObjectList list_;
    const std::vector<CQN_VeskObject*>* source_ = nullptr;
    unsigned drawFlags_ = 0;

private:
    [[nodiscard]] const CQN_DrawingContext* PresentedSurface() const override;
    bool EnsurePicture();
    /// White after ClearPreview, else PaintPicture.
    void PaintWhole(CQN_DrawingContext& context, int width, int height);

    std::unique_ptr<CQN_DrawingContext> picture_;
    CQN_Image image_;
    bool showImage_ = false;
    bool cleared_ = false;
    bool stale_ = true;
    bool interactive_ = true;
    int drawCount_ = 0;
};

class CQN_VeskControlObjectPathPreview : public CQN_VeskControlObjectPreview
{
public:
    /// Shows the objects drawn as paths (always flags 1).
    bool SetObjects(const std::vector<CQN_VeskObject*>* list);
    /// Lays the object's paths over the objects in red; null does nothing.
    /// A new overlay replaces the last one.
    void ShowOverlay(CQN_VeskObject* object);

protected:
    void DrawOverlay(CQN_DrawingContext& context, int width, int height) override;
    /// The paths in their plain colours, shapes that are not cut among them.
    [[nodiscard]] std::uint32_t DrawingFlags() const override;

private:
    CQN_VeskObject* overlay_ = nullptr;
};

class CQN_VeskControlLatticePreview : public CQN_VeskControlObjectPreview
{
public:
    /// Shows the objects at their real size, dark blue behind them when dark.
    bool SetObjects(const std::vector<CQN_VeskObject*>* list, bool dark);
    /// The translation that centred the objects last, pixels.
    [[nodiscard]] double GetOffsetX() const { return offsetX_; }
    [[nodiscard]] double GetOffsetY() const { return offsetY_; }

protected:
    void PaintPicture(CQN_DrawingContext& context, int width, int height) override;

private:
    bool dark_ = false;
    double offsetX_ = 0, offsetY_ = 0;
};
