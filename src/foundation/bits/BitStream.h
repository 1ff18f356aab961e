#pragma once
/// Growable in-memory writer of bits, bytes and typed values. Binary file
/// formats, the binary record of design objects and device payloads are built
/// in one, then handed on as its buffer (`Data`, `GetLength` after
/// `FlushBits`). A stream has one owner; nothing here is shared between threads.
///
/// Bits fill a pending byte from its most significant bit down. A typed write
/// first appends a partly or fully filled pending byte; `WriteBits`,
/// `WriteByteBits`, `WriteBytes` and the append operations do not, so that a
/// run of bits packs tightly. The byte order of multi-byte values is fixed by
/// the subclass: `CQN_BitStreamLittleEndian` (used by nearly every writer) or
/// `CQN_BitStreamBigEndian`.

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <vector>

class CQN_WideString;

class CQN_BitStream
{
public:
    virtual ~CQN_BitStream() = default;

    CQN_BitStream(const CQN_BitStream&) = default;
    CQN_BitStream& operator=(const CQN_BitStream&) = default;

    /// Appends as many filler bytes as the whole bytes held modulo `modulus`
    /// (the remainder itself, not the distance to the next multiple), drawn
    /// from `random` in the range 0 to 32767. A modulus of 0 writes nothing.
    void WriteRandomPadding(std::uint32_t modulus, std::minstd_rand& random);

    /// Appends the other stream bit for bit, also when this one is not
    /// byte-aligned. The other stream is not changed.
    void AppendStream(const CQN_BitStream& other);
    /// Appends the first `bitCount` bits of the other stream (normally all of
    /// them: its whole bytes times 8 plus its bit position).
    void AppendBits(const CQN_BitStream& other, std::uint32_t bitCount);
    /// As `AppendStream`; copies whole bytes directly when both streams are
    /// byte-aligned. Writers of nested records use it after writing the
    /// nested stream's `GetLength`.
    void AppendStreamAligned(const CQN_BitStream& other);

    /// The low `count` bits of the value, most significant first; a count of
    /// 0 writes nothing and counts above 32 are taken as 32.
    void WriteBits(std::uint32_t value, int count);
    /// As `WriteBits` with the low 8 bits of the value.
    void WriteByteBits(std::uint32_t value, int count);

    void WriteLong(std::uint32_t value) { PutLittle(value, 4); }
    void WriteUInt64(std::uint64_t value) { PutLittle(value, 8); }
    virtual void WriteDouble(double value);
    virtual void WriteFloat(float value);
    virtual void WriteUInt32(std::uint32_t value) { PutLittle(value, 4); }
    virtual void WriteULong(std::uint32_t value) { PutLittle(value, 4); }
    virtual void WriteUInt16(std::uint16_t value) { PutLittle(value, 2); }
    virtual void WriteInt16(std::int16_t value) { PutLittle(static_cast<std::uint16_t>(value), 2); }
    void WriteUInt8(std::uint8_t value) { PutLittle(value, 1); }
    void WriteByte(std::uint8_t value) { PutLittle(value, 1); }
    void WriteChar(char value) { PutLittle(static_cast<std::uint8_t>(value), 1); }
    void WriteInt8(char value) { PutLittle(static_cast<std::uint8_t>(value), 1); }
    /// 16 bits in the order of `WriteInt16`.
    void WriteWord(std::uint16_t value) { WriteInt16(static_cast<std::int16_t>(value)); }
    /// 32 bits in the order of `WriteULong`.
    void WriteUInt(std::uint32_t value) { WriteULong(value); }
    void WriteReal(double value) { WriteDouble(value); }
    void WriteSingle(float value) { WriteFloat(value); }

    /// Appends the bytes after the whole bytes held. Does not flush: callers
    /// use it on a byte-aligned stream.
    void WriteBytes(std::span<const std::uint8_t> block);
    void WriteBytes(const void* block, std::size_t length);

    /// The text as UTF-8 with a 1-byte length prefix, at most 255 bytes;
    /// longer text is cut after the last whole character that fits.
    void WriteStringLen8(const CQN_WideString& text);
    /// The text as UTF-8 with a 2-byte length prefix in the order of
    /// `WriteInt16`, at most 65,535 bytes, cut at a character boundary.
    void WriteStringLen16(const CQN_WideString& text);

    /// Appends the pending byte when bits are pending.
    void FlushBits();
    /// Whole bytes plus one when bits are pending.
    [[nodiscard]] std::uint32_t GetLength() const
    {
        return static_cast<std::uint32_t>(buffer_.size()) + (bitPosition_ != 0 ? 1 : 0);
    }
    /// The whole bytes written so far; the pending byte is not among them.
    [[nodiscard]] const std::uint8_t* Data() const { return buffer_.data(); }
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return buffer_; }
    /// Bits of the pending byte already written, 0 to 8 (8: full, not yet appended).
    [[nodiscard]] std::uint32_t BitPosition() const { return bitPosition_; }
    [[nodiscard]] std::uint8_t PendingByte() const { return pending_; }

protected:
    CQN_BitStream() = default;

    /// Flushes, then appends the low `size` bytes of the value, least significant first.
    void PutLittle(std::uint64_t value, int size);
    /// Flushes, then appends the low `size` bytes of the value, most significant first.
    void PutBig(std::uint64_t value, int size);

private:
    void WriteStringPrefixed(std::string_view utf8, std::size_t limit, bool wide);

    std::vector<std::uint8_t> buffer_; ///< the whole bytes; its size is the byte count
    std::uint32_t bitPosition_ = 0;
    std::uint8_t pending_ = 0;
};

/// 16- and 32-bit integers (`WriteUInt32`, `WriteULong`, `WriteUInt16`,
/// `WriteInt16` and through them `WriteWord`, `WriteUInt`) most significant
/// byte first; floating point most significant first as in the base; `WriteLong`
/// and `WriteUInt64` keep the base's least significant first, which device
/// protocols written with it rely on.
class CQN_BitStreamBigEndian : public CQN_BitStream
{
public:
    CQN_BitStreamBigEndian() = default;

    void WriteUInt32(std::uint32_t value) override { PutBig(value, 4); }
    void WriteULong(std::uint32_t value) override { PutBig(value, 4); }
    void WriteUInt16(std::uint16_t value) override { PutBig(value, 2); }
    void WriteInt16(std::int16_t value) override { PutBig(static_cast<std::uint16_t>(value), 2); }
};

/// Every multi-byte value, floating point included, least significant byte first.
class CQN_BitStreamLittleEndian : public CQN_BitStream
{
public:
    CQN_BitStreamLittleEndian() = default;

    void WriteDouble(double value) override;
    void WriteFloat(float value) override;
};
