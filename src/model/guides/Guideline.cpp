// Guide lines of a page.

#include "model/guides/Guideline.h"

#include <algorithm>

bool GuidelineSet::AddGuideline(std::unique_ptr<CQN_VeskGuideline>& line)
{
    if (!line)
        return false;
    auto& list = ListOf(line->orientation);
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
