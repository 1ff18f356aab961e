/*
 * Looks up a string-table entry and treats an empty one like a missing one: both yield the English
 * text.
 */
#include "panels/bars/BarsText.h"

#include "foundation/strings/StringTable.h"

CQN_WideString BarsText(std::uint32_t stringId, const char* english)
{
    if (std::optional<std::u16string> text = LookUpResourceString(stringId); text && !text->empty())
        return CQN_WideString(std::move(*text));
    return CQN_WideString(english);
}
