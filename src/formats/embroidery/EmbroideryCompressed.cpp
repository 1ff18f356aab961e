// HUS and VIP files: a header, the colours, and three compressed streams of
// one attribute byte, one x and one y displacement per stitch.
#include "formats/embroidery/EmbroideryReader.h"
#include "formats/embroidery/EmbroideryStreamDecoder.h"
#include "formats/embroidery/ThreadTables.h"

#include <algorithm>
#include <array>

namespace {

namespace Kind = EmbroideryKind;

constexpr std::uint32_t kColourList = 42;
constexpr std::uint8_t kAttrJump = 0x81;
constexpr std::uint8_t kAttrColourChange = 0x84;
constexpr std::uint8_t kAttrTrim = 0x90;

/// The start of the VIP format's colour scramble table. Only these bytes
/// are known, so only the first two colours of a VIP file can be read.
constexpr std::array<std::uint8_t, 8> kVipColourKey{0x2E, 0x82, 0xE4, 0x6F, 0x38, 0xA9, 0xDC, 0xC6};

std::int32_t KindOf(std::uint8_t attribute)
{
    switch (attribute) {
    case kAttrJump:
        return Kind::Jump;
    case kAttrColourChange:
        return Kind::ColorChange;
    case kAttrTrim:
        return Kind::Trim;
    default:
        return Kind::Stitch;
    }
}

std::uint8_t ByteAt(const std::vector<std::uint8_t>& bytes, std::size_t i)
{
    return i < bytes.size() ? bytes[i] : 0;
}

} // namespace

bool CQN_FileEmbroideryReader::ReadHus(const CQN_FilePath& path)
{
    return ReadCompressed(path, false);
}

bool CQN_FileEmbroideryReader::ReadVip(const CQN_FilePath& path)
{
    return ReadCompressed(path, true);
}

bool CQN_FileEmbroideryReader::ReadCompressed(const CQN_FilePath& path, bool vip)
{
    if (!Open(path))
        return false;
    CQN_EmbroideryThreadSet& set = pattern->threadSet;
    if (vip)
        set.ClearThreads();
    else
        LoadHusThreads(set);
    (void)reader_.Seek(4);
    const auto stitches = static_cast<std::int32_t>(reader_.ReadUInt32());
    const auto colours = static_cast<std::int32_t>(reader_.ReadUInt32());
    (void)reader_.Seek(20);
    const std::uint32_t offsets[3] = {reader_.ReadUInt32(), reader_.ReadUInt32(), reader_.ReadUInt32()};
    (void)reader_.Seek(kColourList);
    if (vip) {
        (void)reader_.Skip(4);
        const std::uint32_t known =
            std::min<std::uint32_t>(CountThatFits(colours, 4), kVipColourKey.size() / 4);
        const std::vector<std::uint8_t> scrambled = reader_.ReadBytes(known * 4);
        std::uint8_t previous = 0;
        std::vector<std::uint8_t> plain;
        for (std::size_t i = 0; i < scrambled.size(); ++i) {
            plain.push_back(static_cast<std::uint8_t>(scrambled[i] ^ kVipColourKey[i] ^ previous));
            previous = scrambled[i];
        }
        for (std::size_t k = 0; 4 * k + 2 < plain.size(); ++k) {
            const std::uint32_t red = plain[4 * k], green = plain[4 * k + 1], blue = plain[4 * k + 2];
            set.threads.push_back({red | green << 8 | blue << 16, {}, 0});
        }
    } else {
        const std::uint32_t fitting = CountThatFits(colours, 2);
        for (std::uint32_t i = 0; i < fitting; ++i) {
            const std::uint16_t n = reader_.ReadUInt16();
            set.sequence.push_back(n < kHusThreadCount ? std::optional<std::size_t>(n) : std::nullopt);
        }
    }

    // Each stream runs from its offset to the next one's, the last to the end.
    const std::uint32_t length = reader_.GetLength();
    const std::size_t wanted = static_cast<std::size_t>(std::clamp(stitches, 0, kMaxCompressedStitches));
    std::vector<std::uint8_t> streams[3];
    std::size_t decoded = 0;
    for (int s = 0; s < 3; ++s) {
        const std::uint32_t begin = offsets[s];
        const std::uint32_t end = std::min(s < 2 ? offsets[s + 1] : length, length);
        if (begin >= end) {
            reader_.CloseFile();
            return false;
        }
        streams[s] = DecompressToNewBuffer({reader_.Data() + begin, end - begin}, wanted);
        decoded = std::max(decoded, streams[s].size());
    }
    reader_.CloseFile();

    // Stitches past the end of every stream would all be empty moves.
    EmbroideryBlockBuilder blocks(*pattern,
                                  vip ? EmbroideryColourRule::Table : EmbroideryColourRule::Sequence);
    for (std::size_t i = 0; i < decoded; ++i) {
        const std::int32_t kind = KindOf(ByteAt(streams[0], i));
        if (kind == Kind::ColorChange)
            blocks.Terminate(Kind::ColorChange);
        blocks.Add(static_cast<std::int8_t>(ByteAt(streams[1], i)),
                   static_cast<std::int8_t>(ByteAt(streams[2], i)), kind);
    }
    // The streams are decoded into the pattern: their memory serves the report.
    for (std::vector<std::uint8_t>& stream : streams)
        std::vector<std::uint8_t>().swap(stream);
    return ReportWithin(blocks);
}
