// One place makes the tool objects of the canvas.
#include "canvas/tools/ToolSet.h"

#include "canvas/tools/ToolArrow.h"
#include "canvas/tools/ToolArrowNode.h"
#include "canvas/tools/ToolCrop.h"
#include "canvas/tools/ToolDistort.h"
#include "canvas/tools/ToolDraw.h"
#include "canvas/tools/ToolFreehand.h"
#include "canvas/tools/ToolLines.h"
#include "canvas/tools/ToolPick.h"
#include "canvas/tools/ToolShapes.h"
#include "canvas/tools/ToolText.h"
#include "canvas/tools/ToolView.h"

namespace {

// Builds one tool and puts it in the slot of its id. Tool must be constructible from the host and
// derive from CQN_VeskToolUI.
template <class Tool> void Make(CQN_VeskToolSet& tools, ToolId id, CQN_VeskToolHost& host)
{
    // The id's number is the index and is not range-checked, so it must stay below kToolIdCount. A
    // second call with the same id would destroy the first tool.
    tools[static_cast<std::size_t>(ToInt(id))] = std::make_unique<Tool>(host);
}

} // namespace

CQN_VeskToolSet CreateCanvasTools(CQN_VeskToolHost& host)
{
    // Runs on each call, before the first tool is made.
    RegisterEraserPageOperations();
    // The slots start as null, and an id with no line below keeps that null, so users of the set
    // must test for it.
    CQN_VeskToolSet tools;
    // Class and id are paired by hand. The compiler accepts any tool class with any id, so a wrong
    // pair would only show when the tool is used.
    Make<CQN_VeskToolUI_Arrow>(tools, ToolId::Arrow, host);
    Make<CQN_VeskToolUI_ArrowNode>(tools, ToolId::ArrowNode, host);
    Make<CQN_VeskToolUI_Draw>(tools, ToolId::DrawBezier, host);
    Make<CQN_VeskToolUI_DrawFreehand>(tools, ToolId::Freehand, host);
    Make<CQN_VeskToolUI_DrawBrush>(tools, ToolId::Brush, host);
    Make<CQN_VeskToolUI_Erase>(tools, ToolId::Erase, host);
    Make<CQN_VeskToolUI_Zoom>(tools, ToolId::Zoom, host);
    Make<CQN_VeskToolUI_ZoomOut>(tools, ToolId::ZoomOut, host);
    Make<CQN_VeskToolUI_Hand>(tools, ToolId::Hand, host);
    // The order of these lines does not matter, since each writes its own slot.
    Make<CQN_VeskToolUI_EyeDropper>(tools, ToolId::EyeDropper, host);
    Make<CQN_VeskToolUI_SelectLasso>(tools, ToolId::Lasso, host);
    Make<CQN_VeskToolUI_ReplaceColor>(tools, ToolId::ReplaceColor, host);
    Make<CQN_VeskToolUI_Text>(tools, ToolId::Text, host);
    Make<CQN_VeskToolUI_TextVert>(tools, ToolId::TextVert, host);
    Make<CQN_VeskToolUI_TextPath>(tools, ToolId::TextPath, host);
    Make<CQN_VeskToolUI_TextArch>(tools, ToolId::TextArch, host);
    Make<CQN_VeskToolUI_Distort>(tools, ToolId::Distort, host);
    Make<CQN_VeskToolUI_Cut>(tools, ToolId::Cut, host);
    Make<CQN_VeskToolUI_Gradient>(tools, ToolId::Gradient, host);
    Make<CQN_VeskToolUI_Ruler>(tools, ToolId::Ruler, host);
    Make<CQN_VeskToolUI_Crop>(tools, ToolId::Crop, host);
    Make<CQN_VeskToolUI_StencilBridge>(tools, ToolId::Stencil, host);
    Make<CQN_VeskToolUI_ShapeRect>(tools, ToolId::ShapeRect, host);
    Make<CQN_VeskToolUI_ShapeCircle>(tools, ToolId::ShapeCircle, host);
    Make<CQN_VeskToolUI_ShapeStar>(tools, ToolId::ShapeStar, host);
    Make<CQN_VeskToolUI_ShapeArrow>(tools, ToolId::ShapeArrow, host);
    Make<CQN_VeskToolUI_ShapeTriangle>(tools, ToolId::ShapeTriangle, host);
    // The class and the id spell the name differently here; the id alone sets the slot.
    Make<CQN_VeskToolUI_ShapeRectRounded>(tools, ToolId::ShapeRoundRect, host);
    Make<CQN_VeskToolUI_ShapePolygon>(tools, ToolId::ShapePolygon, host);
    Make<CQN_VeskToolUI_ShapeSpiral>(tools, ToolId::ShapeSpiral, host);
    // The pointers cannot be copied, so the caller becomes the only owner.
    return tools;
}
