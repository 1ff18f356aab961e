#pragma once
/// What the canvas gives each tool id besides its tool object: the cursor it
/// shows and the mode the text tools read. The ids are the tool base's
/// (`ToolId`); 5 and 12 have no tool object, 31 (replace colour) has one but
/// never goes on the tool stack.

#include "canvas/tools/Tool.h"

/// How the text tools see the canvas: typing a text, or editing one.
enum class ToolMode : int { Normal = 0, Text = 1, TextEditing = 2, Bezier = 3 };

/// One row of the tool table: the cursor type and the tool mode of an id.
struct ToolRow
{
    int cursorType = 1; ///< -1 keeps the cursor
    ToolMode mode = ToolMode::Normal;
};

/// The row of an id; ids outside 0..31 keep the cursor and have mode 0.
[[nodiscard]] ToolRow ToolRowOf(int id);
/// The text tools: horizontal, vertical, on a path, arched.
[[nodiscard]] constexpr bool IsTextTool(int id)
{
    return id == ToInt(ToolId::Text) || id == ToInt(ToolId::TextVert) || id == ToInt(ToolId::TextPath) ||
           id == ToInt(ToolId::TextArch);
}
