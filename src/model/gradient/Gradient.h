#pragma once
/// The gradient fill of a design object (fill type 3): linear or radial, with
/// colour stops sorted by offset. Its geometry is kept three times so that it
/// follows the object through transforms and interactive drags:
/// - base points, in the object's base coordinates;
/// - applied points, the base points under the committed transform;
/// - displayed points, the applied points under a pending drag; drawing uses
///   these.
/// The same class is a gradient preset: GradientPresetList holds the built-in
/// presets and those read from ".grad" files. Owned by its object or its list;
/// used on the interface thread. Coordinates are internal units (1/96 inch).

#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"
#include "foundation/geometry/Matrix.h"
#include "foundation/geometry/Point.h"
#include "foundation/text/WideString.h"
#include "model/path/Bounds.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQN_DrawingContext;

/// Stored in project and preset files.
enum class GradientType : std::int32_t { Linear = 0, Radial = 1 };

/// Flags of CQN_VeskGradient::ApplyMatrix.
namespace GradientMatrixFlags {
/// Commit: the transform and the applied points take the result; without it
/// the drag is only shown.
inline constexpr unsigned Commit = 4;
}  // namespace GradientMatrixFlags

struct CQN_VeskGradientStop
{
    float offset = 0;  ///< 0..1
    CQN_Color color;
    float opacity = 1;
};

/// The four points of one version of a gradient's geometry. A radius is the
/// distance between a centre and its radius point.
struct GradientPoints
{
    CQN_Point start;
    CQN_Point end;
    CQN_Point startRadius;
    CQN_Point endRadius;

    friend bool operator==(const GradientPoints&, const GradientPoints&) = default;
};

class CQN_VeskGradient
{
public:
    /// Linear, unnamed, black at 0 and white at 1; takes the next process-wide id.
    explicit CQN_VeskGradient(std::int32_t builtIn = 0);
    virtual ~CQN_VeskGradient();
    /// A full copy: stops, all geometry with its saved copies, and the id.
    CQN_VeskGradient(const CQN_VeskGradient& other);
    /// A new gradient made from another (a preset saved from the one being
    /// edited): the same stops, geometry, name and path, with an id of its own
    /// and the given built-in flag.
    CQN_VeskGradient(const CQN_VeskGradient& other, std::int32_t builtIn);
    CQN_VeskGradient& operator=(const CQN_VeskGradient&) = delete;

    // --- stops ----------------------------------------------------------------
    void ClearStops() { stops_.clear(); }
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskGradientStop>>& GetStops() const { return stops_; }
    /// The stop at exactly this offset takes the colour and opacity; otherwise
    /// a new stop is added in offset order.
    CQN_VeskGradientStop* SetStop(float offset, const CQN_Color& color, float opacity);
    /// A new stop in offset order, after any at the same offset: two stops at
    /// one offset make a hard edge between their colours.
    CQN_VeskGradientStop* AddStop(float offset, const CQN_Color& color, float opacity);
    /// A new stop with the colour the gradient shows at the offset (8-bit RGB,
    /// truncated), opacity 1. Answers it.
    CQN_VeskGradientStop* InsertStopAt(float offset);
    /// Deletes the stop unless two or fewer remain. Answers the stop to select
    /// next: the one before it, the new first stop, or the first stop when
    /// nothing was removed. Null only when there are no stops.
    CQN_VeskGradientStop* RemoveStop(const CQN_VeskGradientStop* stop);
    void ReverseStops();

    // --- copies and comparison ----------------------------------------------
    void CopyFrom(const CQN_VeskGradient& other);
    /// Same stops, type and base geometry (the radius points for radial
    /// gradients); applied and displayed points, transform and name do not count.
    [[nodiscard]] bool Equals(const CQN_VeskGradient& other) const;
    /// Same stops and type, and the same displayed geometry relative to the
    /// box each gradient fills (this one `box`, the other `otherBox`, both as
    /// drawn): one gradient fitted to objects of different size or place. A
    /// point may be a unit off, as fitting keeps the middle on a whole unit.
    [[nodiscard]] bool EqualsFitted(const CQN_VeskGradient& other, const CQN_VeskBounds& box,
                                    const CQN_VeskBounds& otherBox) const;

    // --- geometry -------------------------------------------------------------
    void SetGeometry(double x1, double y1, double r1, double x2, double y2, double r2);
    /// From the gradient dialog, inches: the line of a linear gradient, or the
    /// centre and the end-radius point of a radial one.
    void SetPoints(double a, double b, double c, double d);
    /// A horizontal line through the middle, left edge to right edge (linear);
    /// a circle from the middle to the right edge (radial). Half heights are
    /// whole units.
    void FitToBounds(double left, double top, double right, double bottom);
    void FitToRect(int left, int top, int right, int bottom);
    void ApplyMatrix(const CQN_Matrix& matrix, unsigned flags);
    void BakeGeometry();
    void SaveGeometry();
    void RestoreGeometry();
    /// Fills a rectangle of the context with the gradient fitted into it
    /// (swatches and presets); the gradient itself stays as it was.
    void FillRect(CQN_DrawingContext& context, int left, int top, int right, int bottom);
    [[nodiscard]] double GetStartRadius() const;
    [[nodiscard]] double GetEndRadius() const;

    // --- fields ---------------------------------------------------------------
    [[nodiscard]] GradientType GetType() const { return type_; }
    void SetType(GradientType type) { type_ = type; }
    [[nodiscard]] const CQN_WideString& GetName() const { return name_; }
    void SetName(const CQN_WideString& name) { name_ = name; }
    [[nodiscard]] std::int32_t GetId() const { return id_; }
    [[nodiscard]] std::int32_t IsBuiltIn() const { return builtIn_; }
    [[nodiscard]] const CQN_FilePath& GetFilePath() const { return filePath_; }
    void SetFilePath(const CQN_FilePath& path) { filePath_ = path; }
    [[nodiscard]] const CQN_Matrix& GetTransform() const { return transform_; }
    void SetTransform(const CQN_Matrix& m) { transform_ = m; }
    /// The gradient's own space: the circles (or the line) of the points are
    /// drawn carried through this matrix, so an imported radial gradient can
    /// be an ellipse. Identity for every gradient made in the program. It
    /// follows the object as the points do; the displayed version shows a
    /// pending drag, and drawing uses it.
    [[nodiscard]] const CQN_Matrix& GetSecondMatrix() const { return secondMatrix_; }
    [[nodiscard]] const CQN_Matrix& GetDisplayedSecondMatrix() const { return displayedSecond_; }
    void SetSecondMatrix(const CQN_Matrix& m) { secondMatrix_ = displayedSecond_ = m; }
    [[nodiscard]] const GradientPoints& Applied() const { return applied_; }
    [[nodiscard]] const GradientPoints& Displayed() const { return displayed_; }
    [[nodiscard]] const GradientPoints& Base() const { return base_; }
    /// For the project reader, which stores each version as it was saved.
    GradientPoints& AppliedPoints() { return applied_; }
    GradientPoints& DisplayedPoints() { return displayed_; }
    GradientPoints& BasePoints() { return base_; }

private:
    /// Same type and the same stops, in order.
    [[nodiscard]] bool SameStops(const CQN_VeskGradient& other) const;
    void SortStops();

    CQN_Matrix transform_;
    CQN_Matrix savedTransform_;
    CQN_Matrix secondMatrix_;
    CQN_Matrix displayedSecond_;
    CQN_Matrix savedSecond_;
    std::vector<std::unique_ptr<CQN_VeskGradientStop>> stops_;
    GradientType type_ = GradientType::Linear;
    GradientPoints applied_;
    GradientPoints displayed_;
    GradientPoints base_;
    GradientPoints savedApplied_;
    GradientPoints savedDisplayed_;
    GradientPoints savedBase_;
    CQN_WideString name_;
    std::int32_t id_ = 0;
    std::int32_t builtIn_ = 0;
    CQN_FilePath filePath_;
};

/// Reads a ".grad" preset file into the gradient. False when the file cannot
/// be parsed or holds no element.
[[nodiscard]] bool ReadGradientFile(CQN_VeskGradient& gradient, const CQN_FilePath& path);
/// Writes the gradient as a preset file; with an empty path to its own file
/// path. False when the file cannot be written.
[[nodiscard]] bool WriteGradientFile(CQN_VeskGradient& gradient, const CQN_FilePath& path);

/// A list of gradient presets. Kind 0 is the program's preset list.
class GradientPresetList
{
public:
    explicit GradientPresetList(std::uint8_t kind = 0) : kind_(kind) {}

    /// "BW Linear" (made current), then "BW Radial", both with the default stops.
    void AddBuiltIns();
    /// Adds every readable ".grad" file of the folder.
    bool LoadFolder(const CQN_FilePath& folder);
    void Clear();

    std::vector<std::unique_ptr<CQN_VeskGradient>> gradients;
    CQN_VeskGradient* current = nullptr;
    [[nodiscard]] std::uint8_t GetKind() const { return kind_; }

private:
    std::uint8_t kind_;
};

/// A new preset list of kind 0 in the process-wide registry, or null when one
/// exists already.
GradientPresetList* CreateGradientPresetList();
/// The first list of kind 0, or null.
[[nodiscard]] GradientPresetList* GetGradientPresetList();
