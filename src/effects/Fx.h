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

#include "model/path/Bounds.h"

#include <memory>
#include <utility>
#include <vector>

class CQN_UndoAction_Vesk;
class CQN_VeskObject;
class CQN_VeskObjectGroup;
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
    CQN_VeskPathList* source = nullptr;           ///< what the effect reads: borrowed, or `copy`
    std::unique_ptr<CQN_VeskPathList> copy;       ///< resampled copy of the object's paths
    std::unique_ptr<CQN_VeskPathList> result;     ///< from the last `Apply`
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

private:
    /// Objects the commit took out of the document, and results that had no
    /// place in it; kept until the effect goes.
    std::vector<std::unique_ptr<CQN_VeskObject>> released_;
};
