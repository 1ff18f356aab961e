#include "formats/embroidery/FileBrotherPes.h"

#include "formats/embroidery/ThreadTables.h"
#include "foundation/files/FilePath.h"

namespace {

constexpr std::uint32_t kBlockNamesFollow = 0xFFFF; ///< the header value when the block names follow at once
constexpr int kNameSearchTries = 500;
constexpr std::uint32_t kColourCountAt = 48;
constexpr std::uint32_t kStitchesAt = 532;

/// A 12-bit two's complement number from the low nibble of `high` and `low`.
std::int32_t Long(std::uint8_t high, std::uint8_t low)
{
    const std::int32_t value = (high & 0x0F) << 8 | low;
    return value >= 0x800 ? value - 0x1000 : value;
}

/// A 7-bit two's complement number.
std::int32_t Short(std::uint8_t b)
{
    return b < 0x40 ? b : b - 0x80;
}

/// The kind a long-form byte's flags make of it: bit 4 a trim, else bit 5 a jump.
std::int32_t FlaggedKind(std::uint8_t b, std::int32_t kind)
{
    if (b & 0x10)
        return PecKind::Trim;
    if (b & 0x20)
        return PecKind::Jump;
    return kind;
}

/// The next byte; false, reading nothing, at the end of the data.
bool Take(CQN_BitReader& reader, std::uint8_t& byte)
{
    if (reader.GetBytePosition() >= reader.GetLength())
        return false;
    byte = reader.ReadByte();
    return true;
}

/// One coordinate starting with `first`; the long form takes the next byte
/// too, and false means the data ended before it.
bool ReadCoordinate(CQN_BitReader& reader, std::uint8_t first, std::int32_t& value, std::int32_t& kind)
{
    if (!(first & 0x80)) {
        value = Short(first);
        return true;
    }
    std::uint8_t low = 0;
    if (!Take(reader, low))
        return false;
    kind = FlaggedKind(first, kind);
    value = Long(first, low);
    return true;
}

} // namespace

bool CQN_FileBrotherPes_Block::Read(CQN_BitReader&)
{
    return true;
}

bool CQN_FileBrotherPes_CEmbOne::Read(CQN_BitReader& reader)
{
    for (int i = 0; i < 4; ++i)
        (void)reader.ReadUInt16();
    // The stitch group: sizes, a transform of six floats and counts.
    for (int i = 0; i < 4; ++i)
        (void)reader.ReadUInt16();
    for (int i = 0; i < 6; ++i)
        (void)reader.ReadFloat();
    for (int i = 0; i < 5; ++i)
        (void)reader.ReadUInt16();
    (void)reader.ReadUInt32();
    (void)reader.ReadUInt32();
    (void)reader.ReadUInt16();
    (void)reader.ReadUInt32();
    return true;
}

bool CQN_FileBrotherPes_PecCodeBlock::Read(CQN_BitReader& reader)
{
    const std::uint32_t start = reader.GetBytePosition();
    const std::vector<std::uint8_t> tag = reader.ReadBytes(3);
    if (tag != std::vector<std::uint8_t>{'L', 'A', ':'})
        return false;
    (void)reader.Seek(start + kColourCountAt);
    // The count byte holds the number of colours less one: one index byte
    // follows for every colour block, the last included.
    const std::uint8_t count = reader.ReadByte();
    colourIndices = reader.ReadBytes(count + 1u);
    // A section that ends before its stitch data holds no stitch: what lies
    // before that offset is header, never stitches.
    const bool hasStitches = reader.Seek(start + kStitchesAt);

    // Block k takes the palette colour of index byte k; an index past the
    // palette, or a block without an index byte, stays black.
    std::vector<std::uint32_t> palette;
    LoadPecPalette(palette);
    (void)pattern.Init();
    for (const std::uint8_t index : colourIndices)
        pattern.threadSet.threads.push_back({index < palette.size() ? palette[index] : 0u, {}, 0});
    EmbroideryBlockBuilder blocks(pattern, EmbroideryColourRule::Table);
    decoded = true;
    // A record cut by the end of the data is not used.
    std::uint8_t b1 = 0, b2 = 0;
    while (hasStitches && Take(reader, b1) && Take(reader, b2)) {
        if (b1 == 0xFF && b2 == 0x00)
            break;
        if (b1 == 0xFE && b2 == 0xB0) {
            std::uint8_t ignored = 0;
            if (!Take(reader, ignored))
                break;
            blocks.Terminate(PecKind::ColourChangeEnd);
            continue;
        }
        std::int32_t kind = PecKind::Stitch, x = 0, y = 0;
        std::uint8_t c = b2;
        if (b1 & 0x80) {
            kind = FlaggedKind(b1, kind);
            x = Long(b1, b2);
            if (!Take(reader, c))
                break;
        } else {
            x = Short(b1);
        }
        if (!ReadCoordinate(reader, c, y, kind))
            break;
        blocks.Add(x, y, kind);
    }
    blocks.Terminate(PecKind::LastBlockEnd);
    tooLarge = blocks.TooLarge();
    outOfRange = blocks.OutOfRange();
    return true;
}

std::string CQN_FileBrotherPes::ReadBlockName()
{
    const std::uint16_t length = reader_.ReadUInt16();
    const std::vector<std::uint8_t> name = reader_.ReadBytes(length);
    return {name.begin(), name.end()};
}

bool CQN_FileBrotherPes::Read(const CQN_FilePath& path)
{
    status = 0;
    if (!reader_.OpenFile(path, BitReaderOpen::WholeFile)) {
        status = kStatusCannotOpen;
        return false;
    }
    const std::vector<std::uint8_t> signature = reader_.ReadBytes(4);
    if (signature.size() != 4 || signature[0] != '#' || signature[1] != 'P' || signature[2] != 'E' ||
        (signature[3] != 'C' && signature[3] != 'S'))
        return false;
    const std::vector<std::uint8_t> versionBytes = reader_.ReadBytes(4);
    version.assign(versionBytes.begin(), versionBytes.end());
    if (signature[3] == 'S') {
        pecOffset = reader_.ReadUInt32();
        for (int i = 0; i < 3; ++i)
            (void)reader_.ReadUInt16();
        if (reader_.ReadUInt32() != kBlockNamesFollow) {
            bool found = false;
            for (int i = 0; i < kNameSearchTries && !found; ++i)
                found = reader_.ReadByte() == 0xFF && reader_.ReadByte() == 0xFF;
            if (!found)
                return false;
        }
        if (ReadBlockName() == "CEmbOne") {
            embOne = std::make_unique<CQN_FileBrotherPes_CEmbOne>();
            (void)embOne->Read(reader_);
        }
        if (ReadBlockName() == "CSewSeg") {
            sewSeg = std::make_unique<CQN_FileBrotherPes_CSewSeg>();
            (void)sewSeg->Read(reader_);
        }
    } else {
        pecOffset = reader_.GetBytePosition();
    }
    (void)reader_.Seek(pecOffset);
    pecCode = std::make_unique<CQN_FileBrotherPes_PecCodeBlock>();
    (void)pecCode->Read(reader_);
    reader_.CloseFile();
    if (pecCode->outOfRange) {
        status = kStatusInvalid;
        return false;
    }
    if (pecCode->tooLarge) {
        status = kStatusTooLarge;
        return false;
    }
    // A section without "LA:" reports nothing; the read itself went well.
    (void)ReportPattern();
    return true;
}

bool CQN_FileBrotherPes::ReportPattern()
{
    if (pecCode == nullptr || !pecCode->decoded)
        return false;
    ReportEmbroideryBlocks(pecCode->pattern.blocks, callbacks, PecKind::Stitch);
    return true;
}
