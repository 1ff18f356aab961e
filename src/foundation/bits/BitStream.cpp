#include "foundation/bits/BitStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

/// The longest prefix of at most `limit` bytes that ends on a character
/// boundary, so that a cut string still decodes as UTF-8.
std::string_view CutAtCharacter(std::string_view utf8, std::size_t limit)
{
    if (utf8.size() <= limit)
        return utf8;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    return utf8.substr(0, cut);
}

} // namespace

void CQN_BitStream::FlushBits()
{
    if (bitPosition_ != 0) {
        buffer_.push_back(pending_);
        pending_ = 0;
        bitPosition_ = 0;
    }
}

void CQN_BitStream::PutLittle(std::uint64_t value, int size)
{
    FlushBits();
    for (int i = 0; i < size; ++i)
        buffer_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void CQN_BitStream::PutBig(std::uint64_t value, int size)
{
    FlushBits();
    for (int i = size - 1; i >= 0; --i)
        buffer_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void CQN_BitStream::WriteDouble(double value)
{
    PutBig(std::bit_cast<std::uint64_t>(value), 8);
}

void CQN_BitStream::WriteFloat(float value)
{
    PutBig(std::bit_cast<std::uint32_t>(value), 4);
}

void CQN_BitStreamLittleEndian::WriteDouble(double value)
{
    PutLittle(std::bit_cast<std::uint64_t>(value), 8);
}

void CQN_BitStreamLittleEndian::WriteFloat(float value)
{
    PutLittle(std::bit_cast<std::uint32_t>(value), 4);
}

void CQN_BitStream::WriteBits(std::uint32_t value, int count)
{
    if (count <= 0)
        return;
    if (count > 32)
        count = 32;
    // Fills the pending byte a run of bits at a time; a full pending byte is
    // appended only when the next bit arrives.
    while (count > 0) {
        if (bitPosition_ == 8) {
            buffer_.push_back(pending_);
            pending_ = 0;
            bitPosition_ = 0;
        }
        const int take = std::min(8 - static_cast<int>(bitPosition_), count);
        const std::uint32_t bits = (value >> (count - take)) & ((1u << take) - 1u);
        pending_ |= static_cast<std::uint8_t>(bits << (8 - static_cast<int>(bitPosition_) - take));
        bitPosition_ += static_cast<std::uint32_t>(take);
        count -= take;
    }
}

void CQN_BitStream::WriteByteBits(std::uint32_t value, int count)
{
    WriteBits(value & 0xFFu, count);
}

void CQN_BitStream::WriteBytes(std::span<const std::uint8_t> block)
{
    buffer_.insert(buffer_.end(), block.begin(), block.end());
}

void CQN_BitStream::WriteBytes(const void* block, std::size_t length)
{
    if (block == nullptr || length == 0)
        return;
    WriteBytes(std::span(static_cast<const std::uint8_t*>(block), length));
}

void CQN_BitStream::WriteStringPrefixed(std::string_view utf8, std::size_t limit, bool wide)
{
    FlushBits();
    const std::string_view text = CutAtCharacter(utf8, limit);
    if (wide)
        WriteInt16(static_cast<std::int16_t>(static_cast<std::uint16_t>(text.size())));
    else
        WriteChar(static_cast<char>(text.size()));
    WriteBytes(text.data(), text.size());
}

void CQN_BitStream::WriteRandomPadding(std::uint32_t modulus, std::minstd_rand& random)
{
    FlushBits();
    if (modulus == 0)
        return;
    std::uniform_int_distribution<int> draw(0, 32767);
    auto k = static_cast<std::uint32_t>(buffer_.size() % modulus);
    while (k > 4) {
        WriteUInt(static_cast<std::uint32_t>(draw(random)));
        k -= 4;
    }
    while (k > 2) {
        WriteWord(static_cast<std::uint16_t>(draw(random)));
        k -= 2;
    }
    while (k > 0) {
        WriteInt8(static_cast<char>(draw(random) & 0xFF));
        k -= 1;
    }
}

void CQN_BitStream::AppendStream(const CQN_BitStream& other)
{
    // A stream appended to itself is copied first.
    const std::vector<std::uint8_t> copy = &other == this ? other.buffer_ : std::vector<std::uint8_t>{};
    const std::vector<std::uint8_t>& bytes = &other == this ? copy : other.buffer_;
    const std::uint32_t bits = other.bitPosition_;
    const std::uint8_t pending = other.pending_;
    for (std::uint8_t byte : bytes)
        WriteBits(byte, 8);
    if (bits >= 1 && bits <= 7)
        WriteBits(static_cast<std::uint32_t>(pending) >> (8 - bits), static_cast<int>(bits));
    else if (bits == 8)
        WriteBits(pending, 8);
}

void CQN_BitStream::AppendBits(const CQN_BitStream& other, std::uint32_t bitCount)
{
    const std::vector<std::uint8_t> copy = &other == this ? other.buffer_ : std::vector<std::uint8_t>{};
    const std::vector<std::uint8_t>& bytes = &other == this ? copy : other.buffer_;
    const std::uint8_t pending = other.pending_;
    const std::size_t whole = bitCount / 8;
    for (std::size_t i = 0; i < whole; ++i)
        WriteBits(i < bytes.size() ? bytes[i] : (i == bytes.size() ? pending : 0), 8);
    const std::uint32_t rest = bitCount % 8;
    if (rest != 0) {
        // The partial byte is the pending one when all whole bytes were taken.
        const std::uint8_t source = whole < bytes.size() ? bytes[whole] : pending;
        WriteBits(static_cast<std::uint32_t>(source) >> (8 - rest), static_cast<int>(rest));
    }
}

void CQN_BitStream::AppendStreamAligned(const CQN_BitStream& other)
{
    const std::vector<std::uint8_t> copy = &other == this ? other.buffer_ : std::vector<std::uint8_t>{};
    const std::vector<std::uint8_t>& bytes = &other == this ? copy : other.buffer_;
    const std::uint32_t bits = other.bitPosition_;
    const std::uint8_t pending = other.pending_;
    if (bitPosition_ == 0 && (bits == 0 || bits == 8)) {
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        if (bits == 8)
            buffer_.push_back(pending);
        return;
    }
    for (std::uint8_t byte : bytes)
        WriteByteBits(byte, 8);
    if (bits >= 1 && bits <= 7)
        WriteByteBits(static_cast<std::uint32_t>(pending) >> (8 - bits), static_cast<int>(bits));
    else if (bits == 8)
        WriteByteBits(pending, 8);
}
