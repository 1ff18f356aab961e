// The parts of the bit streams that speak the program's own value types:
// wide text, file paths and curve segments.
#include "foundation/bits/BitReader.h"
#include "foundation/bits/BitStream.h"

#include "foundation/files/FilePath.h"
#include "foundation/geometry/CubicBezier.h"
#include "foundation/text/WideString.h"

#include <algorithm>

namespace {

/// Stored text is UTF-8; older records and other writers may hold
/// Windows-1252, which is taken when the bytes are not valid UTF-8. The text
/// ends at the first 0 byte.
void DecodeStoredText(std::string bytes, CQN_WideString& text)
{
    if (const auto zero = bytes.find('\0'); zero != std::string::npos)
        bytes.resize(zero);
    if (!text.AssignUtf8(std::string_view(bytes)))
        text.AssignAnsi(std::string_view(bytes));
}

} // namespace

void CQN_BitStream::WriteStringLen8(const CQN_WideString& text)
{
    WriteStringPrefixed(text.ToUtf8String(), 255, false);
}

void CQN_BitStream::WriteStringLen16(const CQN_WideString& text)
{
    WriteStringPrefixed(text.ToUtf8String(), 65535, true);
}

bool CQN_BitReader::OpenFile(const CQN_FilePath& path, std::uint32_t flags)
{
    return OpenFile(path.GetPathUtf8(), flags);
}

std::uint32_t CQN_BitReader::ReadCountedString(std::uint32_t length, CQN_WideString& text,
                                               std::uint32_t maxLength)
{
    if (length == 0) {
        text.Clear();
        return 0;
    }
    const std::uint32_t taken = std::min(length, maxLength);
    DecodeStoredText(TakeStringBytes(taken), text);
    return taken;
}

std::uint32_t CQN_BitReader::ReadStringLen32(CQN_WideString& text, std::uint32_t maxLength)
{
    return ReadCountedString(ReadUInt32(), text, maxLength);
}

std::uint32_t CQN_BitReader::ReadStringLen64(CQN_WideString& text, std::uint32_t maxLength)
{
    const std::uint32_t length = ReadUInt32();
    (void)ReadUInt32(); // the high half of the length
    return ReadCountedString(length, text, maxLength);
}

std::uint32_t CQN_BitReader::ReadStringLen16(CQN_WideString& text)
{
    const std::uint32_t length = ReadUInt16();
    DecodeStoredText(TakeStringBytes(length), text);
    return length;
}

std::uint32_t CQN_BitReader::ReadStringLen8(CQN_WideString& text)
{
    const std::uint32_t length = ReadByte();
    DecodeStoredText(TakeStringBytes(length), text);
    return length;
}

std::uint32_t CQN_BitReader::ReadFixedString(CQN_WideString& text, std::uint32_t length)
{
    length = std::min<std::uint32_t>(length, 255);
    DecodeStoredText(TakeStringBytes(length), text);
    return length;
}

void CQN_BitReader::ReadCubicBezier(CQN_CubicBezier& curve)
{
    curve.P0.x = ReadFloat();
    curve.P0.y = ReadFloat();
    curve.P1.x = ReadFloat();
    curve.P1.y = ReadFloat();
    curve.P2.x = ReadFloat();
    curve.P2.y = ReadFloat();
    curve.P3.x = ReadFloat();
    curve.P3.y = ReadFloat();
    curve.length = ReadFloat();
}
