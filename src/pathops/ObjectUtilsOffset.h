#pragma once
/// Offset outlines (outsets and insets) of the collected objects, on integer
/// coordinates. Three entries:
/// - `CreateOffset`: one merged outline of everything collected, as a new
///   grey shape the caller places (knockout, line fills, stones, shadows);
/// - `BuildPerObjectOffsets` and `ApplyPerObjectOffsets`: one outline per
///   object for the offset dialog, previewed while the settings change and
///   then written into the objects, texts becoming groups of glyph shapes;
/// - `OffsetObject`: one object alone, without merging (the shadow outline of
///   a design object).
///
/// The merge of the sources is the expensive part and is kept until the
/// sources change, so a caller may try several distances cheaply. The
/// operation borrows its sources; results of `CreateOffset` and
/// `OffsetObject` belong to the caller, the per-object previews to the
/// operation.

#include "pathops/ClipperBridge.h"
#include "pathops/ObjectUtilsBase.h"

#include <functional>
#include <memory>
#include <vector>

/// Offset corner styles of `OffsetSettings::join`.
enum class OffsetCorner : std::int32_t { Bevel = 0, Rounded = 1, Regular = 2 };

/// Filled completely by every caller. Lengths are internal units.
struct OffsetSettings
{
    OffsetCorner join = OffsetCorner::Regular;
    double distance = 0; ///< positive grows outward, negative is an inset
    double miterLimit = 8.0;
    double tolerance = 0.1; ///< kept for the callers; the outlines do not depend on it
    bool smooth = false;    ///< refit the outlines into curves
    bool blackout = false;  ///< only outer paths take part
    bool traceImages = false;
    std::int32_t traceThreshold = 128; ///< 0..255
    std::int32_t traceSmooth = 75;     ///< 0..100
    std::int32_t traceDetail = 2;      ///< 0..100
    bool onlyUnlocked = false;
    bool onlyVisible = false;
    /// A path that ends on its start without the closed flag is an outline,
    /// not a line (`ClipperShapeParams::endsMeetClosed`).
    bool endsMeetClosed = false;
};

/// Traces a picture object into a path object that covers it on the mat,
/// with the offset settings' trace values. The tracer lives above this
/// library and registers itself; while no tracer is registered, pictures
/// simply take no part in offsets.
using ImageTraceFunction =
    std::function<std::unique_ptr<CQN_VeskObject>(CQN_VeskObject& image, const OffsetSettings&)>;
ImageTraceFunction& OffsetImageTracer();
/// The image traced by the registered tracer; null without one or when
/// the trace fails.
std::unique_ptr<CQN_VeskObject> TraceImageObject(CQN_VeskObject& image, const OffsetSettings& settings);

struct PerObjectOffset;

class CQN_VeskObjectUtilsOffset : public CQN_VeskObjectUtilsBase
{
public:
    CQN_VeskObjectUtilsOffset();
    ~CQN_VeskObjectUtilsOffset() override;

    /// One grey outline of all sources; null when nothing results.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> CreateOffset(const OffsetSettings& settings);
    /// (Re)computes every object's own outline.
    bool BuildPerObjectOffsets(const OffsetSettings& settings);
    /// Writes the outlines into the objects: each takes its outline's paths
    /// or, when its outline vanished, is deleted; texts are replaced by
    /// groups of glyph outlines.
    void ApplyPerObjectOffsets();
    void ClearPerObjectOffsets();
    /// The outline of each object, in source order, for previews; null where
    /// an outline vanished.
    [[nodiscard]] std::vector<std::pair<CQN_VeskObject*, CQN_VeskObjectShape*>> GetPerObjectOffsets() const;

    /// The offset of one object alone, from its base positions.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> OffsetObject(CQN_VeskObject* object,
                                                                    const OffsetSettings& settings);
    /// The core of `OffsetObject`, with the outline modes of the params.
    [[nodiscard]] static std::unique_ptr<CQN_VeskObjectShape>
    OffsetObjectOutline(CQN_VeskObject& object, const ClipperShapeParams& params);

private:
    std::unique_ptr<CQN_IntPolygonSet> mergedClosed_;
    std::unique_ptr<CQN_IntPolygonSet> mergedOpen_;
    std::vector<std::uint32_t> z_;
    std::vector<std::uint32_t> z2_;
    std::vector<std::unique_ptr<PerObjectOffset>> perObject_;
};

/// The registration of the offset builder of derived shapes with the model
/// (shadow outlines and grown shapes).
void RegisterOffsetBuilder();
