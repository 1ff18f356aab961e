#pragma once
/// The dialog templates of the program, registered by number. A dialog runs
/// from its number (CQN_Dialog::DoModal); each library registers the
/// templates of its dialogs from its registration function, which the
/// application, the probe and the tests call. The framework's own templates
/// (the progress window and the like) are present from the first use.
///
/// The registry belongs to the interface thread.

#include <map>
#include <vector>

#include "ui/core/Layout.h"

using DialogTemplateFn = Layout (*)();

class CQN_DialogTemplates
{
public:
    /// A number may be registered once; a second registration replaces the
    /// first (a library that registers again after a reset gets its own).
    void Register(int number, DialogTemplateFn fn) { templates_[number] = fn; }
    [[nodiscard]] DialogTemplateFn Find(int number) const;
    [[nodiscard]] std::vector<int> Numbers() const;

private:
    std::map<int, DialogTemplateFn> templates_;
};

/// The process-wide registry, with the framework's own templates in it.
CQN_DialogTemplates& GetDialogTemplates();
