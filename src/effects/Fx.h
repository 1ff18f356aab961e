#pragma once
/// The base of the shape effects that bend or decorate the paths of the
/// selected objects. It keeps one entry per selected leaf object with the
/// path list that the effect reads, lets the subclass compute one result list
/// per entry, builds preview groups from the results and finally puts result
/// shapes into the document in place of the sources.
///
/// An effect lives as long as the dialog that drives it: sourced once,
/// applied for every preview, committed once, then destroyed. It borrows the
/// selection and the source objects; it owns its entries (copies and
/// results). Path lists are internal units; the reference rectangle handed to
/// the point mappers is inches.

#include "effects/FxEntryIndex.h"
#include "model/path/Bounds.h"

#include <memory>
#include <utility>
#include <vector>

class CQN_UndoAction_Vesk;
class CQN_VeskObject;
class CQN_VeskObjectGroup;
class CQN_VeskObjectShape;
class CQN_VeskPage;
class CQN_VeskPathList;
class CQN_VeskSelection;
class CQN_VeskTranslateCurve;

/// The base of every effect's settings record.
class CQN_VeskFxSettings
{
public:
    virtual ~CQN_VeskFxSettings() = default;
};

/// One source object's lists.
struct CQN_VeskFxEntry
{
    CQN_VeskPathList* source = nullptr;       ///< what the effect reads: borrowed, or `copy`
    std::unique_ptr<CQN_VeskPathList> copy;   ///< resampled copy of the object's paths
    std::unique_ptr<CQN_VeskPathList> result; ///< from the last `Apply`
};

/// Flags of `CQN_VeskFx::SetSource`.
enum FxSourceFlag : unsigned {
    FxSourceResample = 1, ///< read polylines resampled at 0.03 units, not the curves
};

class CQN_VeskFx
{
public:
    CQN_VeskFx();
    virtual ~CQN_VeskFx();
    CQN_VeskFx(const CQN_VeskFx&) = delete;
    CQN_VeskFx& operator=(const CQN_VeskFx&) = delete;

    /// Takes the selection's bounds and enters its leaf objects.
    virtual bool SetSource(CQN_VeskSelection* selection, unsigned flags);
    /// Fills the result lists from the current settings.
    virtual bool Apply();
    /// Fits cubics through the flattened results before a commit.
    virtual bool SmoothResults();
    /// A preview: one shape per entry with a copy of its result; with flags,
    /// the sources' attributes under that mask. Owned by the caller.
    virtual std::unique_ptr<CQN_VeskObjectGroup> BuildResultGroup(unsigned flags);
    /// Puts the results into the document in place of the sources.
    virtual bool CommitToObjects(CQN_UndoAction_Vesk* undo);
    virtual bool IterateEntries();
    /// Removes empty containers from the tree, walking up.
    virtual void UngroupEmptyParents(CQN_VeskObject* object);
    virtual void OnObjectCreated(CQN_VeskObject* object);
    virtual void ClearGuide(CQN_VeskPage* page);

    void AddSourceObject(CQN_VeskObject* object, unsigned flags);
    void ClearResults();

    /// Entries in the order their objects were entered, which is the
    /// sources' drawing order; an object entered again replaces its entry.
    std::vector<std::pair<CQN_VeskObject*, std::unique_ptr<CQN_VeskFxEntry>>> entries;
    CQN_VeskBounds bounds;       ///< selection bounds, internal units
    CQN_VeskBounds boundsInches; ///< the same in inches: the mappers' reference
    CQN_VeskSelection* selection = nullptr;
    std::vector<CQN_VeskObject*> created; ///< inserted by the commit; the document owns them

protected:
    /// The usual `Apply`: clear the results, then map every entry's source.
    void MapEntries(CQN_VeskTranslateCurve& mapper);

    /// The commit of the effects that gather their output into one new
    /// group (arch, barrel distortion, cone wrapper): one shape per entry, in
    /// the sources' drawing order, with the sources' attributes and z-ids.
    /// Each source leaves the document; with `ungroupEmpty` the containers
    /// it leaves empty go too. The group is not placed yet; `page` receives
    /// the first source's page and `root` the top of its tree.
    std::unique_ptr<CQN_VeskObjectGroup> GatherResultsIntoGroup(bool ungroupEmpty, CQN_VeskPage*& page,
                                                                CQN_VeskObject*& root);
    /// Moves the object (TransformStore) so that the centre of its bounds
    /// lands on the centre of the selection.
    void CentreOnSelection(CQN_VeskObject& object, double centreX, double centreY) const;
    void CentreOnSelection(CQN_VeskObject& object) const;
    /// Appends the object to the page's root, or to the top of the sources'
    /// tree when they lie on no page; kept by the effect when there is neither.
    void AppendOnTop(std::unique_ptr<CQN_VeskObject> object, CQN_VeskPage* page, CQN_VeskObject* root);
    /// An unfilled shape on a copy of the list: how the effects show a guide
    /// or a template.
    static std::unique_ptr<CQN_VeskObjectShape> OutlineShape(const CQN_VeskPathList& list);
    /// Keeps an object that left the document until the effect goes.
    void Release(std::unique_ptr<CQN_VeskObject> object);
    /// Takes the objects out of their parents, each parent's children in one
    /// pass; with `ungroupEmpty` the containers they leave empty follow, level
    /// by level up the tree. The objects stay with the effect until it goes.
    void TakeOutOfDocument(std::vector<CQN_VeskObject*> objects, bool ungroupEmpty);
    /// The entries sorted by the drawing order of their objects in the tree.
    [[nodiscard]] std::vector<std::pair<CQN_VeskObject*, CQN_VeskFxEntry*>> EntriesInDrawingOrder() const;

private:
    using EntryIndex = CQN_VeskFxEntryIndex<CQN_VeskObject, CQN_VeskFxEntry>;
    /// `index` finds an object's entry, so that one entered twice keeps one.
    void AddSourceObject(CQN_VeskObject* object, unsigned flags, EntryIndex& index);

    /// Objects the commit took out of the document, and results that had no
    /// place in it; kept until the effect goes.
    std::vector<std::unique_ptr<CQN_VeskObject>> released_;
};
