#pragma once
/// What the model's finding and selecting visits need of a selection. The
/// page's selection (in the document library) implements it; the model only
/// calls through it.

#include <cstddef>

class CQN_VeskObject;

class CQN_VeskSelectionSink
{
public:
    virtual ~CQN_VeskSelectionSink() = default;

    /// The selection's own add: skips locked and (unless forced) hidden
    /// objects; with toggle a selected object is taken out.
    virtual void Add(CQN_VeskObject* object, bool toggle, bool force) = 0;
    [[nodiscard]] virtual bool Contains(const CQN_VeskObject* object) const = 0;
    /// Appends without any test.
    virtual void Append(CQN_VeskObject* object) = 0;
    virtual void RemoveDescendants(const CQN_VeskObject* object) = 0;
    /// False for a selection that belongs to no page: it leaves the objects'
    /// selected flags alone.
    [[nodiscard]] virtual bool HasPage() const = 0;
    [[nodiscard]] virtual std::size_t Count() const = 0;
    /// 0 custom point, 1 to 9 positions on the bounds, 5 the centre.
    virtual void SetReferenceChoice(int choice) = 0;
};
