#pragma once
/// What the cut tells the user about a cut result code. The main window and
/// the windowless cut host say it the same way: an error box with the code's
/// text, or the "not found" answers that the host gives as it can.

#include "foundation/text/WideString.h"

class CQN_Dialog;
class CQN_VeskCutHost;

/// The message of a cut result code (0 and the codes that open a dialog
/// answer empty), as the cut's error box shows it.
[[nodiscard]] CQN_WideString CutErrorText(int code);

/// Tells the user what the code means through the host: nothing for 0, the
/// cancelled box for 6, the host's not-found answers for 18 and 19, else the
/// error box of the code's text.
void ShowCutResultCode(CQN_VeskCutHost& host, int driverType, int code, CQN_Dialog* owner);
