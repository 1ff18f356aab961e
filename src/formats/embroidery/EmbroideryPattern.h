#pragma once
/// The stitch pattern that every embroidery reader decodes a file into:
/// colour blocks of stitch records in tenths of a millimetre with their
/// thread colours, and the callback table through which a reader reports the
/// pattern to its importer in inches. Positions are absolute, the running
/// sum of every displacement decoded so far, starting at (0, 0).

#include "foundation/color/Color.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

/// One stitch record: the needle position after it (0.1 mm) and what the
/// record is (`EmbroideryKind`, or the PEC kinds of the PES reader). The
/// position before it is the record before's, or the block's start: a file
/// of a million stitches keeps no second copy of every position.
struct CQN_EmbroideryStitch
{
    std::int32_t toX = 0, toY = 0;
    std::int32_t kind = 0;
};

/// Record kinds of the DST, EXP, HUS, JEF, SEW, VIP and XXX reader.
namespace EmbroideryKind {
inline constexpr std::int32_t Jump = 0; ///< also the terminator that an EXP jump leaves
inline constexpr std::int32_t DstJump = 1;
inline constexpr std::int32_t ColorChange = 2; ///< a block's first record, and the terminator before it
inline constexpr std::int32_t Trim = 3;
inline constexpr std::int32_t Stitch = 4;
} // namespace EmbroideryKind

/// One colour block: its thread colour and the records sewn in it.
struct CQN_EmbroideryBlock
{
    CQN_Color colour;                    ///< black until the format's colour rule gives another
    std::int32_t startX = 0, startY = 0; ///< the needle before the first record
    std::vector<CQN_EmbroideryStitch> records;
};

/// One thread: colour 0x00BBGGRR, name and catalogue number (empty and 0 for
/// colours read from a file).
struct CQN_EmbroideryThread
{
    std::uint32_t colour = 0;
    CQN_WideString name;
    std::uint32_t code = 0;
};

/// The colours of one pattern.
class CQN_EmbroideryThreadSet
{
public:
    /// Empties the thread table.
    void ClearThreads() { threads.clear(); }

    /// Per colour block, a position in the thread table or none (HUS, SEW).
    std::vector<std::optional<std::size_t>> sequence;
    /// A built-in table or the colours stored in the file.
    std::vector<CQN_EmbroideryThread> threads;
    /// Per colour block, a JEF thread number (counted from 1; 0 is none).
    std::vector<std::uint32_t> indices;
};

class CQN_FileEmbroideryPattern
{
public:
    /// An empty block list and an empty thread set.
    bool Init();

    std::vector<CQN_EmbroideryBlock> blocks;
    CQN_EmbroideryThreadSet threadSet;
};

/// Filled by the caller before a read; `context` comes back as the last
/// argument of every call. Positions are inches, y as the file has it.
struct CQN_EmbroideryCallbacks
{
    void* context = nullptr;
    void (*BeginBlock)(void* context) = nullptr;
    void (*EndBlock)(void* context) = nullptr;
    void (*SetColor)(std::uint32_t colour, void* context) = nullptr;
    void (*Jump)(double x, double y, void* context) = nullptr;
    void (*Stitch)(double x, double y, void* context) = nullptr;
    /// Asked before each block and each batch of records; true ends the
    /// report, and the import with it.
    bool (*IsCancelled)(void* context) = nullptr;
};

/// Which thread colours a block takes (block number k, counted from 0).
enum class EmbroideryColourRule {
    None,     ///< every block black
    Sequence, ///< the k-th entry of the colour sequence
    Table,    ///< the k-th thread of the thread table
    Index,    ///< thread i - 1 for the k-th JEF number i
};

/// Builds blocks and records as every reader does: a record opens a black
/// block, coloured by the rule, when none is current; a colour change ends
/// the current block with a terminator record.
class EmbroideryBlockBuilder
{
public:
    EmbroideryBlockBuilder(CQN_FileEmbroideryPattern& pattern, EmbroideryColourRule rule)
        : pattern_(pattern), rule_(rule)
    {
    }

    /// A record moving from the position by (dx, dy), in the current block.
    void Add(std::int32_t dx, std::int32_t dy, std::int32_t kind);
    /// A terminator record (coordinates 0) on the current block, which then
    /// ends; nothing when no block is current.
    void Terminate(std::int32_t kind);
    [[nodiscard]] bool HasBlock() const { return open_; }
    /// The blocks and records so far, built into design objects, would pass
    /// the import's memory budget: nothing more is added, and the read is
    /// refused as too large.
    [[nodiscard]] bool TooLarge() const { return tooLarge_; }
    /// A record's position would leave the 32-bit range, which no design a
    /// machine sews reaches: nothing more is added, and the read is refused
    /// as an invalid file.
    [[nodiscard]] bool OutOfRange() const { return outOfRange_; }
    /// Room for this many records in the next block opened: a file that
    /// knows its stitch count fills its blocks without growing them.
    void ExpectRecords(std::size_t count) { expected_ = count; }

private:
    void OpenBlock();

    CQN_FileEmbroideryPattern& pattern_;
    EmbroideryColourRule rule_;
    bool open_ = false; ///< the last block of the pattern is current
    std::size_t expected_ = 0;
    std::int32_t x_ = 0, y_ = 0;
    std::size_t blockNumber_ = 0;
    std::size_t cost_ = 0; ///< bytes that the import will take, estimated
    bool tooLarge_ = false;
    bool outOfRange_ = false;
};

/// Reports blocks through the callbacks. A block of fewer than two records
/// is skipped; the first record's from point is a jump; then every record,
/// the first among them, is a stitch when its kind is `stitchKind` and a
/// jump otherwise. Each record is reported once: the last stitch is not
/// repeated, so a run ends in one node. The report ends early when the
/// cancel check asks.
void ReportEmbroideryBlocks(std::span<CQN_EmbroideryBlock> blocks, const CQN_EmbroideryCallbacks& callbacks,
                            std::int32_t stitchKind);
