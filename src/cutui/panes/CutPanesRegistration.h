#pragma once
/// Registers what this part of the cut library contributes to the cut
/// settings: the templates of its panes and dialogs (layers, cut by colour,
/// tiles, extras, cutter settings, cut order, the preset dialogs), the
/// factories of the cut settings dialog's panes, preview and jog pad, the
/// cutter settings dialogs of the device dialog registry (which write the
/// brands' preference files into `prefsFolder`) and the Layers pane's preset
/// editor. The application's registration of the cut library calls it once.

#include <string>

void RegisterCutSettingsPanes(const std::string& prefsFolder);
