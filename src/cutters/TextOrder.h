#pragma once
/// The order of names in the catalogue's sorted lists: letters A to Z compare
/// without regard to case, every other character by its code.

#include "foundation/text/WideString.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

/// Negative, zero or positive as a sorts before, with or after b.
inline int CompareNoCase(const CQN_WideString& a, const CQN_WideString& b)
{
    const auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; };
    const auto& x = a.Str();
    const auto& y = b.Str();
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t p = fold(x[i]);
        const char16_t q = fold(y[i]);
        if (p != q)
            return p < q ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

/// Puts newcomers into a list kept in the order `before` gives, as inserting
/// them one after the other in front of the first entry they go before
/// would, in one pass: the list's own entries stay first among equals and
/// the newcomers keep the order they came in.
template <class T, class Before>
void MergeIntoOrderedList(std::vector<std::unique_ptr<T>>& list, std::vector<std::unique_ptr<T>> newcomers,
                          Before before)
{
    std::stable_sort(newcomers.begin(), newcomers.end(), before);
    std::vector<std::unique_ptr<T>> merged;
    merged.reserve(list.size() + newcomers.size());
    std::merge(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()),
               std::make_move_iterator(newcomers.begin()), std::make_move_iterator(newcomers.end()),
               std::back_inserter(merged), before);
    list = std::move(merged);
}
