#pragma once
/// A container's collector that hands the call on to its children: nothing of
/// a hidden container is shown, cut or printed, whatever its members' own
/// flags say (the page's root is always shown).
#define VESK_FORWARD_COLLECT_SHOWN(Class, Name)                                                                    \
    void Class::Name(std::vector<CQN_VeskObject*>& out)                                                            \
    {                                                                                                              \
        if (!visible)                                                                                              \
            return;                                                                                                \
        for (auto& c : children)                                                                                   \
            c->Name(out);                                                                                          \
    }
