/*
 * Hands out the one shared set of factories for start-up registration.
 */
#include "cutui/dialogs/CutSettingsDialog.h"

CQN_VeskCutSettingsPaneFactories& CutSettingsPaneFactories()
{
    // Built on the first call, so registration order doesn't matter.
    static CQN_VeskCutSettingsPaneFactories factories;
    return factories;
}
