#pragma once
/// A stone set of one stone, for the tests that write and read rhinestoned
/// shapes: a small circle named like the program's round stone, so that files
/// know it by its name.

#include "model/object/ObjectShape.h"
#include "model/rhinestone/Stone.h"
#include "project/ProjectStones.h"

#include <memory>

class OneStone : public CQN_VeskProjectStones
{
public:
    OneStone()
    {
        auto design = std::make_unique<CQN_VeskObjectShape>();
        design->path_list.AddCircle({0, 0, 12, 12});
        design->name.Assign(u"Stone Round.svg");
        stone_ = std::make_unique<CQN_VeskStone>(std::move(design));
    }
    const CQN_VeskStone* FindStone(const CQN_WideString& name) const override
    {
        return name == stone_->GetName() ? stone_.get() : nullptr;
    }
    const CQN_VeskStone* FirstStone() const override { return stone_.get(); }
    CQN_WideString StoneName(const CQN_VeskStone& stone) const override { return stone.GetName(); }
    [[nodiscard]] const CQN_VeskStone* Stone() const { return stone_.get(); }

private:
    std::unique_ptr<CQN_VeskStone> stone_;
};
