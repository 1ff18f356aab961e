#pragma once
/// Monogram frames and text templates as content packages: the two package
/// classes (kind bytes 6 and 7, contents tags 12 and 13), their bundles, and
/// the library entries for a single monogram file, a part of a monogram
/// bundle and a whole bundle shown as a folder of its parts.
///
/// A frame design has a direct child named "TEXT" marking where the text
/// goes; a text design has direct children named by layout codes ("L1",
/// "LG3M", ...) that the monogram builder fills with letters. Entries keep
/// their package and, once asked, their design; callers copy the design.

#include "library/DigiFile.h"
#include "library/FileEntry.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr char kMonogramFrameExtension[] = "veskmgf";
inline constexpr char kMonogramTextExtension[] = "veskmgt";

/// A package of one kind that keeps only a contents tag of its own type:
/// a design's contents tag in a monogram file counts as no contents.
template <DigiKind Kind, DigiTagType ContentsType> class CQN_VeskDigiMonogramPackage : public CQN_VeskDigiFile
{
public:
    static constexpr DigiKind kKind = Kind;
    static constexpr DigiTagType kContentsType = ContentsType;
    [[nodiscard]] std::string_view Magic() const override { return "MVESK"; }
    [[nodiscard]] std::unique_ptr<CQN_VeskDigiFile> NewSame() const override
    {
        return std::make_unique<CQN_VeskDigiMonogramPackage>();
    }
    void SetContentsTag(std::unique_ptr<CQN_VeskDigiFile_TagContents> tag) override
    {
        if (tag != nullptr && tag->GetType() != ContentsType)
            tag.reset();
        CQN_VeskDigiFile::SetContentsTag(std::move(tag));
    }
};

using CQN_VeskDigiMonogramFrame =
    CQN_VeskDigiMonogramPackage<DigiKind::MonogramFrame, DigiTagType::MonogramFrameContents>;
using CQN_VeskDigiMonogramText =
    CQN_VeskDigiMonogramPackage<DigiKind::MonogramText, DigiTagType::MonogramTextContents>;

template <class Package> class CQN_VeskDigiBundleMonogram : public CQN_VeskDigiBundle
{
public:
    [[nodiscard]] std::unique_ptr<CQN_VeskDigiFile> NewItemPackage() const override
    {
        return std::make_unique<Package>();
    }
};

using CQN_VeskDigiBundleMonogramFrame = CQN_VeskDigiBundleMonogram<CQN_VeskDigiMonogramFrame>;
using CQN_VeskDigiBundleMonogramText = CQN_VeskDigiBundleMonogram<CQN_VeskDigiMonogramText>;

/// One design name of a package, with its index in the package.
struct MonogramDesignName
{
    CQN_WideString name;
    int index = 0;
};

/// The entry of a monogram package file, or (with `SetFromPackage`) of one
/// package inside a monogram bundle file.
class CQN_VeskFileEntryVeskMonogram : public CQN_VeskFileEntryVesk
{
public:
    ~CQN_VeskFileEntryVeskMonogram() override;
    /// Sets the path and reads the file's header; false for a file that is
    /// missing, not a package of this kind, or without contents or header.
    bool ReadPackageFile(const CQN_FilePath& filePath, const CQN_VeskContentContext* context);
    bool ReadFileMetadata() override { return ReadPackageFile(path, nullptr); }
    /// Takes a package read elsewhere: false (the package is still kept)
    /// when its kind byte is not the entry's, or it has no monogram contents
    /// or no header.
    bool AdoptPackage(std::unique_ptr<CQN_VeskDigiFile> package);
    /// As AdoptPackage for a part of the bundle file at `bundlePath`; the
    /// entry's type becomes the kind's extension.
    bool SetFromPackage(std::unique_ptr<CQN_VeskDigiFile> package, const CQN_FilePath& bundlePath,
                        std::uint32_t offset, std::uint32_t length);
    /// The design at an index of the package; a package holds one design,
    /// so any other index gives none. The entry keeps it.
    CQN_VeskObject* LoadDesignAtIndex(int index, const CQN_VeskContentContext* context);
    /// The bytes of the package's preview picture (PNG or JPEG), read from
    /// the file (inside the bundle for a part): `ReadThumbnailBytes`.
    /// Appends the package's design name (the header title, index 0).
    void CollectDesignNames();
    [[nodiscard]] const std::vector<MonogramDesignName>& DesignNames() const { return designNames_; }
    [[nodiscard]] bool IsBundlePart() const override { return bundlePart_; }

protected:
    CQN_VeskFileEntryVeskMonogram(EntryKind kind, DigiKind packageKind, const char* extension);
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskDigiFile> NewPackage() const = 0;

private:
    DigiKind packageKind_;
    const char* extension_;
    bool bundlePart_ = false;
    std::vector<MonogramDesignName> designNames_;
};

class CQN_VeskFileEntryVeskMonogramFrame : public CQN_VeskFileEntryVeskMonogram
{
public:
    CQN_VeskFileEntryVeskMonogramFrame()
        : CQN_VeskFileEntryVeskMonogram(EntryKind::MonogramFrame, DigiKind::MonogramFrame,
                                        kMonogramFrameExtension)
    {
    }

protected:
    [[nodiscard]] std::unique_ptr<CQN_VeskDigiFile> NewPackage() const override
    {
        return std::make_unique<CQN_VeskDigiMonogramFrame>();
    }
};

class CQN_VeskFileEntryVeskMonogramText : public CQN_VeskFileEntryVeskMonogram
{
public:
    CQN_VeskFileEntryVeskMonogramText()
        : CQN_VeskFileEntryVeskMonogram(EntryKind::MonogramText, DigiKind::MonogramText,
                                        kMonogramTextExtension)
    {
    }
    /// How many initials the template places (0 to 4): the highest letter
    /// that any layout code among the design's direct children places.
    /// Worked out once from the loaded design; 0 before a design is loaded.
    [[nodiscard]] int GetLetterCount();

protected:
    [[nodiscard]] std::unique_ptr<CQN_VeskDigiFile> NewPackage() const override
    {
        return std::make_unique<CQN_VeskDigiMonogramText>();
    }

private:
    int letterCount_ = -1;
};

/// The highest letter (1 to 4) a layout code places; 0 for other names.
[[nodiscard]] int MonogramCodeLetter(const CQN_WideString& code);

/// A monogram bundle file shown as a folder of its parts.
class CQN_VeskFileEntryFolderVeskBundleMonogram : public CQN_VeskFileEntryFolder
{
public:
    /// Reads the bundle and adds a part entry for every item that is a
    /// monogram package of the folder's kind; an item that is not takes the
    /// folder's title from its header and is left out. False when the file
    /// is missing or not a bundle.
    bool ReadBundle(const CQN_FilePath& filePath, const CQN_VeskContentContext* context,
                    DigiBundleRefusal* refusal = nullptr);

protected:
    explicit CQN_VeskFileEntryFolderVeskBundleMonogram(FolderKind folder);
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskDigiBundle> NewBundle() const = 0;
    [[nodiscard]] virtual std::shared_ptr<CQN_VeskFileEntryVeskMonogram> NewPart() const = 0;

private:
    std::unique_ptr<CQN_VeskDigiBundle> bundle_;
};

class CQN_VeskFileEntryFolderVeskBundleMonogramFrame : public CQN_VeskFileEntryFolderVeskBundleMonogram
{
public:
    CQN_VeskFileEntryFolderVeskBundleMonogramFrame()
        : CQN_VeskFileEntryFolderVeskBundleMonogram(FolderKind::MonogramFrameBundle)
    {
    }

protected:
    [[nodiscard]] std::unique_ptr<CQN_VeskDigiBundle> NewBundle() const override
    {
        return std::make_unique<CQN_VeskDigiBundleMonogramFrame>();
    }
    [[nodiscard]] std::shared_ptr<CQN_VeskFileEntryVeskMonogram> NewPart() const override
    {
        return std::make_shared<CQN_VeskFileEntryVeskMonogramFrame>();
    }
};

class CQN_VeskFileEntryFolderVeskBundleMonogramText : public CQN_VeskFileEntryFolderVeskBundleMonogram
{
public:
    CQN_VeskFileEntryFolderVeskBundleMonogramText()
        : CQN_VeskFileEntryFolderVeskBundleMonogram(FolderKind::MonogramTextBundle)
    {
    }

protected:
    [[nodiscard]] std::unique_ptr<CQN_VeskDigiBundle> NewBundle() const override
    {
        return std::make_unique<CQN_VeskDigiBundleMonogramText>();
    }
    [[nodiscard]] std::shared_ptr<CQN_VeskFileEntryVeskMonogram> NewPart() const override
    {
        return std::make_shared<CQN_VeskFileEntryVeskMonogramText>();
    }
};
