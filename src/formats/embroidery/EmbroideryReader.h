#pragma once
/// Reads the stitch files of the DST, EXP, HUS, JEF, SEW, VIP and XXX
/// formats into a stitch pattern and reports it through the caller's
/// callbacks once the whole file is decoded. No format carries a signature
/// that is tested: any file decodes as the format asked for. A reader serves
/// one read; the pattern lives until the reader goes.

#include "formats/embroidery/EmbroideryPattern.h"
#include "foundation/bits/BitReader.h"

#include <algorithm>
#include <memory>
#include <string_view>

class CQN_FilePath;

/// Stitches a compressed HUS or VIP stream may decode to at most; a larger
/// stated count is cut to it, so a small file cannot claim gigabytes.
inline constexpr std::int32_t kMaxCompressedStitches = 4'000'000;

class CQN_FileEmbroideryReader
{
public:
    static constexpr std::int32_t kStatusCannotOpen = 2;
    /// The pattern would pass the import's memory budget: nothing is reported.
    static constexpr std::int32_t kStatusTooLarge = 3;
    /// The needle would leave the coordinate range: the file is no design.
    static constexpr std::int32_t kStatusInvalid = 4;

    /// Each answers false only when the file cannot be opened (status 2), when
    /// its pattern would pass the import's budget (status 3) or leave the
    /// coordinate range (status 4) or, for HUS and VIP, when a compressed
    /// stream holds no byte.
    [[nodiscard]] bool ReadDst(const CQN_FilePath& path);
    [[nodiscard]] bool ReadExp(const CQN_FilePath& path);
    [[nodiscard]] bool ReadHus(const CQN_FilePath& path);
    [[nodiscard]] bool ReadJef(const CQN_FilePath& path);
    [[nodiscard]] bool ReadSew(const CQN_FilePath& path);
    [[nodiscard]] bool ReadVip(const CQN_FilePath& path);
    [[nodiscard]] bool ReadXxx(const CQN_FilePath& path);

    /// Reports the pattern block by block; false when there is none.
    bool ReportPattern();
    /// A "TC" field of the DST header adds its hexadecimal colour as a thread.
    void ParseDstHeaderField(std::string_view key, std::string_view value);

    CQN_EmbroideryCallbacks callbacks;
    std::unique_ptr<CQN_FileEmbroideryPattern> pattern;
    std::int32_t status = 0;

private:
    bool Open(const CQN_FilePath& path);
    /// Reports the pattern the builder made, or refuses it as too large.
    bool ReportWithin(const EmbroideryBlockBuilder& blocks);
    bool ReadCompressed(const CQN_FilePath& path, bool vip);
    /// The count, cut to what the bytes left can hold at `size` bytes each.
    [[nodiscard]] std::uint32_t CountThatFits(std::int64_t count, std::uint32_t size) const;
    /// True when `count` more bytes are there to read.
    [[nodiscard]] bool Remains(std::uint32_t count) const
    {
        return reader_.GetLength() - std::min(reader_.GetLength(), reader_.GetBytePosition()) >= count;
    }
    /// The next two bytes; false, reading nothing, when the data ends before
    /// both are there: a record cut by the end of the file is not used.
    [[nodiscard]] bool ReadPair(std::uint8_t& first, std::uint8_t& second);

    CQN_BitReaderLittleEndian reader_;
};
