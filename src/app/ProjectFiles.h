#pragma once
/// How the main window reads and writes whole project files. The project
/// library's reader and writer fill these at start-up (RegisterAppServices);
/// while a slot is empty, the commands that need it are disabled. Each
/// function answers whether it worked and leaves a numeric error code for
/// the message the user sees.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

class CQN_VeskDocument;
class CQN_VeskObjectImage;

/// What a project names that this computer lacks, found while it was read.
/// The users belong to the document read.
struct CQN_VeskProjectMissingFiles
{
    struct Image
    {
        CQN_WideString name; ///< the file name the project gives
        CQN_FilePath path;   ///< the path the project refers to, folder and all
        std::vector<CQN_VeskObjectImage*> users;
    };
    struct DataFile
    {
        CQN_FilePath path; ///< the path its CSV sources name
    };
    std::vector<Image> images;       ///< in name order
    std::vector<DataFile> dataFiles; ///< in path order, each path once
    /// The font names the project's texts give, each once, in name order:
    /// the open command asks about those this computer has no font of.
    std::vector<CQN_WideString> fonts;
    /// Besides the files: objects the read left out because their transform
    /// or points were no finite numbers.
    std::int32_t droppedObjects = 0;

    /// No file is missing (fonts and left-out objects aside).
    [[nodiscard]] bool IsEmpty() const { return images.empty() && dataFiles.empty(); }
};

/// How a project file is read into the document given: the project
/// reader's flags.
enum ProjectReadMode : unsigned {
    /// The document becomes the file's: it is reset first.
    ProjectReadOwnDocument = 0x00,
    /// Imported into the document, which keeps its mat, notes and name: the
    /// first page's objects join the current page in a layer of their own,
    /// the other pages follow the document's, named with " (file name)".
    ProjectReadImport = 0x01,
    /// Imported into an empty document: every page is added, the first in
    /// place of a lone empty page.
    ProjectReadImportIntoEmpty = 0x09,
};

struct CQN_VeskProjectFiles
{
    /// Fills the missing files when given one to fill.
    using Reader =
        std::function<bool(const CQN_FilePath& path, CQN_VeskDocument& document, ProjectReadMode mode,
                           int& error, CQN_VeskProjectMissingFiles* missing)>;
    /// `mode` is the project writer's flags (preview, notes, pictures linked
    /// instead of embedded); `error` is the format's code; `systemError` the
    /// errno of a failed write, 0 without one.
    using Writer = std::function<bool(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned mode,
                                      int& error, int& systemError)>;

    Reader read;
    Writer write;
};

/// The extension the program saves projects with, without the dot.
inline constexpr const char* kProjectExtension = "vdn6";
/// Whether the extension (without the dot, any case) names a project file
/// that opens as a project: every version that the program reads.
[[nodiscard]] bool IsProjectExtension(const std::string& extension);
/// The extension of the path in lower case, without the dot; empty without one.
[[nodiscard]] std::string LowerExtension(const CQN_FilePath& path);

/// How a project is saved (`CQN_VeskWorkspaceUI::SaveDocumentWithProgress`).
enum ProjectSaveFlag : unsigned {
    ProjectSaveWithoutNotes = 0x200,    ///< neither notes, help nor preview
    ProjectSaveWithoutPreview = 0x1000, ///< no preview
    ProjectSaveNothing = 0x4000,        ///< the save is answered done without writing
};
/// The project writer's flags for a save: the first page as preview, less
/// by the save flags, and pictures linked instead of embedded when the
/// options do not embed them.
[[nodiscard]] unsigned ProjectWriterMode(unsigned saveFlags, bool embedImages);
