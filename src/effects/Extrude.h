#pragma once
/// The 3D extrude: every outline of the selected shapes is swept along a
/// direction (or towards a vanishing point), the side faces and the front
/// faces are painted into a picture, the picture is traced back into paths,
/// and the traced pieces are welded into one new shape, optionally with the
/// design cut out of it. The caller places the new object behind the
/// selection; the selection itself is not changed.
///
/// The tracing is the offset tracer of the path operations
/// (`TraceImageObject`); without a registered tracer nothing is made.

#include "effects/TranslateCurve.h"
#include "foundation/color/Color.h"
#include "model/path/PathList.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQN_Image;
class CQN_VeskObject;
class CQN_VeskPath;

/// The settings of one extrusion; the caller owns them. Inches.
struct ExtrudeSettings
{
    ExtrudeSettings() : color(CQN_Color::FromRgb(0.5, 0.5, 0.5)) {}

    double offsetX = 1.0;
    double offsetY = 1.0;
    double third = 1.0; ///< kept from the dialog's hidden field; scales nothing
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; ///< selection bounds, filled by the caller
    double depth = 0.5; ///< the extrusion factor
    bool usePerspective = false;
    bool removeForeground = false;
    bool outlineOnly = false;
    CQN_Color color;
};

/// The identity mapping whose output operations emit side faces: each
/// subdivided piece of an outline becomes the quadrilateral between it and
/// its projection. The unmapped outline is kept as the front faces.
class CQN_VeskTranslateCurve_Extrude : public CQN_VeskTranslateCurve
{
public:
    explicit CQN_VeskTranslateCurve_Extrude(const ExtrudeSettings& settings);
    ~CQN_VeskTranslateCurve_Extrude() override;

    bool TranslateObjectPaths(CQN_VeskObject* object) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
    bool EndTranslation() override;
    void BeginPath(double x, double y) override;
    void EmitLine(double x, double y) override;
    void EmitCurve(double x1, double y1, double x2, double y2, double x3, double y3) override;

    /// The point moved along the extrusion; amount 0 leaves it.
    void Project(double& x, double& y, double amount) const;
    /// Paints the faces into a picture one pixel per unit with a margin of
    /// 50: side faces black, each filled on its own, then the front faces red,
    /// filled together. The picture's top left lies at `renderX`, `renderY`.
    bool RenderFaces(CQN_Image& picture);

    /// The faces: side faces of the last run, and the front outlines.
    [[nodiscard]] CQN_VeskPathList* Faces() const { return faces_.get(); }
    CQN_VeskPathList outline;
    double depthUnits = 20.0;
    double vectorX = 0, vectorY = 0; ///< units: a direction, or the vanishing point
    double scaleBase = 100.0;
    bool perspective = false;
    double lastX = 0, lastY = 0;
    std::int32_t renderX = 0, renderY = 0; ///< units

private:
    void FinishOutlinePath();

    std::unique_ptr<CQN_VeskPath> outlinePath_;
    std::unique_ptr<CQN_VeskPathList> faces_;
    bool inSegment_ = false; ///< the outline takes each source segment once, not each half
};

/// Drives one extrusion of the selected objects.
class CQN_VeskFxExtrudeMaker
{
public:
    virtual ~CQN_VeskFxExtrudeMaker() = default;

    /// The new object, owned by the caller; null for no objects, or when
    /// nothing could be traced.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Make(const std::vector<CQN_VeskObject*>& objects,
                                                       const ExtrudeSettings& settings);
    /// Extrudes one object (containers: each child) and appends the traced
    /// object; true when something was appended or the object has children.
    bool ExtrudeObject(CQN_VeskObject* object, const ExtrudeSettings& settings,
                       std::vector<std::unique_ptr<CQN_VeskObject>>& results);
    /// Every object under the given ones (descendants first, then the object)
    /// whose effective path list holds a path.
    static void CollectPathObjects(const std::vector<std::unique_ptr<CQN_VeskObject>>& objects,
                                   std::vector<CQN_VeskObject*>& out);
};
