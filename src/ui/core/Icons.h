#pragma once
/// The program's icons and pictures: our own SVG drawings in one style, in
/// resources/icons/, each file named by its number and a word
/// ("449-palette-add.svg"). Buttons, menus and lists ask for them by number.
///
/// An interface drawing paints its line work in `currentColor`: the ink of
/// the style, which follows the theme (IconInkColor), so that the same
/// drawing reads on a light and a dark theme. Its coloured accents keep
/// their colour. Pictures of the mat (handles, cursors) use fixed colours,
/// since the mat keeps its own colours under every theme.

#include <string>

/// The SVG file of an icon number, or empty when there is none.
std::string FindIconFile(int iconId);
/// The SVG file of an icon word ("palette-add"), or empty.
std::string FindIconFileByName(const std::string& name);

/// The ink of interface drawings on a theme whose text and background have
/// those colours (packed 0x00BBGGRR): on black text over white it is the
/// style's slate grey #55606c, and on any other theme it sits at the same
/// place between text and background, with the same slight blue tint.
unsigned IconInkColor(unsigned textColor, unsigned baseColor);
