/*
 * Answers the edition question for cut hosts from the installation's configuration.
 */
#include "cutui/CutHost.h"

#include "options/InstallConfig.h"

int CQN_VeskCutHost::GetEditionValue() const { return static_cast<int>(GetInstallConfig().edition); }
