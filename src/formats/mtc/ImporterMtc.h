#pragma once
/// Turns one page of an MTC project file into a group named after the file:
/// one filled shape per shape of the page, one group per named layer (the
/// later layer first: every shape and group goes to the front of its
/// group), textures as pattern fills and dash patterns as stroke dashes.
/// Nodes lie where the file puts them, inches times 96.

#include "formats/DrawingImporter.h"

#include <vector>

struct MtcTexture;

class CQN_VeskObjectImporterMtc : public CQN_VeskDrawingImporter
{
public:
    /// Page 0.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Import(const CQN_FilePath& path, uint32_t flags) override;
    /// The page's group; null when the file cannot be opened, is no MTC file
    /// or the page yields no object. Flags are not used.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ImportPage(const CQN_FilePath& path, int page,
                                                             uint32_t flags) override;
    /// 0 to 100; 0 when the file cannot be opened or is no MTC file.
    [[nodiscard]] int GetPageCount(const CQN_FilePath& path);

    // What the reader reports, in inches.
    void BeginGroup(const CQN_WideString* name, std::uint32_t flags);
    void EndGroup();
    void BeginShape(const CQN_WideString& name);
    void EndPath(bool closed);
    void SetFill(std::uint32_t colour);
    /// Placement of a whole object: its shape, or the group of its shapes.
    void SetShapePosition(double x, double y);
    void SetShapeSize(double width, double height);
    void SetShapeRotation(double angle);
    /// Lengths in inches; a pattern keeps its first ten.
    void SetDash(const double* lengths, int count);
    void SetTexture(const MtcTexture& texture);

private:
    [[nodiscard]] CQN_VeskObject* PlacementTarget() const;

    std::vector<CQN_VeskObject*> groups_; ///< the result first, then the open layer groups
};
