#pragma once
/// The object-operation dialogs: path offset, shadow layer and the others
/// that change or add objects of the current page through the panel host.

/// Registers their templates; safe to call more than once.
void RegisterObjectOpDialogTemplates();
