#pragma once
/// The entry list that the shape effects and the image effects keep for
/// their sources: one entry per object in the order the objects were
/// entered, an object entered again replacing its entry. The index finds an
/// object's entry at once, so entering a large selection stays linear.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Object, class Entry> class CQN_VeskFxEntryIndex
{
public:
    using List = std::vector<std::pair<Object*, std::unique_ptr<Entry>>>;

    /// Indexes the entries the list holds already.
    explicit CQN_VeskFxEntryIndex(List& list) : list_(list)
    {
        at_.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            at_.emplace(list[i].first, i);
    }

    /// Appends the object's entry, or replaces the one it has in its place.
    void Enter(Object* object, std::unique_ptr<Entry> entry)
    {
        const auto [found, added] = at_.emplace(object, list_.size());
        if (added)
            list_.emplace_back(object, std::move(entry));
        else
            list_[found->second].second = std::move(entry);
    }

private:
    List& list_;
    std::unordered_map<const Object*, std::size_t> at_;
};
