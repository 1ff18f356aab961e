#pragma once
/// The effect dialogs of the program: the Trace Image dialog, the image
/// filter dialogs and the effect, object-operation and generator dialogs
/// that build on the same host. Each dialog borrows a CQN_VeskPanelHost for
/// the document, the page and its selection, the undo steps and the
/// refreshes; new objects reach the page through the host's AddObject.
///
/// The commands that open these dialogs belong to the application, which
/// registers one builder per command with GetDialogLaunchers(). This library
/// registers the dialogs' templates, so that the template check and the
/// gallery see every one of them.

/// Registers the templates of every dialog of this library. Safe to call
/// more than once.
void RegisterFxDialogTemplates();

/// The templates of the generators of variable-data pages, bar codes and
/// rhinestones.
void RegisterGeneratorDialogTemplates();
