// One place makes the tool objects of the canvas.
#include "canvas/tools/ToolSet.h"

CQN_VeskToolSet CreateCanvasTools(CQN_VeskToolHost& /*host*/)
{
    CQN_VeskToolSet tools;
    return tools;
}
