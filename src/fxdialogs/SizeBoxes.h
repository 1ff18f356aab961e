#pragma once
/// The width and height boxes of the code generators' dialogs.
#include "ui/controls/EditBox.h"

/// Sets the two boxes up for positive sizes in the document's unit (code 0
/// inch, 1 millimetre, 2 centimetre; any other code inch), shows the size
/// given in inches and returns the factor from inches to that unit.
double ShowSizeInDocumentUnit(int unitCode, CQN_ControlEditBoxMeasure& width, CQN_ControlEditBoxMeasure& height,
                              double widthInches, double heightInches);
