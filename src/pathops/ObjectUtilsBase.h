#pragma once
/// The base of every selection operation of the path operations library
/// (weld and booleans, merge, break apart, knockout, crop, offset, knife and
/// the others). It gathers the design objects an operation works on and
/// offers the collections, transform baking, clean-up and result placement
/// that all of them share.
///
/// An operation is short-lived: the caller builds it on the stack, adds the
/// objects it works on (`AddObject`), calls one entry operation of the
/// subclass and takes the result. The operation borrows every object it is
/// given; the document keeps owning them. Only `ReplaceSourcesWithResult`,
/// `ReplaceObject` and `DeleteCreatedObjects` delete objects, and only ones
/// that sit in a parent.

#include "model/object/Object.h"
#include "pathops/PointerSet.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

/// Why an entry operation refused its input (`CQN_VeskObjectUtilsBase::status`).
enum class OperationStatus : std::int32_t {
    None = 0,
    NothingToDo = 2,
    WrongItemCount = 3,
};

/// What an entry operation hands back: nothing, a new object the caller
/// owns, or an object that the entry already put into the document (it
/// replaced the sources) and that the caller only borrows.
class CQN_VeskOpResult
{
public:
    CQN_VeskOpResult() = default;
    explicit CQN_VeskOpResult(std::unique_ptr<CQN_VeskObject> owned)
        : object_(owned.get()), owned_(std::move(owned))
    {
    }
    static CQN_VeskOpResult Placed(CQN_VeskObject* inDocument)
    {
        CQN_VeskOpResult r;
        r.object_ = inDocument;
        return r;
    }

    /// The result wherever it lives; null when nothing was produced.
    [[nodiscard]] CQN_VeskObject* get() const { return object_; }
    CQN_VeskObject* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    /// True when the result already stands in the document.
    [[nodiscard]] bool IsPlaced() const { return object_ && !owned_; }
    /// The result the caller owns; null when there is none or it was placed.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Release()
    {
        object_ = owned_ ? nullptr : object_;
        return std::move(owned_);
    }

private:
    CQN_VeskObject* object_ = nullptr;
    std::unique_ptr<CQN_VeskObject> owned_;
};

class CQN_VeskObjectUtilsBase
{
public:
    CQN_VeskObjectUtilsBase() = default;
    CQN_VeskObjectUtilsBase(const CQN_VeskObjectUtilsBase&) = delete;
    CQN_VeskObjectUtilsBase& operator=(const CQN_VeskObjectUtilsBase&) = delete;
    virtual ~CQN_VeskObjectUtilsBase() = default;

    // --- Gathering ------------------------------------------------------------

    /// Empties `sources` and `items` (not `createdObjects`, not `status`)
    /// and marks the sources changed.
    void Reset();
    void AddObjects(const std::vector<CQN_VeskObject*>& objects, unsigned filter = 0);
    /// The layers under a page's root object; nothing for null.
    void AddPageObjects(CQN_VeskObject* pageRoot, unsigned filter = 0);
    /// Collects the object's items; the object becomes a source only when it
    /// gave at least one.
    void AddObject(CQN_VeskObject* object, unsigned filter = 0);
    /// Appends the items under an object: the object itself, or a layer's
    /// members (nested layers resolved). Answers how many were appended. The
    /// filter applies to the object before anything is descended, so a
    /// hidden layer hides all its members.
    int CollectItems(CQN_VeskObject* object, unsigned filter = 0);
    /// Appends the leaves under every item, then drops adjacent repeats from
    /// the whole vector.
    void CollectLeafObjects(std::vector<CQN_VeskObject*>& out, unsigned filter = 0) const;
    /// For each source: its path-bearing descendants (children before
    /// parents), then the source itself when it bears paths under the mask.
    void CollectObjectsWithPaths(std::vector<CQN_VeskObject*>& out, unsigned pathMask) const;
    /// The recursive step of `CollectObjectsWithPaths`.
    static void CollectPathObjects(CQN_VeskObject* object, std::vector<CQN_VeskObject*>& out,
                                   unsigned pathMask);

    // --- Shared steps -----------------------------------------------------------

    /// Bakes the transforms of the objects' top-level ancestors into their paths.
    static void BakeTopLevelTransforms(const std::vector<CQN_VeskObject*>& objects);
    /// The top-level ancestor of each object, adjacent repeats dropped.
    static void CollectTopLevelObjects(const std::vector<CQN_VeskObject*>& objects,
                                       std::vector<CQN_VeskObject*>& out);
    /// Removes, depth first, objects whose visual bounds are all zero, and
    /// deletes them. True when the object itself went (it is then deleted:
    /// the caller must not use it again).
    static bool RemoveEmptyObjects(CQN_VeskObject* object);
    /// The same for many objects; the objects leave each parent together,
    /// so the cost follows their count. The objects must not lie under one
    /// another. Answers, per object, whether it went.
    static std::vector<bool> RemoveEmptyObjects(const std::vector<CQN_VeskObject*>& objects);
    /// Removes and deletes texts without paths or extent, at any depth. True
    /// for every text object, whether it went or not.
    static bool RemoveEmptyTexts(CQN_VeskObject* object);
    /// The union of the objects' bounds (internal units); false and `box`
    /// untouched for an empty list.
    static bool GetObjectsBounds(const std::vector<CQN_VeskObject*>& objects, CQN_VeskBounds& box);

    // --- Placing results ----------------------------------------------------------

    /// The object at whose place a result goes: the first source by default.
    [[nodiscard]] virtual CQN_VeskObject* GetAnchor() const;
    /// Puts the result at the anchor's index in the anchor's parent and
    /// deletes every source that sits in a parent. Without a parent for the
    /// anchor the result cannot be placed: it comes back to the caller and
    /// nothing is deleted.
    CQN_VeskOpResult ReplaceSourcesWithResult(std::unique_ptr<CQN_VeskObject> result);
    /// Puts the replacement at the old object's place and deletes the old
    /// object. An old object without parent is left alone and the
    /// replacement comes back.
    CQN_VeskOpResult ReplaceObject(CQN_VeskObject* old, std::unique_ptr<CQN_VeskObject> replacement);
    /// Removes every created object from its parent and deletes it.
    void DeleteCreatedObjects();
    /// The object itself when it is a source, else the nearest ancestor that is.
    [[nodiscard]] CQN_VeskObject* FindSourceAncestor(CQN_VeskObject* object) const;

    [[nodiscard]] OperationStatus GetStatus() const { return status; }
    [[nodiscard]] const std::vector<CQN_VeskObject*>& Sources() const { return sources; }
    [[nodiscard]] const std::vector<CQN_VeskObject*>& Items() const { return items; }

protected:
    /// Forgets a source that has just been deleted, wherever it is listed.
    void ForgetObject(const CQN_VeskObject* object);
    /// The same for many objects at once.
    void ForgetObjects(const CQN_VeskPointerSet<CQN_VeskObject>& gone);
    /// Forgets and deletes many objects, each from its parent. Siblings go
    /// together, so that every parent refreshes its boxes once.
    void DeleteObjects(std::vector<CQN_VeskObject*> objects);

    std::vector<CQN_VeskObject*> sources;        ///< in the order added; repeats possible
    std::vector<CQN_VeskObject*> items;          ///< what the entries work on
    std::vector<CQN_VeskObject*> createdObjects; ///< deleted by `DeleteCreatedObjects`
    OperationStatus status = OperationStatus::None;
    bool changed = true; ///< new sources since the caches of a subclass were filled
};

/// Holds back the rectangles' refresh (see `CQN_VeskBoundsHold`) of many
/// containers at once; the holds end the deepest first, so that each
/// container unites its children's boxes once, after all below it.
class CQN_VeskBoundsHolds
{
public:
    CQN_VeskBoundsHolds() = default;
    CQN_VeskBoundsHolds(CQN_VeskBoundsHolds&&) noexcept = default;
    CQN_VeskBoundsHolds& operator=(CQN_VeskBoundsHolds&& other) noexcept;
    CQN_VeskBoundsHolds(const CQN_VeskBoundsHolds&) = delete;
    CQN_VeskBoundsHolds& operator=(const CQN_VeskBoundsHolds&) = delete;
    ~CQN_VeskBoundsHolds() { Release(); }

    /// Holds each of `starts` and every container above it, but none that
    /// is listed in `leaving` or lies inside one: those may be deleted while
    /// held.
    static CQN_VeskBoundsHolds Above(const std::vector<CQN_VeskObject*>& starts,
                                     const CQN_VeskPointerSet<CQN_VeskObject>* leaving = nullptr);
    /// Ends every hold, the deepest first.
    void Release();
    [[nodiscard]] std::size_t Count() const { return holds_.size(); }

private:
    std::vector<std::unique_ptr<CQN_VeskBoundsHold>> holds_; ///< the deepest first
};

/// Replacements waiting to take their objects' places, so that replacing
/// many children of one parent passes its list once instead of once each.
/// An object handed in stays in its parent until its parent's turn comes;
/// then it is deleted and its replacement stands where it stood.
class CQN_VeskPendingSwaps
{
public:
    /// `old` must sit in a parent; otherwise the replacement is deleted.
    void Add(CQN_VeskObject* old, std::unique_ptr<CQN_VeskObject> replacement);
    /// `old` leaves its parent and is deleted, without a replacement.
    void Remove(CQN_VeskObject* old);
    /// Puts in the replacements waiting among `parent`'s children.
    void Apply(const CQN_VeskObject* parent);
    /// Puts in every waiting replacement, parent by parent in the order first met.
    /// With `kept`, the objects that left go there instead of being deleted.
    void ApplyAll(std::vector<std::unique_ptr<CQN_VeskObject>>* kept = nullptr);

private:
    using Swaps = std::vector<std::pair<CQN_VeskObject*, std::unique_ptr<CQN_VeskObject>>>;
    struct Waiting
    {
        CQN_VeskObject* parent;
        Swaps swaps;
        std::vector<CQN_VeskObject*> removals;
    };
    /// The waiting entry of `parent`, made when there is none.
    Waiting& Of(CQN_VeskObject* parent);
    static void Put(Waiting& w, std::vector<std::unique_ptr<CQN_VeskObject>>* kept = nullptr);
    /// Holds the boxes' refresh of the parents with work waiting and of the
    /// containers above them.
    [[nodiscard]] CQN_VeskBoundsHolds HoldWaitingParents() const;

    std::vector<Waiting> parents_;
    std::unordered_map<const CQN_VeskObject*, std::size_t> index_; ///< parent → place in `parents_`
};

/// Holds back the rectangles' refresh of the sources' parents (see
/// `CQN_VeskBoundsHold`) while an operation replaces many of them; each
/// parent is refreshed once when its hold ends. Parents that lie inside a
/// source are not held: they may be replaced themselves.
CQN_VeskBoundsHolds HoldSourceParents(const std::vector<CQN_VeskObject*>& sources);
/// Refreshes the boxes of leaves whose paths were edited, then each parent
/// chain once (not once per leaf).
void RefreshLeafBounds(const std::vector<CQN_VeskObject*>& leaves);
/// Deletes the given paths of a list, keeping the order of the rest. Many
/// at once cost one pass over the list, not one pass each.
void RemovePaths(CQN_VeskPathList& list, const std::vector<CQN_VeskPath*>& gone);
/// Adds the ids of `from` to `into`, sorted, without repeats.
void MergeIdLists(std::vector<std::uint32_t>& into, const std::vector<std::uint32_t>& from);
