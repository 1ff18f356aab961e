#pragma once
/// One entry of the stone-shape library: the small design (a circle with
/// highlights, a square stone, ...) that is drawn over every stone of a
/// rhinestone layout. The entry owns its design; settings records and
/// layouts refer to the entry, never to the design. The design's name is the
/// file name it was read from ("Stone Round.svg"), which project files store.

#include "model/object/Object.h"

#include <memory>

class CQN_VeskStone
{
public:
    explicit CQN_VeskStone(std::unique_ptr<CQN_VeskObject> design) : design_(std::move(design)) {}

    /// The design; null only for an entry made without one.
    [[nodiscard]] const CQN_VeskObject* GetDesign() const { return design_.get(); }
    [[nodiscard]] CQN_VeskObject* GetDesign() { return design_.get(); }
    /// The design's name, or an empty text without a design.
    [[nodiscard]] CQN_WideString GetName() const { return design_ ? design_->name : CQN_WideString(); }

private:
    std::unique_ptr<CQN_VeskObject> design_;
};
