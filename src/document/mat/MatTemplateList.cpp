/*
 * Holds the one process-wide list of mat templates, made on the first request, and finds a
 * template by its exact name, the first match winning.
 */
#include "document/mat/MatTemplateList.h"

namespace {

std::unique_ptr<CQN_VeskMatTemplateList>& List()
{
    static std::unique_ptr<CQN_VeskMatTemplateList> list;
    return list;
}

} // namespace

CQN_VeskCanvasSettings* CQN_VeskMatTemplateList::Find(const CQN_WideString& name) const
{
    for (const auto& t : templates)
        if (t->name == name)
            return t.get();
    return nullptr;
}

CQN_VeskMatTemplateList& CreateMatTemplateList()
{
    if (!List())
        List() = std::make_unique<CQN_VeskMatTemplateList>();
    return *List();
}
