#pragma once
/// Turns an embroidery stitch file into a layer named after the file: one
/// shape per colour block, stroked in the block's thread colour, whose
/// subpaths are the runs of stitches between jumps. A run starts where the
/// needle stands after the jump (or at the block's start) and follows every
/// stitch from there. Trims, colour changes and terminators reach the
/// importer as jumps too, so they end a run.
/// Stitch types, trims and densities are not kept. The formats differ only
/// in their reader and in whether y is mirrored (PES and PEC already point
/// down): they are rows of `kEmbroideryFormats`.

#include "formats/ObjectImporter.h"

#include <span>
#include <string_view>

struct CQN_EmbroideryCallbacks;
class CQN_VeskObject;

/// One embroidery format: its registry key, its reader and whether the
/// layer is mirrored vertically after reading. The reader answers false when
/// the file cannot be read, and sets `tooLarge` when its pattern would pass
/// the import's memory budget.
struct EmbroideryFormat
{
    const char* key;
    bool (*read)(const CQN_FilePath& path, const CQN_EmbroideryCallbacks& callbacks, bool& tooLarge);
    bool mirrorY;
};

/// DST, EXP, HUS, JEF, PES (also PEC files), SEW, VIP and XXX.
[[nodiscard]] std::span<const EmbroideryFormat> EmbroideryFormats();
/// The row of a key ("dst"), or null.
[[nodiscard]] const EmbroideryFormat* FindEmbroideryFormat(std::string_view key);

class CQN_VeskObjectImporterEmbroidery : public CQN_VeskObjectImporter
{
public:
    explicit CQN_VeskObjectImporterEmbroidery(const EmbroideryFormat& format) : format_(format) {}

    /// The layer, or null when the reader fails or the file sews nothing; a
    /// pattern past the import's budget leaves the status `kImportTooLarge`.
    /// A block of jumps only gives no shape. Flags are not used.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Import(const CQN_FilePath& path, uint32_t flags) override;

    // What the reader reports, positions in inches.
    void OnBeginBlock();
    void OnEndBlock();
    void OnColor(std::uint32_t colour);
    void OnJump(double x, double y);
    void OnStitch(double x, double y);

private:
    void FinishRun();

    const EmbroideryFormat& format_;
    CQN_VeskObject* folder_ = nullptr;
    /// The current block's shape, made at its first stitch: a block of
    /// jumps only never costs one.
    CQN_VeskObject* shape_ = nullptr;
    bool inBlock_ = false;
    std::uint32_t blockColour_ = 0; ///< the current block's thread, a colour reference
    bool blockColoured_ = false;
    int points_ = 0;               ///< stitches since the last jump or block start
    double jumpX_ = 0, jumpY_ = 0; ///< where the last jump left the needle, inches
};
