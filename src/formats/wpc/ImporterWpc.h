#pragma once
/// Turns a Funtime design file into a group of design objects: one shape per
/// figure, circle, ellipse or drill mark, one image per picture, one group
/// per picture group and one group of character shapes per text line. The
/// file's inches become internal units; its drawing, stored y up, is turned
/// y down within its own height and its left edge moved to 0. The file's
/// pens are not imported: shapes keep the default stroke.

#include "formats/DrawingImporter.h"

#include <vector>

struct WpcCharacter;
struct WpcFrame;

class CQN_VeskObjectImporterWpc : public CQN_VeskDrawingImporter
{
public:
    /// The group, or null when the file cannot be opened, reading fails or
    /// it yields no object. Flags are not used.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Import(const CQN_FilePath& path, uint32_t flags) override;

    // What the reader reports, in the file's inches.
    void ArcTo(double cx, double cy, double flag, double fourth, double x, double y);
    void AddCircle(const WpcFrame& frame);
    void AddEllipse(const WpcFrame& frame);
    void AddDrillMark(const WpcFrame& frame);
    void AddBitmap(const CQN_Image& picture, const WpcFrame& frame);
    void BeginGroup();
    void EndGroup();
    void SetFill(std::uint32_t style, std::uint32_t colour);
    void AddTextLine(const std::vector<WpcCharacter>& characters);

private:
    std::vector<CQN_VeskObject*> groups_; ///< the result first, then the open picture groups
};
