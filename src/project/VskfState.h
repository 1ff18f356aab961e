#pragma once
/// What one read or write of a project file collects across its elements: the
/// caller's flags, the version found in the file, the highest ids met, the
/// selection of the page being read, and the fonts, picture files and data
/// files that a file names but this machine lacks. Every format object owns
/// one; the open command reads the missing-file lists after a read, the undo
/// and autosave code set the write flags and the document before they call
/// the page writer and reader.

#include "document/Document.h"
#include "document/undo/PageCodec.h"
#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CQN_VeskDocument;
class CQN_VeskObject;
class CQN_VeskObjectGroup;
class CQN_VeskSelection;
class CQN_VeskTemplateDataSource;

/// Bits of `CQN_VeskVskfState::writeFlags`.
enum VskfWriteState : std::uint32_t {
    VskfWriteFlagsSnapshot = 0x01, ///< set with VskfWriteDataIds by the page snapshots
    VskfWriteDataIds = 0x02,       ///< pictures by their temporary files, not their bytes
    VskfWriteNoNotes = 0x10,       ///< the save leaves out notes and help
    VskfWriteLinkedImages = 0x40,  ///< pictures as links relative to the project file
};

/// Bits of `CQN_VeskVskfState::readFlags`.
enum VskfReadState : std::uint32_t {
    VskfReadMerge = 0x04,            ///< the file is merged into the open document
    VskfReadKeepEmptyTexts = 0x10,   ///< texts without glyphs are kept
    VskfReadReplaceEmptyPage = 0x20, ///< with merging: the first page may replace a lone empty page
    VskfReadPageSnapshot = 0x40, ///< a page snapshot of this run: its own words, beyond the files', are taken
};

/// One missing file and the objects (pictures, data sources) that use it. The
/// path stays empty until the user names a replacement.
struct MissingFileEntry
{
    CQN_FilePath replacement;
    /// The path the project gives the file, as its first user names it.
    CQN_FilePath named;
    std::vector<void*> users; ///< borrowed image objects or data sources
};

struct CQN_VeskVskfPendingSelection
{
    std::int32_t id = 0;
    CQN_VeskObject* object = nullptr; ///< borrowed; none until the object is read
};

struct CQN_VeskVskfState
{
    std::int32_t fileMajor = 0;
    std::int32_t fileMinor = 0;
    std::uint32_t writeFlags = 0;
    std::uint32_t readFlags = 0;
    std::map<std::int32_t, CQN_VeskObjectGroup*> legacyGroups;
    /// Font names of the glyphs read; the value is the replacement once chosen.
    std::map<std::u16string, std::optional<std::u16string>> missingFonts;
    /// Missing pictures by file name.
    std::map<std::u16string, std::unique_ptr<MissingFileEntry>> missingImages;
    /// Missing data files by the path the project stores, compared with case.
    std::map<std::u16string, std::unique_ptr<MissingFileEntry>> missingDataSources;
    std::int32_t highestPageId = 0;
    std::int32_t highestObjectId = 0;
    CQN_VeskDocument* document = nullptr; ///< borrowed
    CQN_FilePath filePath;
    /// 1 after malformed input that the read went past (a points text, a
    /// pattern fill without element); the read still succeeds.
    std::int32_t detailCode = 0;
    /// Numbers of "nan" or an infinity met in the transforms of the object
    /// being read; the object reader takes them back when it drops the object.
    std::int32_t nonFiniteNumbers = 0;
    /// Objects left out because their transform or points were no finite
    /// numbers; the read still succeeds and the user is told.
    std::int32_t droppedObjects = 0;
    std::vector<CQN_VeskVskfPendingSelection> pendingSelection;
    std::vector<std::int32_t> unresolvedSelection;
    /// Version 3: 1 while the `vesk3_data` object layout is read or written,
    /// 0 while `vesk2_data` is; a new format object writes `vesk3_data`.
    std::int32_t legacyLayout3 = 1;
    /// Version 3: a "score" object is read as a cut object with the second
    /// user dash pattern while this is set; no reader clears it.
    bool convertScore = true;
    /// Temporary files of a page snapshot that now lie elsewhere; borrowed.
    const CQN_VeskMovedAssets* movedAssets = nullptr;

    /// Lists the font name with no replacement; false for an empty or known name.
    bool AddMissingFont(const CQN_WideString& name);
    /// Adds the user to the entry of the file name, making the entry when new
    /// with the path the user names.
    bool AddMissingImage(const CQN_WideString& fileName, const CQN_FilePath& path, void* imageObject);
    /// Adds the source to the entry of the stored path, making the entry when new.
    bool AddMissingDataSource(const CQN_WideString& storedPath, CQN_VeskTemplateDataSource* source);
    void AddPendingSelection(std::int32_t objectId);
    /// Gives the first waiting entry of the object's id its object.
    void ResolvePendingSelection(CQN_VeskObject* object);
    /// The missing pictures the user gave a replacement, for
    /// `RelinkMissingImages`.
    [[nodiscard]] std::vector<CQN_VeskImageRelink> ImageRelinks() const;
    /// Empties everything back to the state of a new format object.
    void Reset();
};
