/*
 * Decodes DST, EXP, JEF, SEW and XXX stitch files into colour blocks and reports them through the
 * callbacks. Each format's reader opens the file, which resets the status and makes a fresh
 * pattern, then fills the thread set, feeds displacements to an EmbroideryBlockBuilder, closes the
 * file and ends in ReportWithin. The threads have to be in place before the first stitch, because
 * the builder picks a block's colour when it opens the block. A stream that breaks off ends the
 * decoding without an error and keeps the records so far. Callbacks run after the whole stream is
 * decoded, so a refused file reports nothing.
 */
#include "formats/embroidery/EmbroideryReader.h"

#include "formats/embroidery/ThreadTables.h"
#include "foundation/files/FilePath.h"

#include <algorithm>
#include <cctype>

namespace {

namespace Kind = EmbroideryKind;

constexpr std::uint32_t kDstHeaderSize = 512;
constexpr std::uint8_t kDstEnd = 0xF3;
// As a signed byte this is -128, so EXP, JEF and SEW take it as that displacement when no known
// command follows it.
constexpr std::uint8_t kEscape = 0x80;
constexpr std::uint8_t kEndOfStitches = 0x10;
constexpr std::uint32_t kJefThreadList = 116;
constexpr std::int32_t kJefNoStitches = -100;
constexpr std::uint32_t kJefThreadModulus = 79;
constexpr std::uint32_t kSewStitches = 7544;
constexpr std::uint32_t kXxxColourCount = 39;
constexpr std::uint32_t kXxxEndOffset = 252;
constexpr std::uint32_t kXxxStitches = 256;

/// A DST displacement: each set bit of the three bytes adds its weight.
void DecodeDst(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::int32_t& dx, std::int32_t& dy)
{
    struct Bit
    {
        int byte, bit, weight;
        bool onY;
    };
    // The weights are plus and minus 1, 3, 9, 27 and 81, which reach every step from -121 to 121.
    // For example dx = 5 is 9 - 3 - 1: bits 2 and 1 of the first byte and bit 1 of the second.
    // Bits 6 and 7 of the third byte are absent here because ReadDst reads them as flags.
    static constexpr Bit kBits[] = {
        {0, 7, 1, true},  {0, 6, -1, true},  {0, 5, 9, true},    {0, 4, -9, true},   {0, 3, -9, false},
        {0, 2, 9, false}, {0, 1, -1, false}, {0, 0, 1, false},   {1, 7, 3, true},    {1, 6, -3, true},
        {1, 5, 27, true}, {1, 4, -27, true}, {1, 3, -27, false}, {1, 2, 27, false},  {1, 1, -3, false},
        {1, 0, 3, false}, {2, 5, 81, true},  {2, 4, -81, true},  {2, 3, -81, false}, {2, 2, 81, false},
    };
    const std::uint8_t bytes[3] = {b1, b2, b3};
    dx = dy = 0;
    for (const Bit& b : kBits)
        if ((bytes[b.byte] >> b.bit) & 1)
            (b.onY ? dy : dx) += b.weight;
}

/// strtoul with base 16: white space, a sign, an optional "0x", then digits.
std::uint32_t ParseHex(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The prefix is skipped just when a hex digit follows it; otherwise the digit loop reads the
    // "0", stops at the "x" and gives 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        i += 2;
    std::uint32_t value = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        // The letter is in lower case by now, so "1A" gives 1 * 16 + 10 = 26.
        value = value * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    // Unsigned negation wraps as strtoul does: "-1" gives 0xFFFFFFFF.
    return negative ? 0u - value : value;
}

} // namespace

bool CQN_FileEmbroideryReader::Open(const CQN_FilePath& path)
{
    status = 0;
    if (!reader_.OpenFile(path, BitReaderOpen::WholeFile)) {
        status = kStatusCannotOpen;
        return false;
    }
    // Replaced only after the file has opened, so a failed open leaves the pattern of an earlier
    // read in place; callers go by the result and the status.
    pattern = std::make_unique<CQN_FileEmbroideryPattern>();
    return pattern->Init();
}

// Cuts a count taken from the file to the items of the given size that the rest of the file can
// hold, so a damaged count cannot drive a long loop or a huge reservation. With 10 bytes left and
// size 4, a count of 1000 becomes 2. The size must not be 0.
std::uint32_t CQN_FileEmbroideryReader::CountThatFits(std::int64_t count, std::uint32_t size) const
{
    if (count <= 0)
        return 0;
    // The inner minimum keeps the unsigned subtraction from wrapping when a seek has gone past the
    // end.
    const std::uint32_t left = reader_.GetLength() - std::min(reader_.GetLength(), reader_.GetBytePosition());
    return static_cast<std::uint32_t>(std::min<std::int64_t>(count, left / size));
}

bool CQN_FileEmbroideryReader::ReadPair(std::uint8_t& first, std::uint8_t& second)
{
    // Checked before either byte is taken, so a lone last byte is not consumed and both outputs
    // stay as they were.
    if (!Remains(2))
        return false;
    first = reader_.ReadByte();
    second = reader_.ReadByte();
    return true;
}

bool CQN_FileEmbroideryReader::ReportWithin(const EmbroideryBlockBuilder& blocks)
{
    // Both flags can be set for one file; the range is asked first, so such a file is reported as
    // invalid rather than too large.
    if (blocks.OutOfRange()) {
        status = kStatusInvalid;
        return false;
    }
    if (blocks.TooLarge()) {
        status = kStatusTooLarge;
        return false;
    }
    return ReportPattern();
}

bool CQN_FileEmbroideryReader::ReportPattern()
{
    if (pattern == nullptr)
        return false;
    // A report that IsCancelled cuts short still returns true here, as ReportEmbroideryBlocks
    // gives nothing back.
    ReportEmbroideryBlocks(pattern->blocks, callbacks, Kind::Stitch);
    return true;
}

void CQN_FileEmbroideryReader::ParseDstHeaderField(std::string_view key, std::string_view value)
{
    std::string upper(key);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Other keys are ignored. ReadDst builds its blocks with the rule None, so these threads fill
    // the table without colouring a block.
    if (upper == "TC" && pattern != nullptr)
        pattern->threadSet.threads.push_back({ParseHex(value), {}, 0});
}

bool CQN_FileEmbroideryReader::ReadDst(const CQN_FilePath& path)
{
    if (!Open(path))
        return false;
    pattern->threadSet.ClearThreads();
    std::vector<std::uint8_t> header = reader_.ReadBytes(kDstHeaderSize);
    // A shorter file is filled with zeros to the full header, so the search below works on a fixed
    // length.
    header.resize(kDstHeaderSize, 0);
    const std::string_view text(reinterpret_cast<const char*>(header.data()), header.size());
    // Starts at 2 because the key is the two characters before the colon.
    for (std::size_t j = 2; j < text.size(); ++j) {
        if (text[j] != ':')
            continue;
        const std::size_t end = text.find('\r', j + 1);
        if (end == std::string_view::npos)
            break;
        ParseDstHeaderField(text.substr(j - 2, 2), text.substr(j + 1, end - j - 1));
        // Goes on from the line end, so a colon inside a value is not taken for a new field. In
        // "LA:Rose" the key is "LA", the value "Rose", and the search resumes at the carriage
        // return.
        j = end;
    }
    EmbroideryBlockBuilder blocks(*pattern, EmbroideryColourRule::None);
    // The file length is surely more than fits, so this comes to the remaining bytes divided by 3:
    // 3000 bytes after the header reserve 1000 records.
    blocks.ExpectRecords(CountThatFits(reader_.GetLength(), 3)); // most files are one colour
    while (reader_.GetLength() - std::min(reader_.GetLength(), reader_.GetBytePosition()) >= 3) {
        const std::uint8_t b1 = reader_.ReadByte(), b2 = reader_.ReadByte(), b3 = reader_.ReadByte();
        // Has to come before the flag tests: 0xF3 has bit 0x40 set too and would be read as a
        // colour change.
        if (b3 == kDstEnd)
            break;
        std::int32_t dx = 0, dy = 0;
        DecodeDst(b1, b2, b3, dx, dy);
        // Tested before 0x80, so a record with both bits is a colour change. Terminate runs first
        // so that the move opens the new block instead of ending the old one.
        if (b3 & 0x40) {
            blocks.Terminate(Kind::ColorChange);
            blocks.Add(dx, dy, Kind::ColorChange);
        } else {
            blocks.Add(dx, dy, (b3 & 0x80) ? Kind::DstJump : Kind::Stitch);
        }
    }
    reader_.CloseFile();
    return ReportWithin(blocks);
}

bool CQN_FileEmbroideryReader::ReadExp(const CQN_FilePath& path)
{
    if (!Open(path))
        return false;
    pattern->threadSet.ClearThreads();
    EmbroideryBlockBuilder blocks(*pattern, EmbroideryColourRule::None);
    std::uint8_t b1 = 0, b2 = 0;
    while (ReadPair(b1, b2)) {
        if (b1 != kEscape) {
            blocks.Add(static_cast<std::int8_t>(b1), static_cast<std::int8_t>(b2), Kind::Stitch);
            continue;
        }
        // Any odd second byte is a colour change, not just 01.
        const bool change = b2 != kEscape && (b2 & 1) != 0;
        const bool jump = b2 == kEscape || b2 == 0x02 || b2 == 0x04 || b2 == 0x06;
        if (!change && !jump) {
            // For example 80 10 is a stitch by (-128, 16).
            blocks.Add(-128, static_cast<std::int8_t>(b2), Kind::Stitch);
            continue;
        }
        // The two bytes after the escape: the displacement, or ignored after 80 80.
        std::uint8_t dx = 0, dy = 0;
        if (!ReadPair(dx, dy))
            break;
        // The pair is still consumed, which keeps the stream in step, but the jump goes nowhere.
        if (b2 == kEscape)
            dx = dy = 0;
        // Every jump starts a block of its own.
        blocks.Terminate(change ? Kind::ColorChange : Kind::Jump);
        // The block was just ended, so this record opens the next one, starting at the current
        // needle position.
        blocks.Add(static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy),
                   change ? Kind::ColorChange : Kind::Jump);
    }
    reader_.CloseFile();
    return ReportWithin(blocks);
}

bool CQN_FileEmbroideryReader::ReadJef(const CQN_FilePath& path)
{
    if (!Open(path))
        return false;
    CQN_EmbroideryThreadSet& set = pattern->threadSet;
    LoadJefThreads(set);
    // Read first, while the reader stands at the start of the file; it is used after the thread
    // list has been read.
    const std::uint32_t stitchOffset = reader_.ReadUInt32();
    (void)reader_.Seek(24);
    const auto colours = static_cast<std::int32_t>(reader_.ReadUInt32());
    const auto stitches = static_cast<std::int32_t>(reader_.ReadUInt32());
    (void)reader_.Seek(kJefThreadList);
    const std::uint32_t fitting = CountThatFits(colours, 4);
    // The remainder lies in 0 to 78. A stored 80 becomes 1, which the Index rule maps to thread 0,
    // while a remainder of 0 leaves the block black.
    for (std::uint32_t i = 0; i < fitting; ++i)
        set.indices.push_back(reader_.ReadUInt32() % kJefThreadModulus);
    (void)reader_.Seek(stitchOffset);
    EmbroideryBlockBuilder blocks(*pattern, EmbroideryColourRule::Index);
    std::uint8_t b1 = 0, b2 = 0;
    // The count serves as a gate alone: at -100 or below no stitches are read, and otherwise the
    // end mark or the end of the file stops the loop.
    while (stitches > kJefNoStitches && ReadPair(b1, b2)) {
        if (b1 != kEscape) {
            blocks.Add(static_cast<std::int8_t>(b1), static_cast<std::int8_t>(b2), Kind::Stitch);
            continue;
        }
        if (b2 == kEndOfStitches)
            break;
        const bool change = (b2 & 1) != 0;
        if (change || b2 == 0x02 || b2 == 0x04 || b2 == 0x06) {
            std::uint8_t dx = 0, dy = 0;
            if (!ReadPair(dx, dy))
                break;
            // A jump does not end the block here, unlike in ReadExp, so the stitches after it keep
            // their thread.
            if (change)
                blocks.Terminate(Kind::ColorChange);
            blocks.Add(static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy),
                       change ? Kind::ColorChange : Kind::Jump);
        } else {
            blocks.Add(-128, static_cast<std::int8_t>(b2), Kind::Stitch);
        }
    }
    reader_.CloseFile();
    return ReportWithin(blocks);
}

bool CQN_FileEmbroideryReader::ReadSew(const CQN_FilePath& path)
{
    if (!Open(path))
        return false;
    CQN_EmbroideryThreadSet& set = pattern->threadSet;
    LoadJefThreads(set);
    // The count is read before CountThatFits measures what is left, so its own two bytes are not
    // included.
    const std::uint32_t colours = CountThatFits(reader_.ReadUInt16(), 2);
    for (std::uint32_t i = 0; i < colours; ++i) {
        const std::uint16_t n = reader_.ReadUInt16();
        // Numbers count from 1. One that is 0 or beyond the table still adds an empty entry,
        // because block k takes entry k and leaving it out would shift the later colours.
        set.sequence.push_back(n >= 1 && n <= set.threads.size() ? std::optional<std::size_t>(n - 1)
                                                                 : std::nullopt);
    }
    (void)reader_.Seek(kSewStitches);
    EmbroideryBlockBuilder blocks(*pattern, EmbroideryColourRule::Sequence);
    bool nextIsJump = false;
    std::uint8_t b1 = 0, b2 = 0;
    while (ReadPair(b1, b2)) {
        // The mark holds for one pair: it is used here and cleared at once.
        std::int32_t kind = nextIsJump ? Kind::Jump : Kind::Stitch;
        nextIsJump = false;
        std::int32_t dx = static_cast<std::int8_t>(b1), dy = static_cast<std::int8_t>(b2);
        if (b1 == kEscape) {
            if (b2 == kEndOfStitches)
                break;
            if (b2 == 0x01 || b2 == 0x02 || b2 == 0x04) {
                std::uint8_t x = 0, y = 0;
                if (!ReadPair(x, y))
                    break;
                dx = static_cast<std::int8_t>(x);
                dy = static_cast<std::int8_t>(y);
                if (b2 == 0x01) {
                    kind = Kind::ColorChange;
                    blocks.Terminate(Kind::ColorChange);
                } else {
                    kind = Kind::Jump;
                    // The pair after a jump command is a jump as well, even if it looks like a
                    // plain stitch.
                    nextIsJump = true;
                }
            } else {
                dx = -128;
            }
        }
        // A pair at the edge of the range is dropped and the next is a jump.
        if (dx == 127 || dx == -127 || dy == 127 || dy == -127) {
            // The needle does not move for a dropped pair: 7F 05 adds nothing, and a following 03
            // 04 becomes a jump by (3, 4). If the pair belonged to a colour change, the old block
            // has already ended and the next record added opens the new one.
            nextIsJump = true;
            continue;
        }
        blocks.Add(dx, dy, kind);
    }
    reader_.CloseFile();
    return ReportWithin(blocks);
}

bool CQN_FileEmbroideryReader::ReadXxx(const CQN_FilePath& path)
{
    if (!Open(path))
        return false;
    CQN_EmbroideryThreadSet& set = pattern->threadSet;
    set.ClearThreads();
    (void)reader_.Seek(kXxxColourCount);
    const std::uint16_t colours = reader_.ReadUInt16();
    (void)reader_.Seek(kXxxEndOffset);
    const std::uint32_t end = reader_.ReadUInt32();
    // Added in 64 bits because an end offset near the 32-bit limit would wrap round to a small
    // position.
    const std::uint64_t colourList = std::uint64_t{end} + 6;
    if (colourList <= 0xFFFFFFFFu)
        (void)reader_.Seek(static_cast<std::uint32_t>(colourList));
    const std::uint32_t fitting = CountThatFits(colours, 4);
    for (std::uint32_t i = 0; i < fitting; ++i) {
        (void)reader_.ReadByte();
        // Separate declarators are evaluated in order, which fixes the byte order red, green,
        // blue; the calls must not be merged into one expression. Bytes FF 80 10 give 0x001080FF.
        const std::uint32_t red = reader_.ReadByte(), green = reader_.ReadByte(), blue = reader_.ReadByte();
        set.threads.push_back({red | green << 8 | blue << 16, {}, 0});
    }
    (void)reader_.Seek(kXxxStitches);
    EmbroideryBlockBuilder blocks(*pattern, EmbroideryColourRule::Table);
    bool nextIsJump = false;
    std::uint8_t b1 = 0, b2 = 0;
    // The end offset bounds the stitches, since the colour list lies behind it and would otherwise
    // be decoded as moves.
    while (reader_.GetBytePosition() < end && ReadPair(b1, b2)) {
        const std::int32_t kind = nextIsJump ? Kind::Jump : Kind::Stitch;
        nextIsJump = false;
        if (b1 == 0x7D || b1 == 0x7E) {
            // The second byte of the pair is already the low half of dx, so three more bytes
            // complete the two 16-bit values. A pair 7D 2C followed by 01 gives dx = 0x012C = 300.
            if (!Remains(3))
                break;
            const auto dx = static_cast<std::int16_t>(b2 | reader_.ReadByte() << 8);
            const auto dy = static_cast<std::int16_t>(reader_.ReadUInt16());
            blocks.Add(dx, dy, Kind::Jump);
        } else if (b1 == 0x7F && b2 == 0x01) {
            // A jump only moves the needle: it stays in the block and keeps its
            // thread, which changes only with a colour change.
            std::uint8_t dx = 0, dy = 0;
            if (!ReadPair(dx, dy))
                break;
            blocks.Add(static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy), Kind::Jump);
        } else if (b1 == 0x7F && (b2 == 0x17 || b2 == 0x46 || b2 < 8)) {
            // Control pairs that carry nothing for the outline.
        } else if (b1 == 0x7F) {
            // Takes the 7F pairs that the tests above let through, so their order matters: the
            // jump 7F 01 would also match b2 < 8. The change carries no displacement, so an empty
            // move opens the new block and the next pair is marked as a jump.
            blocks.Terminate(Kind::ColorChange);
            blocks.Add(0, 0, Kind::ColorChange);
            nextIsJump = true;
        } else {
            // The remembered kind applies in this branch alone, yet any pair clears the mark, so a
            // control pair right after a colour change uses it up.
            blocks.Add(static_cast<std::int8_t>(b1), static_cast<std::int8_t>(b2), kind);
        }
    }
    reader_.CloseFile();
    return ReportWithin(blocks);
}
