/*
 * Maps a file's extension to a format object and runs one open, preview or save through it. A
 * table row gives the layout to read and the one to write, and a version number then becomes an
 * object of a built-in class or of a registered maker. Reading always gets some object, if only
 * one whose read fails, while writing gets null when no layout may be written. Makers for layouts
 * 1 to 3 live in shared state and must be registered before such a file is opened.
 */
#include "project/VskfFront.h"

#include "project/ProjectCutter.h"
#include "project/VskfIo.h"

#include "foundation/xml/XmlReaderSAX.h"

#include <array>
#include <exception>
#include <string>

namespace {

// Same writes the layout in readVersion, Version5 writes layout 5 whatever was read, and None
// makes CreateProjectWriter return null.
enum class Writes { Same, Version5, None };

struct ExtensionRow
{
    const char* extension;
    int readVersion; ///< 0: by the data element the file holds
    Writes writes;
};

// A row with readVersion 0 can't use Writes::Same: the writer would ask MakeVersion for 0 and get
// null.
constexpr ExtensionRow kExtensions[] = {
    {"vskf4", 4, Writes::Same}, {"tq4", 4, Writes::Same},  {"vdp4", 4, Writes::Same}, {"vdn4", 4, Writes::Same},
    {"vskf5", 5, Writes::Same}, {"tq5", 5, Writes::Same},  {"vdp5", 5, Writes::Same}, {"vdn5", 5, Writes::Same},
    {"oqt", 5, Writes::Same},   {"pyxa", 5, Writes::Same}, {"kyvrel", 5, Writes::Same}, {"rplo", 5, Writes::Same},
    {"zuvt5", 5, Writes::Same}, {"wyrnel", 0, Writes::Version5},
    {"vskf6", 6, Writes::Same}, {"tq6", 6, Writes::Same},  {"vdp6", 6, Writes::Same}, {"vdn6", 6, Writes::Same},
    {"zuvt6", 6, Writes::Same}, {"pyxa6", 6, Writes::Same},
    {"vskf7", 7, Writes::None}, {"tq7", 7, Writes::None},  {"vdp7", 7, Writes::None}, {"vdn7", 7, Writes::None},
    {"zuvt7", 7, Writes::None},
    {"vskf3", 3, Writes::Same}, {"vskf2", 2, Writes::Same}, {"vskf", 1, Writes::None},
};
// Also the result when a file's data element decides but the file won't open or holds neither
// known element.
constexpr int kUnlistedReadVersion = 3;

std::array<VskfLegacyMaker, 4>& LegacyMakers()
{
    // Built on first use, so a registration made during static initialization finds it ready.
    // Slots are indexed by version, which leaves slot 0 unused.
    static std::array<VskfLegacyMaker, 4> makers;
    return makers;
}

const ExtensionRow* FindExtension(const std::string& extension)
{
    // Widened unit by unit, without decoding, because EqualsAscii takes UTF-16 text.
    std::u16string wide(extension.begin(), extension.end());
    for (const auto& row : kExtensions)
        if (vskf::EqualsAscii(wide, row.extension, true))
            return &row;
    return nullptr;
}

const ExtensionRow* FindExtension(const CQN_FilePath& path)
{
    return FindExtension(path.GetExtension());
}

std::unique_ptr<CQN_VeskVskf> MakeVersion(int version)
{
    switch (version) {
    case 4: return std::make_unique<CQN_VeskVskfV4>();
    case 5: return std::make_unique<CQN_VeskVskfV5>();
    case 6: return std::make_unique<CQN_VeskVskfV6>();
    case 7: return std::make_unique<CQN_VeskVskfV7>();
    default: break;
    }
    // The range test must come before the indexing, and the slot test before the call: calling an
    // empty std::function throws.
    if (version >= 1 && version <= 3 && LegacyMakers()[version])
        return LegacyMakers()[version]();
    return nullptr;
}

/// The layout of a file by the data element it holds: 4 for "vesk4_data",
/// 5 for "vesk5_data", 3 for anything else.
int VersionByDataElement(const CQN_FilePath& path)
{
    CQN_XmlReaderSAX reader;
    if (!reader.Open(path))
        return kUnlistedReadVersion;
    // The first of the two names in reading order decides, so the rest of the file isn't parsed.
    for (CQN_XmlSaxElement* e = reader.ReadElement(); e; e = reader.ReadElement()) {
        if (e->IsNamed("vesk4_data"))
            return 4;
        if (e->IsNamed("vesk5_data"))
            return 5;
    }
    return kUnlistedReadVersion;
}

} // namespace

void RegisterLegacyProjectFormat(int version, VskfLegacyMaker maker)
{
    // Other versions are ignored. A second registration replaces the first, and an empty maker
    // clears the slot.
    if (version >= 1 && version <= 3)
        LegacyMakers()[version] = std::move(maker);
}

std::unique_ptr<CQN_VeskVskf> CreateProjectReader(const CQN_FilePath& path)
{
    const ExtensionRow* row = FindExtension(path);
    int version = row ? row->readVersion : kUnlistedReadVersion;
    // Only rows marked 0 cost this extra pass over the file. An unlisted extension already has
    // version 3 here.
    if (version == 0)
        version = VersionByDataElement(path);
    if (auto format = MakeVersion(version))
        return format;
    // An older layout without its reader: a bare object, whose read fails.
    return std::make_unique<CQN_VeskVskf>();
}

std::unique_ptr<CQN_VeskVskf> CreateProjectWriter(const CQN_FilePath& path)
{
    const ExtensionRow* row = FindExtension(path);
    if (!row || row->writes == Writes::None)
        return nullptr;
    // A "wyrnel" file read as layout 4 is therefore saved as 5, while "tq6" is read and saved as
    // 6. "vskf2" yields null until a maker for 2 is registered.
    return MakeVersion(row->writes == Writes::Version5 ? 5 : row->readVersion);
}

bool IsProjectFileExtension(const std::string& extension)
{
    return FindExtension(extension) != nullptr;
}

bool CQN_VeskVskfReader::Sniff(const CQN_FilePath& path)
{
    // Replacing format_ destroys the previous object, so a pointer taken earlier from GetFormat()
    // dangles after any new call.
    format_ = CreateProjectReader(path);
    return format_->SniffRoot(path);
}

bool CQN_VeskVskfReader::Read(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned readFlags)
{
    format_ = CreateProjectReader(path);
    // No exception of a reader leaves the open: a file that exhausts memory
    // is one that cannot be read, and the other documents stay open.
    try {
        return format_->ReadDocument(path, document, readFlags);
    } catch (const std::exception&) {
        // format_ outlives the failure, so the caller can still fetch this error through
        // GetFormat().
        format_->SetLastError(VskfError::NotLoadable);
        return false;
    }
}

bool CQN_VeskVskfReader::ReadPreview(const CQN_FilePath& path, CQN_ImagePng& image)
{
    format_ = CreateProjectReader(path);
    return format_->ReadPreviewImage(path, image);
}

bool CQN_VeskVskfReader::ReadHelp(const CQN_FilePath& path, const CQN_FilePath& folder,
                                  CQN_VeskProjectNotes& notes)
{
    format_ = CreateProjectReader(path);
    return format_->ReadProjectHelpFromFile(path, folder, notes);
}

bool CQN_VeskVskfReader::ReadSpoolData(const CQN_FilePath& path, CQN_VeskSpoolData& spool)
{
    format_ = CreateProjectReader(path);
    return format_->ReadSpoolDataFromFile(path, spool);
}

bool CQN_VeskVskfWriter::Write(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned writeFlags)
{
    // An unwritable extension leaves format_ null, so after a false result GetFormat() must be
    // checked before it is asked for an error.
    format_ = CreateProjectWriter(path);
    if (!format_)
        return false;
    return format_->WriteDocument(path, document, writeFlags);
}

namespace {
// Not owned: whoever sets it must keep the object alive until another pointer or null is set.
CQN_VeskProjectCutter* gProjectCutter = nullptr;
}

CQN_VeskProjectCutter* GetProjectCutter()
{
    // HasCutter() is asked on each call, so the result can change while the same object stays set.
    return gProjectCutter != nullptr && gProjectCutter->HasCutter() ? gProjectCutter : nullptr;
}

void SetProjectCutter(CQN_VeskProjectCutter* cutter)
{
    gProjectCutter = cutter;
}

CQN_WideString DroppedObjectsMessage(std::int32_t count)
{
    // Zero or a negative count falls through both branches and returns this empty text.
    CQN_WideString text;
    if (count == 1)
        text = CQN_WideString(
            "One object of the project was left out: its position or size is not a finite number.");
    else if (count > 1)
        (void)text.Format(
            u"%d objects of the project were left out: their positions or sizes are not finite numbers.",
            count);
    return text;
}
