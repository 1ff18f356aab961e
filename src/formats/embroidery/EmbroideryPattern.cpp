#include "formats/embroidery/EmbroideryPattern.h"

#include "formats/ObjectImporter.h"

#include <limits>

namespace {

/// Inches per tenth of a millimetre.
constexpr double kInchesPerStep = 1.0 / 254.0;
/// What a block costs once imported: its shape, with the path list and
/// style an empty design object carries (measured at about 2.4 KB).
constexpr std::size_t kBytesPerBlock = 2560;
/// What a record costs: itself here and its path node in the import.
constexpr std::size_t kBytesPerRecord = sizeof(CQN_EmbroideryStitch) + 64;

CQN_Color ColourOf(std::uint32_t colorRef)
{
    CQN_Color colour;
    colour.SetFromColorRef(colorRef);
    return colour;
}

} // namespace

bool CQN_FileEmbroideryPattern::Init()
{
    blocks.clear();
    threadSet = {};
    return true;
}

void EmbroideryBlockBuilder::OpenBlock()
{
    CQN_EmbroideryBlock block;
    const CQN_EmbroideryThreadSet& set = pattern_.threadSet;
    const std::size_t k = blockNumber_;
    std::optional<std::size_t> thread;
    switch (rule_) {
    case EmbroideryColourRule::Sequence:
        if (k < set.sequence.size())
            thread = set.sequence[k];
        break;
    case EmbroideryColourRule::Table:
        thread = k;
        break;
    case EmbroideryColourRule::Index: {
        const std::uint32_t i = k < set.indices.size() ? set.indices[k] : 0;
        if (i >= 1)
            thread = i - 1;
        break;
    }
    case EmbroideryColourRule::None:
        break;
    }
    if (thread && *thread < set.threads.size())
        block.colour = ColourOf(set.threads[*thread].colour);
    block.startX = x_;
    block.startY = y_;
    block.records.reserve(expected_);
    expected_ = 0;
    pattern_.blocks.push_back(std::move(block));
    open_ = true;
    ++blockNumber_;
}

void EmbroideryBlockBuilder::Add(std::int32_t dx, std::int32_t dy, std::int32_t kind)
{
    cost_ += kBytesPerRecord + (open_ ? 0 : kBytesPerBlock);
    if (cost_ > kImportBudgetBytes)
        tooLarge_ = true;
    // A position past what a record holds is no design a machine can sew.
    const std::int64_t x = std::int64_t{x_} + dx, y = std::int64_t{y_} + dy;
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    if (x < lo || x > hi || y < lo || y > hi)
        outOfRange_ = true;
    if (tooLarge_ || outOfRange_)
        return;
    if (!open_)
        OpenBlock();
    const CQN_EmbroideryStitch record{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), kind};
    x_ = record.toX;
    y_ = record.toY;
    pattern_.blocks.back().records.push_back(record);
}

void EmbroideryBlockBuilder::Terminate(std::int32_t kind)
{
    if (!open_ || tooLarge_ || outOfRange_)
        return;
    pattern_.blocks.back().records.push_back({0, 0, kind});
    open_ = false;
}

void ReportEmbroideryBlocks(std::span<CQN_EmbroideryBlock> blocks, const CQN_EmbroideryCallbacks& c,
                            std::int32_t stitchKind)
{
    void* context = c.context;
    // Asked once per batch of records, so that the check costs nothing next to the stitches.
    constexpr std::size_t kRecordsPerCancelCheck = 4096;
    const auto cancelled = [&c, context] { return c.IsCancelled != nullptr && c.IsCancelled(context); };
    for (CQN_EmbroideryBlock& block : blocks) {
        const std::vector<CQN_EmbroideryStitch>& records = block.records;
        if (records.size() < 2)
            continue;
        if (cancelled())
            return;
        if (c.BeginBlock)
            c.BeginBlock(context);
        if (c.SetColor)
            c.SetColor(block.colour.ToColorRef(), context);
        if (c.Jump)
            c.Jump(block.startX * kInchesPerStep, block.startY * kInchesPerStep, context);
        // The first record is sewn from the block's start like every other.
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i % kRecordsPerCancelCheck == kRecordsPerCancelCheck - 1 && cancelled())
                return;
            const CQN_EmbroideryStitch& r = records[i];
            const auto report = r.kind == stitchKind ? c.Stitch : c.Jump;
            if (report)
                report(r.toX * kInchesPerStep, r.toY * kInchesPerStep, context);
        }
        if (c.EndBlock)
            c.EndBlock(context);
    }
}
