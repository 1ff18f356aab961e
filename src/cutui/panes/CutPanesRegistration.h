#pragma once
/// Registers what this part of the cut library contributes to the cut
/// settings: the templates of its panes and dialogs (cut by colour, cutter
/// settings, the add-preset dialogs) and the factories of the cut settings
/// dialog's cut-by-colour pane, preview and jog pad. The application's
/// registration of the interface libraries calls it once at start-up.
void RegisterCutSettingsPanes();
