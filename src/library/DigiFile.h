#pragma once
/// The program's content packages: a design, font, pattern or mat template
/// in one file whose contents are sealed with the package key, with a clear
/// header (title, artist, category, description, keywords) and a clear
/// preview picture that the library shows without opening the contents.
/// Bundles hold several packages of one kind. The layout is described in
/// docs/content-packages.md; packages made by other programs cannot be read.
///
/// A package object is filled by `ReadFile` and owned by whoever made it
/// (usually a library entry). Reading with `DigiReadMode::TagTable` or
/// `FontScan` reads the header only and remembers where the preview and the
/// contents lie; `Contents` also opens the contents, which needs the key of a
/// `CQN_VeskContentContext`. Every count and length read from a file is
/// checked against the file before it is used.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class CQN_VeskObject;
struct CQN_VeskContentContext;

/// How much `ReadFile` reads; all read the tag table.
enum class DigiReadMode : std::uint32_t {
    FontScan = 1,  ///< a font folder scan: header only
    TagTable = 3,  ///< a library listing: header only
    Contents = 20, ///< also opens the sealed contents (font cache, placing a design)
};

/// The kind byte of a package.
enum class DigiKind : std::uint8_t {
    Design = 1,
    Font = 2,
    Pattern = 3,
    MatTemplate = 4,
    MonogramFrame = 6,
    MonogramText = 7,
};

/// Tag type codes.
enum class DigiTagType : std::uint16_t {
    Header = 1,
    Preview = 2,
    Contents = 3,
    MonogramFrameContents = 12,
    MonogramTextContents = 13,
};

/// Bits of a package's flags word.
namespace DigiFlags {
inline constexpr std::uint32_t UseZ2 = 0x40;   ///< the design takes the id in its `z2` list
inline constexpr std::uint32_t Premium = 0x80; ///< kept by the library entry as its package flag
} // namespace DigiFlags

/// The limits a file must keep.
inline constexpr std::uint32_t kDigiMaxTags = 32;
inline constexpr std::uint32_t kDigiMaxKeywords = 256;
inline constexpr std::uint32_t kDigiMaxHeaderBytes = 1u << 20;
inline constexpr std::uint32_t kDigiMaxBundleItems = 4096;
/// The packages of one bundle together; each byte of the file belongs to one
/// package at most, so this also bounds what a read of the bundle reads.
inline constexpr std::uint64_t kDigiMaxBundleBytes = 256u << 20;
inline constexpr std::size_t kDigiFixedHeaderBytes = 28;

class CQN_VeskDigiFile_Tag
{
public:
    virtual ~CQN_VeskDigiFile_Tag() = default;
    [[nodiscard]] virtual DigiTagType GetType() const = 0;
};

/// The clear header: the title and three further texts, and the keywords.
class CQN_VeskDigiFile_TagHeader : public CQN_VeskDigiFile_Tag
{
public:
    [[nodiscard]] DigiTagType GetType() const override { return DigiTagType::Header; }
    CQN_WideString title;
    CQN_WideString artist;   ///< for fonts: the first package text
    CQN_WideString category; ///< for fonts: the second package text
    CQN_WideString description;
    std::vector<CQN_WideString> keywords;
};

/// Where the clear preview picture (PNG or JPEG) lies in the file.
class CQN_VeskDigiFile_TagPreview : public CQN_VeskDigiFile_Tag
{
public:
    [[nodiscard]] DigiTagType GetType() const override { return DigiTagType::Preview; }
    std::uint64_t offset = 0; ///< from the start of the package
    std::uint32_t length = 0;
};

class CQN_VeskDigiFile;

/// The sealed contents: where they lie, and once opened their bytes (an SVG
/// document for designs and mat templates, the font file for fonts, a PNG
/// picture for patterns) and the design made of them.
class CQN_VeskDigiFile_TagContents : public CQN_VeskDigiFile_Tag
{
public:
    explicit CQN_VeskDigiFile_TagContents(DigiTagType type = DigiTagType::Contents) : type_(type) {}
    ~CQN_VeskDigiFile_TagContents() override;
    [[nodiscard]] DigiTagType GetType() const override { return type_; }

    std::uint64_t offset = 0; ///< of the sealed bytes, from the start of the package
    std::uint32_t length = 0;
    std::vector<std::uint8_t> plain; ///< filled by a read in Contents mode

    /// Hands over the design made from the contents (an SVG document), null
    /// when there is none; made on the first call.
    std::unique_ptr<CQN_VeskObject> TakeDesign();
    /// The package's preview picture bytes from the file at path (package
    /// starting at `packageOffset`); nothing without a preview.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadImage(const CQN_FilePath& path) const
    {
        return ReadImageAt(path, 0);
    }
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadImageAt(const CQN_FilePath& path,
                                                                       std::uint64_t packageOffset) const;
    /// Reads the package at path with its contents and makes its design.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> LoadDesign(const CQN_FilePath& path,
                                                             const CQN_VeskContentContext& context) const;
    /// The same for a package inside a bundle file.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> LoadDesignAt(const CQN_FilePath& path, std::uint64_t offset,
                                                               std::uint32_t length,
                                                               const CQN_VeskContentContext& context) const;

    /// The package that owns the tag (set by the reader).
    const CQN_VeskDigiFile* owner = nullptr;

private:
    DigiTagType type_;
};

/// A package. The kinds differ in their magic and in what the contents are.
class CQN_VeskDigiFile
{
public:
    CQN_VeskDigiFile();
    virtual ~CQN_VeskDigiFile();
    CQN_VeskDigiFile(const CQN_VeskDigiFile&) = delete;
    CQN_VeskDigiFile& operator=(const CQN_VeskDigiFile&) = delete;

    /// The five bytes that open this kind's files.
    [[nodiscard]] virtual std::string_view Magic() const = 0;
    [[nodiscard]] virtual bool CheckMagic(std::span<const std::uint8_t> bytes) const;
    /// A new package object of the same class (the loaders read into one).
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskDigiFile> NewSame() const = 0;
    virtual void SetContentsTag(std::unique_ptr<CQN_VeskDigiFile_TagContents> tag);
    [[nodiscard]] virtual CQN_VeskDigiFile_TagContents* GetContentsTag() const { return contents_.get(); }

    /// Reads the package file. False for a file that is not a package of
    /// this class, is cut off or damaged, or (Contents mode) whose contents
    /// do not open with the context's key, or without a context or key in
    /// that mode.
    [[nodiscard]] bool ReadFile(const CQN_FilePath& path, DigiReadMode mode,
                                const CQN_VeskContentContext* context);
    /// Reads `length` bytes of an open file from its present position.
    [[nodiscard]] bool ReadFromStream(std::FILE* file, std::uint64_t length, DigiReadMode mode,
                                      const CQN_VeskContentContext* context);

    [[nodiscard]] DigiKind GetKind() const { return kind_; }
    [[nodiscard]] std::uint32_t GetFlags() const { return flags_; }
    [[nodiscard]] std::uint32_t GetFileId() const { return fileId_; }
    [[nodiscard]] std::uint32_t GetSecondId() const { return secondId_; }
    [[nodiscard]] std::uint32_t GetHeaderKind() const { return headerKind_; }
    [[nodiscard]] const CQN_VeskDigiFile_TagHeader* GetHeaderTag() const { return header_.get(); }
    [[nodiscard]] const CQN_VeskDigiFile_TagPreview* GetPreviewTag() const { return preview_.get(); }
    /// Where the package starts in its file (non-zero inside a bundle).
    [[nodiscard]] std::uint64_t GetFileOffset() const { return fileOffset_; }

    /// Tags the design as made from this package: design and mat packages
    /// add their id to the root group's `z` list (`z2` with `UseZ2`), a
    /// pattern package its two ids.
    void TagDesign(CQN_VeskObject& design) const;

private:
    bool ReadStream(std::FILE* file, std::uint64_t length, DigiReadMode mode,
                    const CQN_VeskContentContext* context);

    DigiKind kind_ = DigiKind::Design;
    std::uint32_t flags_ = 0;
    std::uint32_t fileId_ = 0;
    std::uint32_t secondId_ = 0;
    std::uint32_t headerKind_ = 0;
    std::uint64_t fileOffset_ = 0;
    std::unique_ptr<CQN_VeskDigiFile_TagHeader> header_;
    std::unique_ptr<CQN_VeskDigiFile_TagPreview> preview_;
    std::unique_ptr<CQN_VeskDigiFile_TagContents> contents_;
};

class CQN_VeskDigiDesign : public CQN_VeskDigiFile
{
public:
    [[nodiscard]] std::string_view Magic() const override { return "DVESK"; }
    [[nodiscard]] std::unique_ptr<CQN_VeskDigiFile> NewSame() const override
    {
        return std::make_unique<CQN_VeskDigiDesign>();
    }
};

class CQN_VeskDigiFont : public CQN_VeskDigiFile
{
public:
    [[nodiscard]] std::string_view Magic() const override { return "FVESK"; }
    [[nodiscard]] std::unique_ptr<CQN_VeskDigiFile> NewSame() const override
    {
        return std::make_unique<CQN_VeskDigiFont>();
    }
};

class CQN_VeskDigiPattern : public CQN_VeskDigiFile
{
public:
    [[nodiscard]] std::string_view Magic() const override { return "PVESK"; }
    [[nodiscard]] std::unique_ptr<CQN_VeskDigiFile> NewSame() const override
    {
        return std::make_unique<CQN_VeskDigiPattern>();
    }
};

/// Mat templates; the monogram packages share its magic.
class CQN_VeskDigiCanvas : public CQN_VeskDigiFile
{
public:
    [[nodiscard]] std::string_view Magic() const override { return "MVESK"; }
    [[nodiscard]] std::unique_ptr<CQN_VeskDigiFile> NewSame() const override
    {
        return std::make_unique<CQN_VeskDigiCanvas>();
    }
};

/// Reads `length` bytes of an open file into the package.
[[nodiscard]] bool ReadDigiFileFromStream(CQN_VeskDigiFile& package, std::FILE* file, std::uint64_t length,
                                          DigiReadMode mode, const CQN_VeskContentContext* context);

/// What the package writer puts into a file.
struct DigiPackageSpec
{
    DigiKind kind = DigiKind::Design;
    std::uint32_t flags = 0;
    std::uint32_t fileId = 0;
    std::uint32_t secondId = 0;
    std::uint32_t headerKind = 0;
    CQN_WideString title, artist, category, description;
    std::vector<CQN_WideString> keywords;
    std::vector<std::uint8_t> preview;  ///< PNG or JPEG bytes; none when empty
    std::vector<std::uint8_t> contents; ///< sealed with the key
    DigiTagType contentsType = DigiTagType::Contents;
};

/// The bytes of a package with the magic; nothing when sealing fails (the
/// context has no key) or a text or list passes the format's limits.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
BuildDigiFile(std::string_view magic, const DigiPackageSpec& spec, const CQN_VeskContentContext& context);
/// Builds the package and saves it in one step; false on any failure.
[[nodiscard]] bool WriteDigiFile(const CQN_FilePath& path, std::string_view magic,
                                 const DigiPackageSpec& spec, const CQN_VeskContentContext& context);

/// Why a bundle was refused.
enum class DigiBundleRefusal { None, NotABundle, ItemOutside, Overlapping, TooLarge, ItemUnreadable };

/// A bundle: packages of one kind in one file, each with its offset and
/// length.
class CQN_VeskDigiBundle
{
public:
    struct Item
    {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::unique_ptr<CQN_VeskDigiFile> package;
    };

    virtual ~CQN_VeskDigiBundle() = default;
    /// An empty package of the bundle's kind; the base makes designs.
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskDigiFile> NewItemPackage() const
    {
        return std::make_unique<CQN_VeskDigiDesign>();
    }
    [[nodiscard]] const std::vector<Item>& Items() const { return items_; }

private:
    friend bool ReadDigiBundle(CQN_VeskDigiBundle&, const CQN_FilePath&, DigiReadMode,
                               const CQN_VeskContentContext*, DigiBundleRefusal*);
    std::vector<Item> items_;
};

inline constexpr std::string_view kDigiBundleMagic = "BVESK";

/// Reads a bundle file and each of its packages; false when the file is not
/// a bundle, an item lies outside it or overlaps another, the items pass
/// `kDigiMaxBundleBytes` together, or an item does not read. `refusal`, when
/// given, tells which.
[[nodiscard]] bool ReadDigiBundle(CQN_VeskDigiBundle& bundle, const CQN_FilePath& path, DigiReadMode mode,
                                  const CQN_VeskContentContext* context,
                                  DigiBundleRefusal* refusal = nullptr);
/// Saves packages (their whole bytes) as one bundle; false, writing nothing,
/// past the bundle limits.
[[nodiscard]] bool WriteDigiBundle(const CQN_FilePath& path, DigiKind itemKind,
                                   const std::vector<std::vector<std::uint8_t>>& packages);

/// The package class for a file extension ("vesk", "vesk2", "veskfont",
/// "veskpat", "veskmat"), or null.
[[nodiscard]] std::unique_ptr<CQN_VeskDigiFile> NewDigiFileForExtension(std::string_view lowerExtension);
