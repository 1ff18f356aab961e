#pragma once
/// The drawing sink that the cutting-file and design-file importers report
/// to: shapes appended to a current group, subpaths built in the current
/// shape's own path list, circles, picture parts and gradient parts. Readers
/// hand it coordinates in their file units; the sink multiplies them by the
/// importer's unit scale. Pictures are handed over in memory and stored with
/// the object, so no file is written and imports running side by side never
/// meet.

#include "formats/ObjectImporter.h"

class CQN_Image;
class CQN_VeskObjectShape;
class CQN_VeskPathList;
class FontRecord;
class FontSet;

class CQN_VeskDrawingImporter : public CQN_VeskObjectImporter
{
public:
    void AddCircle(double radius, double x, double y);
    /// Finishes the current subpath and starts a new one at the point.
    void MoveTo(double x, double y);
    /// A line on the current subpath, or a new subpath started there.
    void LineTo(double x, double y);
    /// A cubic on the current subpath; nothing without one.
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    /// The current shape's own path list, or null while no shape is current.
    [[nodiscard]] CQN_VeskPathList* GetPathList();
    /// A picture sized to the rectangle (inches) and placed at its top-left;
    /// it becomes the current shape.
    void AddImagePart(const CQN_Image& picture, double x0, double y0, double x1, double y1);
    /// A new shape appended to the current group; it becomes the current shape.
    void AppendShape();
    /// Finishes the current subpath.
    void EndShape() { FinishSubpath(); }
    /// The picture as the current shape's pattern fill.
    void SetGradientPart(const CQN_Image& picture);
    /// The fonts that texts are drawn in; the application's font set when none is given.
    void SetFontSet(FontSet* fonts) { fonts_ = fonts; }

protected:
    /// Starts an import into the group: no shape is current and the
    /// design name is the file's name without extension.
    void BeginDrawing(CQN_VeskObject* group, const CQN_FilePath& path);
    /// Closes the current subpath when its ends meet and adds it to the list.
    void FinishSubpath();
    /// Closes the current subpath and adds it to the list.
    void CloseSubpath();
    /// Adds the current subpath to the list as it is.
    void AddSubpathAsIs();
    /// A shape whose list does not refresh its ancestors' bounds while the
    /// import runs (each refresh would walk all the shapes before it).
    [[nodiscard]] static std::unique_ptr<CQN_VeskObjectShape> NewShape();
    /// The current shape's own bounds from its paths.
    void RefreshShape();
    /// Removes the current shape from its parent when no subpath was added to it.
    void DropEmptyShape();
    /// Removes the current shape from its parent, whatever it holds.
    void DropShape();
    /// The installed face of that name, or its stand-in; null without fonts.
    [[nodiscard]] FontRecord* FindFont(const CQN_WideString& faceName) const;

    CQN_VeskObject* group_ = nullptr; ///< the group that receives shapes; owned by the running import
    CQN_VeskObject* shape_ = nullptr; ///< the shape that receives geometry
    CQN_WideString designName_;
    int partCounter_ = 0;
    FontSet* fonts_ = nullptr;
};

/// The ready result of a drawing import: the group with its bounds brought
/// up to date and its source file noted, or null when it holds no object.
/// Every import of the sink ends here or in `ReleaseDrawingHolds`.
[[nodiscard]] std::unique_ptr<CQN_VeskObject> FinishDrawingImport(std::unique_ptr<CQN_VeskObject> group,
                                                                  const CQN_FilePath& path);
/// The shapes of the group refresh their bounds as usual again, and the
/// group's bounds are brought up to date.
void ReleaseDrawingHolds(CQN_VeskObject& group);
