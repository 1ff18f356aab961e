// Guide lines of a page.

#include "model/guides/Guideline.h"

#include <algorithm>

GuidelineSet::GuidelineSet(const GuidelineSet& other) { *this = other; }

GuidelineSet& GuidelineSet::operator=(const GuidelineSet& other)
{
    // Without this test, self-assignment would replace the lines with fresh copies and leave
    // pointers held by callers dangling.
    if (this == &other)
        return *this;
    // Clones line by line, because the lists own their lines through unique_ptr. RemoveGuideline
    // compares addresses, so a pointer into the source set finds nothing in the copy.
    const auto copy = [](const std::vector<std::unique_ptr<CQN_VeskGuideline>>& from) {
        std::vector<std::unique_ptr<CQN_VeskGuideline>> to;
        to.reserve(from.size());
        for (const auto& line : from)
            to.push_back(std::make_unique<CQN_VeskGuideline>(*line));
        return to;
    };
    horizontal_ = copy(other.horizontal_);
    vertical_ = copy(other.vertical_);
    return *this;
}

bool GuidelineSet::AddGuideline(std::unique_ptr<CQN_VeskGuideline>& line)
{
    if (!line)
        return false;
    auto& list = ListOf(line->orientation);
    // Both coordinates must be exactly equal to count as a duplicate: horizontal lines at (0, 2)
    // and (1, 2) are both kept.
    for (const auto& other : list)
        if (other->x == line->x && other->y == line->y)
            return false;
    list.push_back(std::move(line));
    return true;
}

bool GuidelineSet::RemoveGuideline(const CQN_VeskGuideline* line)
{
    if (line == nullptr)
        return false;
    // The line is read before it is searched for, so the pointer must still be live.
    auto& list = ListOf(line->orientation);
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& l) { return l.get() == line; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

void GuidelineSet::DeleteAll(GuideOrientation which)
{
    ListOf(which).clear();
}
