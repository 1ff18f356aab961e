#pragma once
/// Turns a Graphtec drawing file into design objects: one shape per figure
/// (lines, polylines, rectangles, ellipses, arcs, B-splines), one text per
/// text and one image per picture, in internal units from the file's
/// millimetres. Shapes lying inside another join it as one compound shape.
/// A file of one object answers that object, named after the file.

#include "formats/DrawingImporter.h"

class CQN_FileGraphtecGsd_Image;
class CQN_FileGraphtecGsd_Text;

class CQN_VeskObjectImporterGsd : public CQN_VeskDrawingImporter
{
public:
    /// The layer, or its one child; null when the file cannot be opened, has
    /// another signature or yields no object. Flags are not used.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Import(const CQN_FilePath& path, uint32_t flags) override;

    // What the reader reports, in millimetres with y down.
    void BeginShape();
    /// This importer, with a current shape begun when there is none.
    CQN_VeskObjectImporterGsd& DrawingShape();
    void EndOpenPath() { FinishSubpath(); }
    void ClosePath() { CloseSubpath(); }
    void SetStrokeColor(std::uint32_t colour);
    void SetFillColor(std::uint32_t colour);
    void AddEllipse(double cx, double cy, double rx, double ry);
    /// A circular arc of radius rx from angle a0 through increasing angles to a1.
    void AddArc(double cx, double cy, double rx, double ry, double a0, double a1, double ratio);
    void AddText(const CQN_FileGraphtecGsd_Text& text);
    void AddImage(const CQN_FileGraphtecGsd_Image& image);

private:
    /// One Bezier of at most a quarter turn about c (internal units).
    void AddArcSegment(double cx, double cy, double r, double a, double b);
};
