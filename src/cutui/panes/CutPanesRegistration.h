#pragma once
/// Registers what this part of the cut library contributes to the cut
/// settings: the templates of its panes and dialogs (layers, cut by colour,
/// tiles, extras, cutter settings, cut order, the add-preset dialogs) and the
/// factories of the cut settings dialog's panes, preview and jog pad. The application's
/// registration of the interface libraries calls it once at start-up.
void RegisterCutSettingsPanes();
