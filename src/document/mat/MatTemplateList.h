#pragma once
/// The mat templates the user can lay on a page, by name; the template
/// dialog reads and edits the list.

#include "document/CanvasSettings.h"

#include <memory>
#include <vector>

struct CQN_VeskMatTemplateList
{
    std::vector<std::unique_ptr<CQN_VeskCanvasSettings>> templates;
    /// The template with that name (exact), or null.
    [[nodiscard]] CQN_VeskCanvasSettings* Find(const CQN_WideString& name) const;
};

/// Creates and registers the list when none is; answers it.
CQN_VeskMatTemplateList& CreateMatTemplateList();
