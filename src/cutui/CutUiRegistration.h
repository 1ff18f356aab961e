#pragma once
/// Registers what the cut library offers the rest of the program: the
/// templates of its dialogs and the factories of the cut settings' panes,
/// preview and jog pad. The application calls it once before the first cut;
/// tests call it too. Calling it again changes nothing.

#include <string>

/// `prefsFolder` is where the cutter settings write the brands' preference
/// files (empty: nowhere).
void RegisterCutUi(const std::string& prefsFolder = {});
