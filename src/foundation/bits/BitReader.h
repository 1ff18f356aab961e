#pragma once
/// Reads bits, bytes, typed values and length-prefixed strings from a memory
/// block, a whole file or a file read in chunks: the reading side of
/// `CQN_BitStream`. A reader has one owner and lives for one read.
///
/// Positions are a byte position and a bit position (0 to 8; 8 means the
/// current byte is used up). Byte-level reads first move to a byte boundary.
/// Nothing is ever read outside the data held: a read at the end answers 0,
/// an empty text or a shorter block and leaves the position where it was.
/// `CQN_BitReaderLittleEndian` is the class readers instantiate.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

class CQN_WideString;
class CQN_FilePath;
class CQN_CubicBezier;

/// How `OpenMemory`, `OpenStream` and `OpenFile` take their data.
struct BitReaderOpen
{
    static constexpr std::uint32_t Copy = 1;      ///< copy the memory block
    static constexpr std::uint32_t WholeFile = 2; ///< read the file or stream at once
    static constexpr std::uint32_t Borrow = 4;    ///< read the caller's block in place, never free it
};

class CQN_BitReader
{
public:
    virtual ~CQN_BitReader();

    CQN_BitReader(const CQN_BitReader&) = delete;
    CQN_BitReader& operator=(const CQN_BitReader&) = delete;

    /// Reads `length` bytes of memory. With `Copy` the reader keeps its own
    /// copy; otherwise it reads the caller's block in place, which must
    /// outlive the reader. False for a null block or length 0.
    [[nodiscard]] bool OpenMemory(const void* block, std::uint32_t length, std::uint32_t flags);
    /// Takes over a block.
    [[nodiscard]] bool OpenMemory(std::vector<std::uint8_t> block);
    /// Reads an open stream of `size` bytes that stays the caller's; with
    /// `WholeFile` all of it at once, else in chunks as the reads need them.
    [[nodiscard]] bool OpenStream(std::FILE* file, std::uint32_t size, std::uint32_t flags);
    /// Opens a file for reading; with `WholeFile` it is read and closed at
    /// once (an empty file opens with length 0), else read in chunks and kept
    /// open until `CloseFile`.
    [[nodiscard]] bool OpenFile(const CQN_FilePath& path, std::uint32_t flags);
    [[nodiscard]] bool OpenFile(const std::string& nativePath, std::uint32_t flags);
    /// The next `count` bytes of the parent, read in place without moving it.
    /// The parent must outlive this reader.
    [[nodiscard]] bool OpenSubReader(const CQN_BitReader& parent, std::uint32_t count);
    /// Adds bytes after the data held; the position does not change.
    bool AppendData(std::span<const std::uint8_t> block);
    /// Reads up to `count` more bytes of the file; answers how many arrived.
    std::uint32_t ReadMore(std::uint32_t count);
    /// Reads one more chunk of the file.
    std::uint32_t ReadNextChunk() { return ReadMore(chunkSize_); }
    /// Closes a file the reader opened; a borrowed stream stays open.
    void CloseFile();
    /// Hands over the data held and empties the reader.
    [[nodiscard]] std::vector<std::uint8_t> DetachBuffer();

    /// False, without moving, when the position lies beyond the data (for a
    /// file read in chunks, after reading the missing part).
    [[nodiscard]] bool Seek(std::uint32_t position);
    /// False, without moving, when the target lies beyond the data, also when
    /// the count would carry the position past the largest one.
    [[nodiscard]] bool Skip(std::uint32_t count)
    {
        return count <= UINT32_MAX - bytePosition_ && Seek(bytePosition_ + count);
    }
    [[nodiscard]] bool SkipBits(std::uint32_t count);
    void AlignToByte();

    /// `count` bits (1 to 32), the first read the most significant; with
    /// `isSigned` the result is sign-extended from bit count-1. Bits past the
    /// end read as 0.
    std::uint32_t ReadBits(int count, bool isSigned = false);
    /// The next whole byte without moving: the one after the current byte
    /// when some of its bits are consumed. 0 at the end.
    std::uint8_t PeekByte();
    std::uint8_t ReadByte();
    virtual std::uint32_t ReadUInt32() = 0;
    virtual std::uint16_t ReadUInt16() = 0;
    virtual float ReadFloat() = 0;
    virtual double ReadDouble() = 0;
    /// The low 32 bits of an 8-byte value.
    virtual std::uint32_t ReadUInt64Low() = 0;
    /// A copy of the next `count` bytes (fewer at the end), plus a 0 byte
    /// after them with `terminate`; empty for a count of 0. `countRead`
    /// receives the number of data bytes.
    std::vector<std::uint8_t> ReadBytes(std::uint32_t count, std::uint32_t* countRead = nullptr,
                                        bool terminate = false);

    /// Length-prefixed text. The bytes are taken as UTF-8 and, when they are
    /// not valid UTF-8, as Windows-1252; text ends at the first 0 byte. The
    /// answer is the number of bytes taken (at most `maxLength`); the rest of
    /// a longer string is not skipped.
    std::uint32_t ReadStringLen32(CQN_WideString& text, std::uint32_t maxLength);
    /// An 8-byte length (its high half ignored), then as `ReadStringLen32`.
    std::uint32_t ReadStringLen64(CQN_WideString& text, std::uint32_t maxLength);
    std::uint32_t ReadStringLen16(CQN_WideString& text);
    std::uint32_t ReadStringLen8(CQN_WideString& text);
    /// Exactly `length` bytes (at most 255).
    std::uint32_t ReadFixedString(CQN_WideString& text, std::uint32_t length);
    /// Nine floats: the four points x0, y0 to x3, y3, then the cached length.
    void ReadCubicBezier(CQN_CubicBezier& curve);

    [[nodiscard]] std::uint32_t GetBytePosition() const { return bytePosition_; }
    [[nodiscard]] std::uint32_t GetBitPosition() const { return bitPosition_; }
    [[nodiscard]] std::uint32_t GetLength() const { return valid_; }
    [[nodiscard]] std::uint32_t GetFileSize() const { return fileSize_; }
    /// For a sub-reader, where its first byte lies in the outermost data.
    [[nodiscard]] std::int32_t GetAbsoluteOffset() const { return absoluteOffset_; }
    [[nodiscard]] const std::uint8_t* Data() const { return data_; }
    [[nodiscard]] const std::uint8_t* Cursor() const { return data_ + bytePosition_; }

protected:
    CQN_BitReader() = default;

    /// True when `count` bytes remain after the byte position, reading one
    /// more chunk of a file first when they do not.
    bool Need(std::uint32_t count);
    /// Aligns, then the next `count` bytes least significant first, or 0
    /// (and no move) when they are missing.
    std::uint64_t TakeLittle(std::uint32_t count);

private:
    void Reset(std::uint32_t flags);
    [[nodiscard]] bool ReadsChunks() const { return file_ != nullptr && fileSize_ != 0; }
    [[nodiscard]] bool OpenOwnedFile(std::FILE* file, std::uint32_t flags);
    /// Aligns, reads more of a file when the bytes are missing, and answers
    /// how many of them the data holds.
    std::uint32_t AlignAndReach(std::uint32_t count);
    std::string TakeStringBytes(std::uint32_t count);
    std::uint32_t ReadCountedString(std::uint32_t length, CQN_WideString& text, std::uint32_t maxLength);

    std::vector<std::uint8_t> owned_; ///< the data when the reader owns it
    const std::uint8_t* data_ = nullptr;
    std::FILE* file_ = nullptr;
    bool borrowedFile_ = false;
    std::uint32_t chunkSize_ = 10240;
    std::uint32_t valid_ = 0;
    std::uint32_t bytePosition_ = 0;
    std::uint8_t bitPosition_ = 0;
    std::uint32_t flags_ = 0;
    std::uint32_t fileSize_ = 0;
    std::int32_t absoluteOffset_ = 0;
};

/// Multi-byte values least significant byte first: the byte order of every
/// binary format and record of the program.
class CQN_BitReaderLittleEndian : public CQN_BitReader
{
public:
    CQN_BitReaderLittleEndian() = default;

    std::uint32_t ReadUInt32() override;
    std::uint16_t ReadUInt16() override;
    float ReadFloat() override;
    double ReadDouble() override;
    std::uint32_t ReadUInt64Low() override;
};
