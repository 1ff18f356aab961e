#pragma once
/// A set of addresses for the bulk steps of the path operations (deleting
/// many objects at once, telling repeated objects apart). One open-addressed
/// table of pointers: a lookup reads one or two cache lines and allocates
/// nothing, where a sorted vector costs a sort and a binary search per
/// lookup, which at a hundred thousand objects no longer stays in cache.
/// The set borrows nothing: it only compares addresses.

#include <cstdint>
#include <vector>

template <class T> class CQN_VeskPointerSet
{
public:
    /// Room for `expected` pointers before the table grows.
    explicit CQN_VeskPointerSet(std::size_t expected = 0)
    {
        std::size_t size = 16;
        while (size < 2 * expected)
            size *= 2;
        slots_.assign(size, nullptr);
    }

    /// True when the pointer was not held yet. Null is never held.
    bool Insert(const T* p)
    {
        if (!p)
            return false;
        if ((count_ + 1) * 2 > slots_.size())
            Grow();
        const T*& slot = Find(p);
        if (slot)
            return false;
        slot = p;
        ++count_;
        return true;
    }
    [[nodiscard]] bool Contains(const T* p) const
    {
        if (!p)
            return false;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(p) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == p)
                return true;
            if (!slots_[i])
                return false;
        }
    }
    [[nodiscard]] std::size_t Size() const { return count_; }
    [[nodiscard]] bool Empty() const { return count_ == 0; }

private:
    /// Addresses of objects share their low bits and come in runs; the mix
    /// spreads them over the table.
    static std::size_t Hash(const T* p)
    {
        std::uint64_t v = std::uint64_t(reinterpret_cast<std::uintptr_t>(p));
        v ^= v >> 33;
        v *= 0xFF51AFD7ED558CCDULL;
        v ^= v >> 33;
        return std::size_t(v);
    }
    const T*& Find(const T* p)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(p) & mask;; i = (i + 1) & mask)
            if (!slots_[i] || slots_[i] == p)
                return slots_[i];
    }
    void Grow()
    {
        std::vector<const T*> old(slots_.size() * 2, nullptr);
        old.swap(slots_);
        for (const T* p : old)
            if (p)
                Find(p) = p;
    }

    std::vector<const T*> slots_;
    std::size_t count_ = 0;
};
