#pragma once
/// The program's icons and pictures: our own SVG drawings in one style, in
/// resources/icons/, each file named by its number and a word
/// ("449-palette-add.svg"). Buttons, menus and lists ask for them by number.

#include <string>

/// The SVG file of an icon number, or empty when there is none.
std::string FindIconFile(int iconId);
/// The SVG file of an icon word ("palette-add"), or empty.
std::string FindIconFileByName(const std::string& name);
