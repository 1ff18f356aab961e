#pragma once
/// Check boxes that stand for yes-or-no fields of the options record: a
/// dialog lists which box shows which field, shows the record's values and
/// gives the boxes' states back.

#include <span>

#include "options/AppOptions.h"
#include "ui/controls/Buttons.h"

template <class Dialog>
struct OptionCheck
{
    CQN_ControlCheckBox Dialog::*box;
    bool CQN_VeskAppOptions::*field;
};

template <class Dialog>
void ShowOptionChecks(Dialog& dialog, std::span<const OptionCheck<Dialog>> checks, const CQN_VeskAppOptions& options)
{
    for (const OptionCheck<Dialog>& check : checks)
        (dialog.*check.box).SetCheck(options.*check.field);
}

template <class Dialog>
void TakeOptionChecks(const Dialog& dialog, std::span<const OptionCheck<Dialog>> checks, CQN_VeskAppOptions& options)
{
    for (const OptionCheck<Dialog>& check : checks)
        options.*check.field = (dialog.*check.box).IsChecked();
}
