#pragma once
/// The value of one hexadecimal digit, as the text formats this program reads
/// write them (PDF and PostScript hex strings, XML character references,
/// sealed keys in settings): either case, ASCII only.

/// 0 to 15 for a digit, -1 for any other character.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
