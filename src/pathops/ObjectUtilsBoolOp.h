#pragma once
/// Weld and the path booleans, and merge. `CQN_VeskObjectUtilsBoolOp`
/// decides which of the collected objects take part in which role, how the
/// results are named, grouped and coloured, and what happens to the
/// sources; the geometry is `UnionShapes` and `CombineTwoShapes`.
/// `CQN_VeskObjectUtilsMerge` copies the paths of several objects into one
/// shape without any boolean.
///
/// Upper and lower operands follow the drawing-order numbers of the page
/// (`draw_order`, higher is in front), so callers number the page first.
/// On equal numbers the first item counts as the upper.

#include "pathops/ObjectUtilsBase.h"

#include "model/object/ObjectShape.h"

/// Flags of the entry operations.
enum BoolOpFlag : unsigned {
    BoolOpReplace = 0x1,           ///< the result replaces the sources in the document
    BoolOpSmooth = 0x2,            ///< results are refitted into curves at tolerance 0.1
    BoolOpLines = 0x8,             ///< the parts being cut are taken as open lines
    BoolOpGroup = 0x10,            ///< the result container is a group instead of a layer
    BoolOpKeepName = 0x20,         ///< the union is named after the anchor
    BoolOpSingle = 0x40,           ///< one path-bearing object: its shape copy is the union
    BoolOpCutterAppearance = 0x80, ///< intersected pieces look like the cutting outline
    BoolOpWithoutDerived = 0x100,  ///< collect with path mask 0xfffe
    BoolOpUnwrap = 0x200,          ///< a container of one piece gives way to that piece
};

class CQN_VeskObjectUtilsBoolOp : public CQN_VeskObjectUtilsBase
{
public:
    /// All path-bearing objects welded into one shape with the bottom
    /// object's appearance, named "<Union>".
    CQN_VeskOpResult Union(unsigned flags);
    /// The lower item cut by the outline of the upper, part by part, in a
    /// container named "<Intersection>".
    CQN_VeskOpResult Intersect(unsigned flags);
    /// What either of two items covers but not both, named "<Exclude>".
    CQN_VeskOpResult Exclude(unsigned flags);
    /// The parts of the upper item minus the lower, in a layer "<F-B>".
    CQN_VeskOpResult FrontMinusBack(unsigned flags);
    /// The parts of the lower item minus the upper, in a container "<B-F>".
    CQN_VeskOpResult SubtractFront(unsigned flags);
    /// The first item cut out of every further item. Without the replace
    /// flag the results come in a new layer; with it they replace the items
    /// and nothing comes back.
    CQN_VeskOpResult SubtractFrontFromEach(unsigned flags);

    [[nodiscard]] CQN_VeskObject* GetAnchor() const override { return anchor; }

    /// The parts of an object welded into one shape; null with fewer than two.
    static std::unique_ptr<CQN_VeskObjectShape> UnionObjectParts(CQN_VeskObject* object);

private:
    /// Upper and lower of exactly two items; false (status 3) otherwise.
    bool PickOperands(CQN_VeskObject*& upper, CQN_VeskObject*& lower);
    CQN_VeskOpResult FinishContainer(std::unique_ptr<CQN_VeskObject> container, unsigned flags);

    CQN_VeskObject* anchor = nullptr;
};

class CQN_VeskObjectUtilsMerge : public CQN_VeskObjectUtilsBase
{
public:
    /// Copies of every item's paths in one shape named "<Merge>", with the
    /// first item's appearance. Overlapping paths stay as they are.
    CQN_VeskOpResult Merge(unsigned flags);

private:
    /// Copies the paths of the object and its descendants (children first)
    /// into the shape, with their z-ids; answers how many paths were copied.
    static int MergePathsInto(CQN_VeskObject* object, CQN_VeskObject& shape);
};

/// The parts of an object that a boolean cuts: its path-bearing descendants
/// (children before parents), then the object itself when it bears paths.
std::vector<CQN_VeskObject*> CollectObjectParts(CQN_VeskObject* object);
/// Refits the paths of every leaf under the object.
void SmoothResultObject(CQN_VeskObject& object);
