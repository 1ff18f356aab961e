#pragma once
/// The cut preview: the drawn control inside the cut settings dialog and the
/// colour job dialogs that shows what is about to be cut. A picture of the
/// selected cutter (its machine layout), the mat or material in front of it,
/// the job's objects placed as the machine will place them (origin corner,
/// mirroring, a grid of copies), blue arrows on the edge that faces the
/// machine and rulers in the document's units. In head-position mode it
/// shows the cutter's head instead and reports clicks on the mat.
///
/// CQN_VeskControlCutPreviewData is what the preview shows; the owning
/// dialog owns it and fills it (objects, job list, driver). The preview
/// borrows the data and the document and owns its machine layout. It lives
/// in a CQN_VeskControlCutPreviewScrollView, which the dialog also owns.
///
/// Frames: mat inches (origin at the mat's top-left as displayed); content
/// units of 96 per inch, in which the whole scene is laid out with the mat's
/// top-left at 96 x (left offset, top offset); surface pixels = content units
/// x zoom, shifted by the view origin less the scroll position.

#include "cutui/preview/MachineLayouts.h"
#include "document/DocumentTypes.h"
#include "foundation/draw/DrawingContext.h"
#include "foundation/geometry/Point.h"
#include "model/path/Bounds.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CQN_VeskCutJobList;
class CQN_VeskCutter;
class CQN_VeskDevice;
class CQN_VeskDocument;
class CQN_VeskObject;

/// The objects, job list and driver a cut preview shows. Borrows all three.
class CQN_VeskControlCutPreviewData
{
public:
    CQN_VeskControlCutPreviewData() = default;
    virtual ~CQN_VeskControlCutPreviewData() = default;

    /// False for null.
    bool AddObject(CQN_VeskObject* object);
    /// False for an empty list.
    bool AddObjects(const std::vector<CQN_VeskObject*>& objects);
    void Clear() { objects_.clear(); }
    /// The union of the objects' bounds in inches; only selected objects
    /// count while the job list's selected-only flag is set. False when
    /// nothing has bounds.
    bool GetBounds(CQN_VeskBounds& box) const;
    [[nodiscard]] const std::vector<CQN_VeskObject*>& GetObjects() const { return objects_; }
    [[nodiscard]] int GetUserValue() const { return userValue_; }
    void SetUserValue(int value) { userValue_ = value; }

    // The job list's option bytes; without a job list the setters do nothing
    // and the getters answer false.
    void SetSelectedOnly(bool flag);
    [[nodiscard]] bool GetSelectedOnly() const;
    void SetMirrorHorizontal(bool flag);
    [[nodiscard]] bool GetMirrorHorizontal() const;
    void SetMirrorVertical(bool flag);
    [[nodiscard]] bool GetMirrorVertical() const;

    /// Drops the objects cut with style draw.
    void RemoveDrawObjects();
    /// Drops the objects cut with style cut, score, or the cut styles of
    /// print-and-cut and colour layers (0, 2, 3, 5).
    void RemoveCutObjects();
    /// Drops the objects whose tool number differs.
    void KeepToolNumber(int tool);

    void SetJobList(CQN_VeskCutJobList* list) { jobList_ = list; }
    [[nodiscard]] CQN_VeskCutJobList* GetJobList() const { return jobList_; }
    void SetDevice(CQN_VeskDevice* device) { device_ = device; }
    [[nodiscard]] CQN_VeskDevice* GetDevice() const { return device_; }

private:
    std::vector<CQN_VeskObject*> objects_;
    int userValue_ = 0;
    CQN_VeskCutJobList* jobList_ = nullptr;
    CQN_VeskDevice* device_ = nullptr;
};

/// Which layout and origin corner a cutter's family shows, and which edge
/// carries the arrows; the table of driver types.
struct CutPreviewLayoutChoice
{
    std::optional<MachineLayout> layout; ///< none: no machine picture
    int originCorner = 3;
    unsigned arrowFlags = 0; ///< CutPreviewArrows bits OR-ed into the preview's flags
};
enum CutPreviewArrows : unsigned { kArrowsFarEdge = 0x1, kArrowsNearEdge = 0x2 };
/// The choice for a driver type, model index and the brand's origin-corner code.
[[nodiscard]] CutPreviewLayoutChoice ChooseCutPreviewLayout(std::uint32_t driverType, int modelIndex,
                                                            int brandOriginCorner);

/// Flags of CQN_VeskControlCutPreview::Refresh and Paint.
enum CutPreviewRefresh : unsigned {
    kPreviewKeepZoom = 0x2,    ///< Paint: a size change keeps zoom and scroll; Refresh: resize the surface
    kPreviewRelayout = 0x4,    ///< Refresh: lay the machine and mat out again and fit
    kPreviewNoPresent = 0x8,   ///< Refresh: do not copy the surface to the window
};

/// One tick of a preview ruler: its position in surface pixels and its label.
struct CutPreviewRulerTick
{
    double position = 0;
    int label = 0;
};
/// The ticks of a ruler that starts at `start` pixels for `extent` inches at
/// `pixelsPerInch`: every inch for inches, every centimetre for mm and cm,
/// labelled 0, 1, 2 ... (mm: 0, 10, 20 ...).
[[nodiscard]] std::vector<CutPreviewRulerTick> CutPreviewRulerTicks(DocumentUnit unit, double start,
                                                                    double pixelsPerInch, double extent);

/// What the preview shows.
enum class CutPreviewMode : int { Job = 0, HeadPosition = 1 };

class CQN_VeskControlCutPreview : public CQN_ControlScrollViewContent
{
public:
    /// Borrows the document; chooses the layout of the current cutter.
    explicit CQN_VeskControlCutPreview(CQN_VeskDocument& document, CQN_VeskCutter* cutter);
    ~CQN_VeskControlCutPreview() override;

    bool Subclass() override;
    void GetContentSize(int& width, int& height) const override;
    void ScrollTo(int x, int y) override;
    void Redraw(bool present) override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnResize(int width, int height) override;
    /// Called after the toolkit gave the control another size, once the
    /// picture has the new size: the owner may fit the mat again.
    void SetResizeHandler(std::function<void()> handler) { resized_ = std::move(handler); }

    /// Chooses the origin corner, arrow flags and (again, when the cutter's
    /// family or model asks for another picture) the machine layout of the
    /// cutter; the offsets go back to their defaults.
    void CreateCutterLayout(CQN_VeskCutter* cutter);
    /// Sets the machine and mat up for the mat size and fits the zoom. True.
    bool UpdateLayout();
    /// Fits the zoom and scrolls the host to the mat's corner.
    void ZoomToFit();
    /// The dialogs' repaint: CutPreviewRefresh bits.
    void Refresh(unsigned flags);
    /// Renders the scene into the surface (kPreviewKeepZoom).
    void Paint(unsigned flags);
    /// Copies the surface to the window.
    void Present();

    void SetMode(CutPreviewMode mode) { mode_ = mode; }
    [[nodiscard]] CutPreviewMode GetMode() const { return mode_; }
    /// The data shown (borrowed); paints when asked.
    void SetData(CQN_VeskControlCutPreviewData* data, bool paint);
    [[nodiscard]] CQN_VeskControlCutPreviewData* GetData() const { return data_; }

    /// Sets the displayed mat for across x along inches in the document's
    /// orientation and computes the mat rectangle and the content extent.
    void SetMatSize(double across, double along);
    /// The fit zoom for the surface: the mat fills the view less the margins
    /// and 10 pixels; kept positive whatever the mat's size.
    [[nodiscard]] double FitZoom() const;
    /// The zoom at which the machine's picture with the mat in front of it
    /// fits the view less the margins and 10 pixels, seen from the top-left
    /// corner; 1.0 without a layout or a picture, the fit zoom in a view too
    /// small for either.
    [[nodiscard]] double MachineFitZoom() const;
    /// The size of the surface the preview paints (the client area).
    void SetSurfaceSize(int width, int height);

    // --- state the dialogs and tests read ---------------------------------------
    [[nodiscard]] double GetZoom() const { return zoom_; }
    void SetZoom(double zoom) { zoom_ = zoom; }
    [[nodiscard]] int GetOriginCorner() const { return originCorner_; }
    [[nodiscard]] unsigned GetFlags() const { return flags_; }
    [[nodiscard]] double GetMatLeftOffset() const { return matLeftOffset_; }
    [[nodiscard]] double GetMatTopOffset() const { return matTopOffset_; }
    [[nodiscard]] double GetMatWidth() const { return matWidth_; }
    [[nodiscard]] double GetMatHeight() const { return matHeight_; }
    /// The mat rectangle in content units: x0, y0, x1, y1.
    [[nodiscard]] const std::int32_t* GetMatRect() const { return matRect_; }
    [[nodiscard]] CQN_VeskControlCutPreview_Cutter* GetLayout() const { return layout_.get(); }
    [[nodiscard]] std::optional<MachineLayout> GetLayoutKind() const { return layoutKind_; }
    /// The picture, drawn first when a paint of the hidden preview waits.
    [[nodiscard]] CQN_DrawingContext& Surface()
    {
        DrawPending();
        return surface_;
    }
    [[nodiscard]] int GetViewOriginX() const { return originX_; }
    [[nodiscard]] int GetViewOriginY() const { return originY_; }
    /// Where the job is pushed (content units) for the job bounds and corner.
    void GetPlacementShift(const CQN_VeskBounds& bounds, double& shiftX, double& shiftY) const;
    /// The last mouse position and whether a drag scrolled the view.
    [[nodiscard]] bool UserDragged() const { return userDragged_; }
    /// The scroll position shown, pixels.
    void GetScroll(int& x, int& y) const
    {
        x = lastScrollX_;
        y = lastScrollY_;
    }

    /// Fired in head-position mode with the mat point clicked, inches.
    TQN_UiEvent<CQN_Point> pointPicked;

    /// Empty hooks the dialogs may fill.
    virtual void DrawMatOverlay(CQN_DrawingContext&, const std::int32_t*) {}
    virtual void OnMatSizeChanged(double, double) {}
    [[nodiscard]] virtual std::uint32_t GetObjectDrawFlags() const { return 0x5807; }

    void DrawRulers(CQN_DrawingContext& context, const CQN_DrawRect& rect, int scrollX, int scrollY);
    void DrawArrowsBeyondFarEdge(CQN_DrawingContext& context);
    void DrawArrowsBeyondNearEdge(CQN_DrawingContext& context);

    int horizontalMargin = 20;
    int verticalMargin = 20;
    int rulerSize = 16;

private:
    /// Across and along: the document's mat, or the copies' material.
    void MatExtent(double& across, double& along) const;
    [[nodiscard]] bool IsPortrait() const;
    /// The driver type of the data's device, or of the current cutter.
    [[nodiscard]] std::uint32_t DriverType() const;
    void DrawJob(CQN_DrawingContext& context, std::uint32_t drawFlags, const CQN_VeskBounds& bounds, int cutMode);
    void DrawHeadMarker(CQN_DrawingContext& context, int cutMode);

    /// Draws the picture that `Paint` laid out, if it waits.
    void DrawPending();

    CQN_VeskDocument& document_;
    CQN_VeskCutter* cutter_;
    CQN_VeskControlCutPreviewData* data_ = nullptr;
    CQN_DrawingContext surface_;
    /// A paint laid out while the preview was hidden: scroll position and cut mode.
    struct Pending
    {
        int sx, sy, cutMode;
    };
    std::optional<Pending> pending_;
    std::unique_ptr<CQN_VeskControlCutPreview_Cutter> layout_;
    std::optional<MachineLayout> layoutKind_;
    CutPreviewMode mode_ = CutPreviewMode::Job;
    unsigned flags_ = 0;
    int originCorner_ = 3;
    double matTopOffset_ = 3.0;
    double matLeftOffset_ = 3.5;
    int originX_ = 20;
    int originY_ = 20;
    double matWidth_ = 0;
    double matHeight_ = 0;
    double zoom_ = 1.0;
    std::int32_t matRect_[4] = {0, 0, 0, 0};
    std::int32_t extent_[4] = {0, 0, 0, 0};
    std::function<void()> resized_;
    int reportedWidth_ = -1, reportedHeight_ = -1;
    int surfaceWidth_ = 1;
    int surfaceHeight_ = 1;
    int lastScrollX_ = 0; ///< the scroll position shown, pixels
    int lastScrollY_ = 0;
    bool scrollingHost_ = false;
    int dragState_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
    bool userDragged_ = false;
};

/// The scroll view around a cut preview; the host dialog owns it.
class CQN_VeskControlCutPreviewScrollView : public CQN_ControlScrollView
{
public:
    CQN_VeskControlCutPreviewScrollView() { pixelScroll = true; }
};
