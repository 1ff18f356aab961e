#pragma once
/// The integer a text starts with, read as the C library's atoi reads it:
/// leading blanks and one sign are taken, the decimal digits end at the first
/// other character (a leading zero marks no other base), no digits give 0,
/// and a value beyond 32 bits saturates.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

constexpr std::int32_t ParseDecimalPrefix(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{1} << 32);
    value = negative ? -value : value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
