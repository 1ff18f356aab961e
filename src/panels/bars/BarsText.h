#pragma once
/// Texts of the bars, the option sections, the layers panel and their
/// dialogs: the string-table entry of a number (so that a language module
/// translates it), or the English text given beside it when the tables lack
/// the number.

#include <cstdint>

#include "foundation/text/WideString.h"

[[nodiscard]] CQN_WideString BarsText(std::uint32_t stringId, const char* english);
