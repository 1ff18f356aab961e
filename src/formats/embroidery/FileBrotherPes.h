#pragma once
/// Reads Brother embroidery files: PES files (a PES header, then a PEC
/// section) and bare PEC files. Stitches and colours come from the PEC
/// section alone: its colour index bytes pick colours of the PEC palette and
/// its stitch data is a stream of 7-bit and 12-bit displacements, y already
/// pointing down. The pattern is reported through the same callbacks as the
/// other stitch files. A reader serves one read.

#include "formats/embroidery/EmbroideryPattern.h"
#include "foundation/bits/BitReader.h"

#include <memory>
#include <string>

class CQN_FilePath;

/// Record kinds of PEC stitch data.
namespace PecKind {
inline constexpr std::int32_t Jump = 4;
inline constexpr std::int32_t Trim = 5;
inline constexpr std::int32_t ColourChangeEnd = 6; ///< terminator of a block closed by a colour change
inline constexpr std::int32_t LastBlockEnd = 7;    ///< terminator of the last block
inline constexpr std::int32_t Stitch = 8;
} // namespace PecKind

/// A block of the file that is announced by name.
class CQN_FileBrotherPes_Block
{
public:
    virtual ~CQN_FileBrotherPes_Block() = default;
    /// Reads the block at the reader's position; the base reads nothing.
    virtual bool Read(CQN_BitReader& reader);
};

/// The segment block: recognised by name, nothing of it is read.
class CQN_FileBrotherPes_CSewSeg : public CQN_FileBrotherPes_Block
{
};

/// The block before the segments; its values are read past, not used.
class CQN_FileBrotherPes_CEmbOne : public CQN_FileBrotherPes_Block
{
public:
    bool Read(CQN_BitReader& reader) override;
};

/// The PEC section: colour index bytes and the blocks they colour.
class CQN_FileBrotherPes_PecCodeBlock : public CQN_FileBrotherPes_Block
{
public:
    /// False, with no blocks, when the section does not start with "LA:".
    bool Read(CQN_BitReader& reader) override;

    std::vector<std::uint8_t> colourIndices;
    CQN_FileEmbroideryPattern pattern;
    bool decoded = false;
    bool tooLarge = false;   ///< the pattern would pass the import's budget
    bool outOfRange = false; ///< a position would leave the coordinate range
};

class CQN_FileBrotherPes
{
public:
    static constexpr std::int32_t kStatusCannotOpen = 2;
    /// The pattern would pass the import's memory budget: nothing is reported.
    static constexpr std::int32_t kStatusTooLarge = 3;
    /// The needle would leave the coordinate range: the file is no design.
    static constexpr std::int32_t kStatusInvalid = 4;

    /// False when the file cannot be opened (status 2), its signature is not
    /// "#PES" or "#PEC", a PES file's block names cannot be found, or its
    /// pattern would pass the budget (status 3) or the coordinate range
    /// (status 4).
    [[nodiscard]] bool Read(const CQN_FilePath& path);
    /// Reports the decoded blocks; false when the PEC section held none.
    bool ReportPattern();

    CQN_EmbroideryCallbacks callbacks;
    std::string version;
    std::uint32_t pecOffset = 0;
    std::unique_ptr<CQN_FileBrotherPes_CEmbOne> embOne;
    std::unique_ptr<CQN_FileBrotherPes_CSewSeg> sewSeg;
    std::unique_ptr<CQN_FileBrotherPes_PecCodeBlock> pecCode;
    std::int32_t status = 0;

private:
    std::string ReadBlockName();

    CQN_BitReaderLittleEndian reader_;
};
