#pragma once
/// Reads the project files of another design program ("MTC"): up to 100
/// pages of layers of filled shapes, whose outlines are point lists with
/// point types, each shape with an optional picture texture and dash
/// pattern. The reader answers the page count, or reads the file and
/// reports the shapes of one chosen page through the callback table.
/// Textures are handed over as the PNG bytes the file holds; attachments are
/// written into the run's temporary folder under their names. Coordinates
/// are inches.

#include "foundation/bits/BitReader.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <span>
#include <vector>

class CQN_FilePath;

/// A texture of a shape: the picture's PNG bytes and how it is tiled.
struct MtcTexture
{
    std::span<const std::uint8_t> png;
    double rotation = 0;
    double scale = 1;
    double offsetX = 0, offsetY = 0; ///< inches, already times the scale
};

/// The calls of a read; `user` comes back as the last argument of each.
struct MtcCallbacks
{
    void* user = nullptr;
    /// Flags: 1 hidden.
    void (*OnBeginGroup)(const CQN_WideString* name, std::uint32_t flags, void* user) = nullptr;
    void (*OnEndGroup)(void* user) = nullptr;
    void (*OnBeginShape)(const CQN_WideString& name, void* user) = nullptr;
    void (*OnEndPath)(bool closed, void* user) = nullptr;
    void (*OnSetSize)(double width, double height, void* user) = nullptr;
    void (*OnSetPosition)(double x, double y, void* user) = nullptr;
    void (*OnSetRotation)(double angle, void* user) = nullptr;
    void (*OnMoveTo)(double x, double y, void* user) = nullptr;
    void (*OnLineTo)(double x, double y, void* user) = nullptr;
    void (*OnCurveTo)(double x1, double y1, double x2, double y2, double x3, double y3, void* user) = nullptr;
    void (*OnFill)(std::uint32_t first, std::uint32_t colour, void* user) = nullptr;
    void (*OnDash)(const double* lengths, int count, void* user) = nullptr;
    void (*OnTexture)(const MtcTexture& texture, void* user) = nullptr;
    /// Asked before each shape; true ends the read, which then fails.
    bool (*IsCancelled)(void* user) = nullptr;
};

/// Group flags of `OnBeginGroup`.
inline constexpr std::uint32_t kMtcGroupHidden = 1;

class CQN_FileMtc
{
public:
    static constexpr std::int32_t kStatusCannotOpen = 2;
    static constexpr std::uint32_t kMaxPages = 100;

    /// Reads the file and reports the chosen page (counted from 0); false
    /// only when the file cannot be opened or the read is cancelled. A file without the signature,
    /// or a page past its last, reports nothing.
    [[nodiscard]] bool ReadPage(const CQN_FilePath& path, std::uint32_t chosenPage);
    /// The page count (0 to 100) from the header at the reader's start; 0
    /// without the signature or above 100 pages.
    [[nodiscard]] std::uint32_t ReadHeader();
    void ReadPageContent();
    void ReadObjectV1();
    void ReadObjectV2();
    void ReadLayer();
    void ReadShape();

    MtcCallbacks callbacks;
    std::uint32_t currentPage = 0;
    std::uint32_t chosenPage = 0;
    std::uint8_t version = 0;
    CQN_BitReaderLittleEndian reader;
    std::int32_t status = 0;

private:
    [[nodiscard]] bool OnChosenPage() const { return currentPage == chosenPage; }
    /// True once the cancel check has answered true.
    [[nodiscard]] bool Cancelled();
    bool cancelled_ = false;
    /// The count, cut to what the bytes left can hold at `size` bytes each.
    [[nodiscard]] std::uint32_t Fitting(std::uint32_t count, std::uint32_t size) const;
    CQN_WideString LongText();
    CQN_WideString ShortText();
    CQN_WideString Units(std::uint32_t count);
    void SkipBytes(std::uint32_t count);
    void SkipFontBlock();
    void WriteAttachments();
};
