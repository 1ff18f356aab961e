#pragma once
/// Binary data as printable text: Base64 (RFC 4648 alphabet, no line breaks)
/// for XML values, SVG images and sealed buffers, and the Ascii85 decoding of
/// the PostScript interpreter's filter. Stateless; the outputs are the caller's.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

/// Clears out and fills it with the Base64 text of the data.
bool Base64Encode(std::vector<std::uint8_t>& out, const void* data, std::uint32_t length);
/// Decodes count characters. Characters outside '+' to 'z' (line breaks,
/// spaces) are skipped; a pad in a group's third or fourth place ends the
/// decoding, and nothing past count is read.
bool Base64Decode(std::vector<std::uint8_t>& out, const char* text, std::uint32_t count);
/// Decodes zero-terminated wide text in groups of four characters, skipping
/// white space (line breaks of wrapped text are not data). A pad in a group's
/// third or fourth place ends the decoding.
bool Base64DecodeWide(std::vector<std::uint8_t>& out, const char16_t* text);
bool Base64DecodeWide(std::vector<std::uint8_t>& out, std::u16string_view text);

/// Ascii85Decode results below zero.
enum class Ascii85Error : int {
    Overflow = -252,     ///< a group's value does not fit in 32 bits
    BadCharacter = -253, ///< a character outside '!' to 'u' inside a group
    TooLong = -254,      ///< more than 16,777,215 characters
    NoRoom = -255,       ///< the buffer cannot hold the next group
};

/// Decodes Ascii85 text ("z" for four zero bytes at the start of a group) into
/// the buffer. Answers the number of bytes, or an Ascii85Error value. The room
/// for each group (four bytes, also for a final partial group) is checked
/// before it is written.
int Ascii85Decode(const char* text, std::int32_t length, std::uint8_t* buffer, std::int32_t size);
