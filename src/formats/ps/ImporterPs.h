#pragma once
/// Imports PostScript, EPS and Illustrator files: the interpreter runs the
/// file and reports every painting; this class turns fills, strokes, clips,
/// shading fills and images into shapes, clip groups, gradients and image
/// objects of one group, then scales it to internal units and turns it the
/// right way up. A file that is no PostScript leaves the interpreter's code
/// in `importStatus`: 11 for no PostScript header, 12 for a PDF, which the
/// caller then imports as PDF. A run that passes the interpreter's bounds
/// gives nothing: with `kImportTooLarge` past its memory, `kImportRefused`
/// past its work or nesting; a cancelled one with `kImportCancelled`.

#include "formats/ObjectImporter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class CQN_PostscriptVM_Context;
class CQN_PostscriptParser_Gradient;
class CQN_PostscriptParser_Image;
struct PostscriptPath;
class CQN_VeskObject;
class CQN_VeskObjectShape;
class CQN_VeskObjectImage;
class CQN_Image;
class CQN_VeskGradient;
struct CQN_VeskBounds;
class Shape;
struct NonzeroScratch;

class CQN_VeskObjectImporterPs : public CQN_VeskObjectImporter
{
public:
    /// The seed of the program's `rand`, from the caller's seedable generator.
    explicit CQN_VeskObjectImporterPs(std::uint32_t randSeed = 1);
    ~CQN_VeskObjectImporterPs() override;

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Import(const CQN_FilePath& path, uint32_t flags) override;
    /// The same for a program held in memory.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ImportFromMemory(std::string_view program, uint32_t flags);
    [[nodiscard]] bool TestFile(const CQN_FilePath&) override { return true; }

private:
    /// Builds the group from what the run reports.
    std::unique_ptr<CQN_VeskObject> Run(const std::function<bool(CQN_PostscriptVM_Context&)>& run);
    void Finish(CQN_VeskObject& group) const;

    CQN_VeskObjectShape* BuildShapeFromPath(PostscriptPath& path);
    void AppendPaths(CQN_VeskObjectShape& shape, const PostscriptPath& path) const;
    /// Puts the shape being painted into its group.
    void PlaceShape();
    /// A shape already in its group shows a change of its paint.
    void Touched(CQN_VeskObjectShape& shape);
    void StrokePath(PostscriptPath& path);
    void FillPath(PostscriptPath& path);
    void ClipToPath(PostscriptPath& path);
    /// Fills the shape with the pending shading pattern where the shading
    /// paints, when that is not all of its bounds `b`: the painted part comes
    /// in clipped by the path and the shape keeps only its outline. False when
    /// the shading paints the whole shape, which then takes the gradient.
    bool ShadePartOf(CQN_VeskObjectShape& shape, const CQN_VeskGradient& gradient, const CQN_VeskBounds& b);
    void ShadeFill(std::unique_ptr<CQN_PostscriptParser_Gradient> gradient);
    void PlaceImage(CQN_PostscriptParser_Image& image);
    /// A new image object of the picture, unplaced. A picture met before
    /// shares that one's stored file, which is written once.
    std::unique_ptr<CQN_VeskObjectImage> ImageOf(const CQN_Image& raster);
    void SetColor(double r, double g, double b);

    std::uint32_t randSeed_;
    CQN_PostscriptVM_Context* context_ = nullptr;
    /// Packed red + green·256 + blue·65536.
    std::uint32_t currentColor_ = 0;
    std::unique_ptr<CQN_PostscriptParser_Gradient> pendingGradient_;
    /// The shape of the painting in progress, with the group it goes into
    /// (before the clip folder when it is a clip group).
    std::unique_ptr<CQN_VeskObjectShape> pending_;
    CQN_VeskObject* pendingClipGroup_ = nullptr;
    CQN_VeskObject* pendingTarget_ = nullptr;
    /// The shape that collects the paths of an Illustrator compound path.
    CQN_VeskObjectShape* sharedShape_ = nullptr;
    /// The shape of the last painting and its path's number: fill and stroke
    /// of one painting operator give one shape.
    CQN_VeskObjectShape* lastShape_ = nullptr;
    std::int32_t lastPathId_ = -1;
    std::size_t lastPointCount_ = 0;
    /// The points of the last painted path: a painting that fills and then
    /// strokes the same path, each in a saved state of its own, hands over
    /// paths of one id and the same points.
    std::vector<double> lastPoints_; ///< x, y and 1 for a control point, 0 else
    /// One unplaced image object for each picture of the run, by a digest of
    /// its size and pixels; the objects placed are copies of it.
    std::unordered_map<std::size_t, std::vector<std::unique_ptr<CQN_VeskObjectImage>>> pictures_;
    /// The coarse outline each nonzero fill is tested on, kept from one fill
    /// to the next.
    std::unique_ptr<NonzeroScratch> nonzeroScratch_;
};
