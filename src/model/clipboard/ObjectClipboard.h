#pragma once
/// The main window's own copy buffer of design objects. Copy keeps clones of
/// the selected objects taken out of their groups (each keeps its place on
/// the mat); paste adds clones of them to a page, named " (1)", " (2)" ...
/// per paste and, when offset, a further 0.25 inch right and down each time.
/// One per main window; it owns its clones.

#include "model/object/Object.h"

#include <memory>
#include <vector>

class FontSet;

/// What a paste needs of the page it pastes into; the document implements it.
class CQN_VeskPasteTarget
{
public:
    virtual ~CQN_VeskPasteTarget() = default;
    virtual void ClearSelection() = 0;
    /// Adds the object to the page with the next layer colour; answers it.
    virtual CQN_VeskObject* AddObject(std::unique_ptr<CQN_VeskObject> object) = 0;
    /// Adds to the selection without toggling or forcing.
    virtual void Select(CQN_VeskObject* object) = 0;
    /// Records the added object in the undo action, when the paste has one.
    virtual void RecordAdded(CQN_VeskObject* object) = 0;
};

class ObjectClipboard
{
public:
    /// Clones the selected objects in the stacking order of their sources,
    /// lowest first, each with its ancestors' transforms composed into its own. The bounds are the selection's, in
    /// inches. False for no selection.
    bool CopySelection(const std::vector<CQN_VeskObject*>* selection, double left, double top, double width,
                       double height);
    /// Adds clones to the target; `offset` moves each paste 0.25 inch further.
    bool PasteInto(CQN_VeskPasteTarget* target, bool offset, FontSet* fonts = nullptr);

    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskObject>>& Objects() const { return objects; }

    std::vector<std::unique_ptr<CQN_VeskObject>> objects;
    double selection_width = 0;
    double selection_height = 0;
    double selection_left = 0;
    double selection_top = 0;
    double paste_offset_x = 0;
    double paste_offset_y = 0;
    int paste_count = 0;
};
