#pragma once
/// A font as the program names it: an installed system font described by a
/// system font description, a font file on disk (TrueType, OpenType or a
/// single-line font ".opf"), or one of the program's own font packages.
/// Records are copied often; a copy always goes through CopyFrom or
/// CopyFromWithSize, never the C++ copy. Copies of a glyph share one record
/// where CopyFrom would give the same record again (CopiesAsItself).
///
/// Two scalings live side by side and are kept apart on purpose:
/// - system fonts are measured like screen text: their size is a character
///   height in logical pixels at 96 per inch (`SystemFontSpec::height`,
///   negative for an em height), and their line metrics are the rounded
///   screen ascent, descent and external leading;
/// - font files and packages are measured in font units scaled by their point
///   size over the face's line height (see GetLineMetrics).
///
/// Font files and packages are opened through the process-wide FontCache.
/// Installed fonts are found through fontconfig and never enter that cache.
/// Used on the interface thread only.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"
#include "model/font/FreeTypeFace.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class FontCacheItem;
class FontCharSet;
class FontPreview;

/// Where a font record's font comes from. Stored in project files.
enum class FontSourceKind : std::int32_t { None = 0, System = 1, File = 2, Package = 3 };

/// Weights of a system font description.
inline constexpr std::int32_t kFontWeightNormal = 400;
inline constexpr std::int32_t kFontWeightBold = 700;
/// Longest face name a system font description holds.
inline constexpr std::size_t kMaxSystemFaceNameLength = 31;

/// The description of an installed font: what the system's font matching
/// needs to find it, and its size.
struct SystemFontSpec
{
    /// Logical pixels at 96 per inch: negative gives the em height, positive
    /// the cell height (ascent plus descent), 0 the default size.
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t weight = 0;  ///< 0 normal, else 100..900
    bool italic = false;
    std::uint8_t charSet = 0;
    std::uint8_t pitchAndFamily = 0;
    CQN_WideString faceName;  ///< at most kMaxSystemFaceNameLength characters

    friend bool operator==(const SystemFontSpec&, const SystemFontSpec&) = default;
};

/// The resolution that sizes of system fonts are measured against. The
/// program measures at 96 per inch; tests pass others.
struct FontMeasureContext
{
    int dpiX = 96;
    int dpiY = 96;
};

/// The font bytes and texts that a font package yields.
struct FontPackageContents
{
    std::vector<unsigned char> bytes;  ///< the font file inside the package
    std::int32_t packageId = 0;
    CQN_WideString faceName;
    CQN_WideString text1;
    CQN_WideString text2;
};

/// Reads the program's font packages. The design-package code implements it;
/// the font code only hands it on. Without one, package fonts cannot open.
class FontPackageReader
{
public:
    virtual ~FontPackageReader() = default;
    /// Fills contents from the package at path; with withBytes the font bytes
    /// too. False when the package cannot be read.
    virtual bool ReadFontPackage(const CQN_FilePath& path, bool withBytes, FontPackageContents& contents) = 0;
    /// The package's preview picture (PNG or JPEG bytes) from its header
    /// part; false when it has none or the package cannot be read.
    virtual bool ReadFontPackagePreview(const CQN_FilePath& /*path*/, std::vector<unsigned char>& /*picture*/)
    {
        return false;
    }
};

/// Line metrics answered by GetLineMetrics (units: see there).
struct FontLineMetrics
{
    double ascent = 96;
    double descent = 0;
    double leading = 0;
};

class FontRecord
{
public:
    FontRecord();
    ~FontRecord();
    FontRecord(const FontRecord&) = delete;
    FontRecord& operator=(const FontRecord&) = delete;

    // --- becoming a font ----------------------------------------------------
    bool SetLogFont(const SystemFontSpec& spec);
    bool SetFaceName(const CQN_WideString& name);
    /// The program's stock system font, named "Arial".
    void CreateSystemFont();
    [[nodiscard]] bool LoadFromFile(const CQN_FilePath& path);
    [[nodiscard]] bool SetDigitalFontFile(const CQN_FilePath& packagePath);
    /// Becomes the font of a package as the package describes it.
    bool SetPackageFont(const CQN_FilePath& packagePath, const FontPackageContents& contents);
    void CopyFrom(const FontRecord& other);
    bool CopyFromWithSize(const FontRecord& other, std::int32_t size);
    /// True when CopyFrom into a new record would give a record equal to
    /// this one, field for field, and touch nothing else on the way: a font
    /// file the cache holds open, at the size and factors CopyFrom sets, with
    /// no preview or character set of its own. Such a record may stand for
    /// its copies.
    [[nodiscard]] bool CopiesAsItself() const;

    // --- previews -----------------------------------------------------------
    /// Deletes the preview and forgets the font: file path cleared, source
    /// kind None, no longer a user of a cache item. Every way of becoming
    /// another font starts with it.
    bool ReleasePreview();
    /// Makes the preview once (FontPreview::Build with this record).
    bool CreatePreview(FontPackageReader* reader, bool useFontRanges);
    /// Deletes the preview only; the font stays.
    bool DeletePreview();
    [[nodiscard]] FontPreview* GetPreview() const { return preview_.get(); }

    // --- comparing ------------------------------------------------------------
    [[nodiscard]] bool IsSameFont(const FontRecord& other) const;
    /// Nonzero when the fonts differ (1 for different source kinds).
    [[nodiscard]] int CompareFont(const FontRecord& other) const;

    // --- sizes and metrics ------------------------------------------------------
    /// Sets the record's x and y factors (96 / dpi) and answers the context.
    FontMeasureContext CreateMeasureDC(const FontMeasureContext& screen = {});
    [[nodiscard]] std::int32_t GetPointSize(const FontMeasureContext& screen = {}) const;
    bool ResetSize(const FontMeasureContext& screen = {});
    bool ApplyBoldItalic();
    /// System fonts: screen metrics in logical pixels at 96 per inch. Font
    /// files and packages: font units times point size / face height, the
    /// descent negative. False (and 96, 0, 0) when a file font has no open
    /// cache item; this never opens one.
    bool GetLineMetrics(FontPackageReader* reader, FontLineMetrics& metrics);
    /// The FreeType face of a font file or package, opened through the cache;
    /// null for system fonts. Valid while the cache keeps the item.
    FontFaceHandle GetFreeTypeFace(FontPackageReader* reader);

    // --- fields ---------------------------------------------------------------
    [[nodiscard]] FontSourceKind GetSourceKind() const { return sourceKind_; }
    /// Only the kind changes: a project file names the kind of a font that
    /// may not be installed.
    void SetSourceKind(FontSourceKind kind) { sourceKind_ = kind; }
    [[nodiscard]] bool IsFileFont() const
    {
        return sourceKind_ == FontSourceKind::File || sourceKind_ == FontSourceKind::Package;
    }
    [[nodiscard]] const CQN_WideString& GetFaceName() const { return faceName_; }
    /// A project file may name a font this computer lacks: the record then
    /// draws with a stand-in and remembers the kind and face the file gave,
    /// so that the next save names them again. Copies keep them; becoming
    /// another font forgets them.
    void SetStoredFace(FontSourceKind kind, const CQN_WideString& name)
    {
        storedSourceKind_ = kind;
        storedFaceName_ = name;
    }
    /// The kind and face a project file names: the remembered ones, else the
    /// record's own.
    [[nodiscard]] FontSourceKind GetStoredSourceKind() const
    {
        return storedFaceName_.IsEmpty() ? sourceKind_ : storedSourceKind_;
    }
    [[nodiscard]] const CQN_WideString& GetStoredFaceName() const
    {
        return storedFaceName_.IsEmpty() ? faceName_ : storedFaceName_;
    }
    [[nodiscard]] const CQN_WideString& GetPostScriptName() const { return postScriptName_; }
    void SetPostScriptName(const CQN_WideString& name) { postScriptName_ = name; }
    [[nodiscard]] const SystemFontSpec& GetLogFont() const { return logFont_; }
    [[nodiscard]] const CQN_FilePath& GetFilePath() const { return filePath_; }
    [[nodiscard]] std::int32_t GetPointSizeField() const { return pointSize_; }
    [[nodiscard]] bool IsSingleLine() const { return singleLine_; }
    [[nodiscard]] bool IsBold() const { return bold_; }
    [[nodiscard]] bool IsItalic() const { return italic_; }
    void SetBold(bool bold) { bold_ = bold; }
    void SetItalic(bool italic) { italic_ = italic; }
    [[nodiscard]] std::int32_t GetPackageId() const { return packageId_; }
    void SetPackageId(std::int32_t id) { packageId_ = id; }
    [[nodiscard]] const CQN_WideString& GetPackageText1() const { return packageText1_; }
    [[nodiscard]] const CQN_WideString& GetPackageText2() const { return packageText2_; }
    void SetPackageTexts(const CQN_WideString& a, const CQN_WideString& b)
    {
        packageText1_ = a;
        packageText2_ = b;
    }
    [[nodiscard]] double GetUnitsPerEm() const { return unitsPerEm_; }
    [[nodiscard]] double GetXFactor() const { return xFactor_; }
    [[nodiscard]] double GetYFactor() const { return yFactor_; }
    /// Glyph index to character, for faces whose charmap does not say which
    /// glyph a character is (an embedded PDF font draws its codes through
    /// the document's encoding). Copies share one immutable map.
    [[nodiscard]] const std::map<std::int32_t, std::int32_t>& GetGlyphIndexMap() const;
    void SetGlyphIndexMap(std::map<std::int32_t, std::int32_t> map);
    /// The lowest glyph index the map gives the character; 0 when none.
    [[nodiscard]] unsigned MappedGlyphIndex(char16_t character) const;
    [[nodiscard]] FontCharSet* GetCharSet() const { return charSet_.get(); }
    FontCharSet& EnsureCharSet();
    [[nodiscard]] FontCacheItem* GetCacheItem() const { return cacheItem_; }

private:
    friend class FontCacheItem;
    void CopyKindDependentPart(const FontRecord& other);
    /// Becomes the font file of another record while the cache holds it
    /// open: what loading the file gives, taken from the open item without
    /// a load, so the cache's order stays as it is. False, and nothing
    /// changed, when the file is not open.
    bool CopyOpenFile(const FontRecord& other);
    /// Takes the face name and metrics the open item describes.
    void TakeFaceOf(const FontCacheItem& item);

    struct GlyphIndexTable;
    std::shared_ptr<const GlyphIndexTable> glyphIndexMap_;
    std::unique_ptr<FontCharSet> charSet_;
    std::int32_t pointSize_ = 96;
    SystemFontSpec logFont_;
    double xFactor_ = 1.0;
    double yFactor_ = 1.0;
    CQN_WideString faceName_;
    CQN_WideString storedFaceName_;
    FontSourceKind storedSourceKind_ = FontSourceKind::None;
    CQN_WideString postScriptName_;
    double unitsPerEm_ = 96.0;
    double ascender_ = 0;
    double descender_ = 0;
    double height_ = 0;
    FontCacheItem* cacheItem_ = nullptr;  // not owned; the cache owns its items
    CQN_FilePath filePath_;
    FontSourceKind sourceKind_ = FontSourceKind::None;
    std::int32_t packageId_ = 0;
    CQN_WideString packageText1_;
    CQN_WideString packageText2_;
    bool bold_ = false;
    bool italic_ = false;
    bool singleLine_ = false;
    std::unique_ptr<FontPreview> preview_;
    bool countsFreeType_ = false;
};

/// MulDiv as the size arithmetic uses it: a * b / c rounded half away from zero.
[[nodiscard]] std::int32_t MulDivRound(std::int32_t a, std::int32_t b, std::int32_t c);
