#pragma once
/// What the property sections share: the undo step of a panel edit, texts
/// of the string tables with their English fallback, the mixed entry of
/// drop-down lists and the count of selected objects.

#include <cstdint>
#include <memory>

#include "foundation/text/WideString.h"

class CQN_VeskPanelHost;
class CQN_VeskSelection;
class CQN_UndoAction_Vesk;
class CQN_ControlDropList;

/// The text of a string-table number, or the English text when the table
/// has none.
[[nodiscard]] CQN_WideString PanelText(std::uint32_t id, const char* english);

/// The mixed entry of the Fill and stroke and Style lists.
inline constexpr const char* kMixedDashes = "---------";
/// The mixed entry of the Position and size and Text lists.
inline constexpr const char* kMixedWords = "-- mixed --";

/// Appends the mixed entry while the list holds at most `limit` entries
/// (mixed), or removes the last entry while it holds more (not mixed).
void SetListMixed(CQN_ControlDropList& list, bool mixed, int limit, const char* text = kMixedDashes);

/// The number of selected objects, a selected layer counting its members
/// (nested layers included) and an empty layer nothing.
[[nodiscard]] int CountSelectedObjects(const CQN_VeskSelection& selection);

/// One undoable panel edit: the action named by its step, the undo state
/// saved, the document change counter reset; Finish commits the action when
/// the counter moved and drops it otherwise.
class CQN_VeskPanelStep
{
public:
    /// Opens the action on the host's current document; snapshot 1 also
    /// saves the current page.
    CQN_VeskPanelStep(CQN_VeskPanelHost& host, std::uint32_t nameId, const char* english, int snapshot = 0);
    ~CQN_VeskPanelStep();
    CQN_VeskPanelStep(const CQN_VeskPanelStep&) = delete;
    CQN_VeskPanelStep& operator=(const CQN_VeskPanelStep&) = delete;

    /// Records the undo state after the items were added; resets the
    /// change counter so that only the edit's own changes count.
    void Begin();
    /// The action, for undo items; null without a document.
    [[nodiscard]] CQN_UndoAction_Vesk* Action() const { return action_.get(); }
    /// Commits when anything changed; answers whether it did.
    bool Finish();
    /// Gives the open action away (the pattern dialog finishes it).
    std::unique_ptr<CQN_UndoAction_Vesk> Release();

private:
    CQN_VeskPanelHost& host_;
    std::unique_ptr<CQN_UndoAction_Vesk> action_;
    int snapshot_ = 0;
    bool begun_ = false;
};
