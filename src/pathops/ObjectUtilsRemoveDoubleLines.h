#pragma once
/// Tracing a drawing of single pen lines yields two outlines per line, one
/// on each side of the ink. This operation deletes one path of each such
/// pair, the narrower, so that the pen line is cut once. Paths pair up when
/// their boxes differ by at most the threshold on every side; only paths of
/// one object's own list are compared. The tracer runs it on its result.

#include "pathops/ObjectUtilsBase.h"

class CQN_VeskObjectUtilsRemoveDoubleLines : public CQN_VeskObjectUtilsBase
{
public:
    /// Edits the sources' own paths in place; true. The threshold is in the
    /// units of those paths.
    bool Run(double threshold);

private:
    double threshold_ = 0;
};
