#pragma once
/// The meeting point of the design objects and the path engine. A bridge is
/// a plain shape object (it has a path list, appearance and z-ids and can sit
/// in a document) that also carries an engine `Path` and an engine `Shape`.
/// Its operations read another object's paths into the engine and write
/// engine results back into its own path list: the even-odd cleaned outline
/// of an object, offset outlines of it (the grown shadow outline is built
/// from these), and smoother copies of each path with fewer nodes.
///
/// The bridge owns its engine path and shape. Positions are internal units.

#include "model/object/ObjectShape.h"

#include <cstdint>
#include <memory>

class Path;
class Shape;
class CQN_VeskPath;

/// Bits of `CQN_VeskObjectEngine::InitFromObject`'s flags.
enum EngineInitFlag : std::uint32_t {
    EngineInitBasePositions = 1,  ///< read the nodes' base positions (the conversion flag)
    EngineInitEffectivePaths = 2, ///< read every derived path list, not only the own one
};

class CQN_VeskObjectEngine : public CQN_VeskObjectShape
{
public:
    CQN_VeskObjectEngine();
    ~CQN_VeskObjectEngine() override;

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override;

    /// The source's outline, cleaned under the even-odd rule, becomes the
    /// bridge's paths; the engine keeps the shape and the fitted path. False
    /// for a null source.
    bool InitFromObject(CQN_VeskObject* source, std::uint32_t flags);
    /// A new shape of the source's outline cleaned under the even-odd rule,
    /// owned by the caller.
    [[nodiscard]] std::unique_ptr<Shape> BuildShape(CQN_VeskObject* source);
    /// The raw edge graph of the simplified offset outline (join 0 straight,
    /// 1 rounded, 2 pointed), owned by the caller; empty when nothing came out.
    [[nodiscard]] std::unique_ptr<Shape> BuildOffsetShape(float distance, int joinType);
    /// The shape's contours into the own path list; false for a null shape.
    bool SetFromShape(Shape* shape);
    /// Each path of the source, simplified at the tolerance (0.01 when it is
    /// not positive), into the own path list.
    bool SimplifyFrom(CQN_VeskObject* source, double tolerance);

    /// Appends an own path to the engine path.
    void EngineConvertSubpath(const CQN_VeskPath& path);
    /// The same over the nodes' base positions, dropping cubics that collapse
    /// within 0.1.
    void EngineConvertSubpathAlt(const CQN_VeskPath& path);
    /// Appends an engine path's commands to the own path list.
    void BackToPathList(const Path& path);
    /// One engine path as a new own path; cubics whose control points lie on
    /// their chord become lines.
    [[nodiscard]] static std::unique_ptr<CQN_VeskPath> PathToVeskPath(const Path& path);

    [[nodiscard]] Path* GetEnginePath() const { return enginePath_.get(); }
    [[nodiscard]] Shape* GetEngineShape() const { return engineShape_.get(); }

    bool useBasePositions = false; ///< the conversion flag
    std::uint32_t initFlags = 0;

private:
    /// The source's path list that the operations read.
    CQN_VeskPathList* SourceList(CQN_VeskObject& source) const;
    /// Whether a path of the source is read: blackout styles skip holes.
    static bool IsRead(const CQN_VeskObject& source, const CQN_VeskPath& path);
    void AppendSubpath(const CQN_VeskPath& path);

    std::unique_ptr<Path> enginePath_;
    std::unique_ptr<Shape> engineShape_;
};

/// One step of a grown outline: the source's outline, read over the nodes'
/// base positions, offset by the distance with the join (0 straight, 1
/// rounded, 2 pointed), as a new bridge. Null when nothing came out. The
/// object model's grown shadow outline repeats it.
[[nodiscard]] std::unique_ptr<CQN_VeskObjectEngine> GrowOutline(CQN_VeskObject& source, float distance,
                                                                int join);

/// Installs `GrowOutline` as the object model's grow builder.
void RegisterEngineBuilders();
