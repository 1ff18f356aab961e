/*
 * Looks templates up by number in an ordered map, so Numbers lists them ascending, and builds the
 * one shared registry on first use.
 */
#include "ui/core/DialogTemplates.h"

void RegisterFrameworkTemplates(CQN_DialogTemplates& templates); // Progress.cpp

DialogTemplateFn CQN_DialogTemplates::Find(int number) const
{
    const auto it = templates_.find(number);
    return it == templates_.end() ? nullptr : it->second;
}

std::vector<int> CQN_DialogTemplates::Numbers() const
{
    std::vector<int> numbers;
    numbers.reserve(templates_.size());
    for (const auto& [number, fn] : templates_)
        numbers.push_back(number);
    return numbers;
}

CQN_DialogTemplates& GetDialogTemplates()
{
    // The framework's templates go into a local registry first; calling GetDialogTemplates from
    // within this initialiser would enter it again.
    static CQN_DialogTemplates templates = [] {
        CQN_DialogTemplates t;
        RegisterFrameworkTemplates(t);
        return t;
    }();
    return templates;
}
