#pragma once
/// What the property sections share: the undo step of a panel edit, texts
/// of the string tables with their English fallback, the mixed entry of
/// drop-down lists, the count of selected objects and the rule by which a
/// text box commits.

#include <cstdint>
#include <memory>

#include "foundation/text/WideString.h"

class CQN_VeskPanelHost;
class CQN_VeskSelection;
class CQN_UndoAction_Vesk;
class CQN_ControlDropList;
class CQN_Control;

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

/// Whether a section applies what a text box holds, when the box commits
/// (Enter, a spin step, leaving it). A box applies only text that differs
/// from what it was last shown, so that passing through a box changes
/// nothing (what it shows is rounded to its decimals). The text taken
/// counts as shown from then on, so Enter and then leaving the box is one
/// edit. Senders that are not text boxes always apply.
[[nodiscard]] bool TakeBoxEdit(CQN_Control* sender);
