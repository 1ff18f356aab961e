#pragma once
/// The canvas's tool stack: the bottom id is the tool the user chose; ids
/// above it are tools taken for a moment (the hand tool while Space is held,
/// the zoom tool during a gesture) that the canvas pops after the key or
/// button is released. Pushing activates a tool and suspends the one below;
/// clearing deactivates every tool from the top down.
///
/// The stack borrows the tool objects from the canvas's tool table; an id
/// without an object stays on the stack but calls nothing.

#include <array>
#include <vector>

#include "canvas/tools/Tool.h"

class CQN_VeskToolStack
{
public:
    /// The tool objects by id (borrowed; null entries are allowed).
    void SetTools(const std::array<CQN_VeskToolUI*, kToolIdCount>& tools) { tools_ = tools; }
    /// The object of an id on the stack: ids 0 to 30 except 5 and 12, else null.
    [[nodiscard]] CQN_VeskToolUI* GetCanvasTool(int id) const;

    /// False, nothing changed, when the id is already on top. Otherwise
    /// suspends the tool on top, activates the id's tool and pushes the id.
    bool PushCanvasTool(int id);
    /// Deactivates every id's tool from the top down and empties the stack.
    void ClearCanvasToolStack();

    [[nodiscard]] std::size_t Size() const { return ids_.size(); }
    [[nodiscard]] bool IsEmpty() const { return ids_.empty(); }
    /// -1 when empty.
    [[nodiscard]] int Top() const { return ids_.empty() ? -1 : ids_.back(); }
    [[nodiscard]] int Bottom() const { return ids_.empty() ? -1 : ids_.front(); }
    [[nodiscard]] const std::vector<int>& Ids() const { return ids_; }

private:
    std::array<CQN_VeskToolUI*, kToolIdCount> tools_{};
    std::vector<int> ids_;
};
