#pragma once
/// The polygon booleans of the path operations run on integer coordinates.
/// This is where design objects become integer polygons and integer
/// polygons become shapes again, and where the two shape booleans live that
/// most operations call: `UnionShapes` welds a list of objects into one
/// shape, `CombineTwoShapes` intersects, subtracts or excludes two.
///
/// One internal unit (1/96 inch) is 100 integer units on both axes, for
/// every conversion. Results are new shapes owned by the caller; nothing
/// here changes the input objects or puts anything into a document.

#include "model/object/ObjectShape.h"

#include <cstdint>
#include <memory>
#include <vector>

/// Integer polygons kept between calls (defined with the conversions).
struct CQN_IntPolygonSet;

/// Integer units per internal unit.
inline constexpr double IntegerUnitsPerUnit = 100.0;

/// Offset corner joins (`ClipperShapeParams::joinType`); any other value is a mitre.
enum class OffsetJoin : std::uint32_t { Square = 0, Round = 1, Miter = 2 };

/// What `ClipperShapeParams::outlineMode` adds to the offset of one object.
enum class OutlineMode : std::uint32_t { OutlineOnly = 0, WithOwnPaths = 1, WithInnerContour = 2 };

/// Steers the conversions and the offsets. Move-only: it may own the
/// simplified polygons of the objects it was used on.
struct ClipperShapeParams
{
    ClipperShapeParams();
    ~ClipperShapeParams();
    ClipperShapeParams(ClipperShapeParams&&) noexcept;
    ClipperShapeParams& operator=(ClipperShapeParams&&) noexcept;

    std::uint32_t joinType = std::uint32_t(OffsetJoin::Miter);
    bool outerPathsOnly = false; ///< leave out paths lying inside another of their list
    bool smoothResult = false;   ///< refit result paths into curves, each path once
    double miterLimit = 10.0;
    double distance = 1.0;             ///< offset distance, internal units
    bool secondSampler = false;        ///< sample the nodes' base positions
    bool closedPathsAsPolygons = true; ///< false: every path becomes an open polyline
    /// A path that ends on its start without the closed flag encloses its
    /// area too (outlines from other programs often end so). In
    /// `CombineTwoShapesWith` it holds for the second object only, the one
    /// clipped to: the first one's lines stay lines.
    bool endsMeetClosed = false;
    /// `CombineTwoShapesWith` leaves the second object's open lines out: only
    /// the areas it encloses are combined.
    bool secondLinesLeftOut = false;
    OutlineMode outlineMode = OutlineMode::OutlineOnly;
    bool onlyVisible = false;
    bool onlyUnlocked = false;
    bool keepFirstPolygons = false;  ///< `CombineTwoShapesWith` keeps its first object's polygons
    bool keepSecondPolygons = false; ///< and its second object's
    std::unique_ptr<CQN_IntPolygonSet> firstPolygons;
    std::unique_ptr<CQN_IntPolygonSet> secondPolygons;
    std::uint32_t pathSelector = EffectivePaths::All; ///< `EffectivePaths` bits
};

/// Codes of `CombineTwoShapes`, A the first object and B the second.
enum class ShapeOp : int {
    Union = 0,
    Intersection = 1,
    BMinusA = 2,
    AMinusB = 3,
    Xor = 4,
    BMinusAOpen = 5, ///< B's paths taken as open lines: the parts of its outlines outside A
    AMinusBAlt = 6,  ///< as AMinusB
};

/// The union of all the objects; null for fewer than two. The result takes
/// the first object's fill and stroke and the z-ids of all.
std::unique_ptr<CQN_VeskObjectShape> UnionShapes(const std::vector<CQN_VeskObject*>& objects, bool smooth);
std::unique_ptr<CQN_VeskObjectShape> UnionShapesWith(const std::vector<CQN_VeskObject*>& objects,
                                                     ClipperShapeParams& params);

/// A and B combined by the code; null when B is null or neither yields a
/// path. A code outside the table gives an empty shape. The result takes
/// A's fill and stroke and the z-ids of both.
std::unique_ptr<CQN_VeskObjectShape> CombineTwoShapes(CQN_VeskObject* a, CQN_VeskObject* b, ShapeOp op,
                                                      bool smooth);
std::unique_ptr<CQN_VeskObjectShape> CombineTwoShapesWith(CQN_VeskObject* a, CQN_VeskObject* b, ShapeOp op,
                                                          ClipperShapeParams& params);

/// Registers `UnionShapes` with the model as the union of brush and eraser
/// stamps (`DerivedBuilders().uniteOutlines`).
void RegisterOutlineUnion();

/// Replaces the object's own paths by their simplified copies from the path
/// engine (`MakeEngineCopy`), within the tolerance (internal units).
void SmoothObjectPaths(CQN_VeskObject& object, double tolerance);
