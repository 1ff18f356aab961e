#pragma once
/// The fronts through which the program opens and saves project files. Each
/// call makes a fresh format object for the file's extension and keeps it, so
/// that the caller can ask it afterwards for its last error and for the
/// fonts, pictures and data files the file named but this machine lacks.

#include "project/Vskf.h"

#include <functional>
#include <memory>
#include <string>

/// The version classes of the older layouts (1 to 3) register a maker here;
/// until one is registered their files fail to open like unreadable files.
using VskfLegacyMaker = std::function<std::unique_ptr<CQN_VeskVskf>()>;
void RegisterLegacyProjectFormat(int version, VskfLegacyMaker maker);

/// A format object for reading the file; never null. The extension decides;
/// "wyrnel" files, written as version 5 or 4, are read by the data element
/// they hold.
[[nodiscard]] std::unique_ptr<CQN_VeskVskf> CreateProjectReader(const CQN_FilePath& path);
/// Whether the program opens files of the extension as projects (compared
/// without letter case, as the readers compare it).
[[nodiscard]] bool IsProjectFileExtension(const std::string& extension);
/// A format object for writing, or null when the extension names no writable version.
[[nodiscard]] std::unique_ptr<CQN_VeskVskf> CreateProjectWriter(const CQN_FilePath& path);

/// What the user is told after a read that left objects out because their
/// transform or points were no finite numbers (`CQN_VeskVskfState::droppedObjects`);
/// empty for none.
[[nodiscard]] CQN_WideString DroppedObjectsMessage(std::int32_t count);

class CQN_VeskVskfReader
{
public:
    bool Sniff(const CQN_FilePath& path);
    bool Read(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned readFlags);
    bool ReadPreview(const CQN_FilePath& path, CQN_ImagePng& image);
    bool ReadSpoolData(const CQN_FilePath& path, CQN_VeskSpoolData& spool);
    /// Unpacks the help the file carries into the folder, the notes' title
    /// heading a help text; false when the file has none.
    bool ReadHelp(const CQN_FilePath& path, const CQN_FilePath& folder, CQN_VeskProjectNotes& notes);
    /// The object of the last call, or null before any.
    [[nodiscard]] CQN_VeskVskf* GetFormat() const { return format_.get(); }

private:
    std::unique_ptr<CQN_VeskVskf> format_;
};

class CQN_VeskVskfWriter
{
public:
    /// False, touching no file, when the extension names no writable version.
    bool Write(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned writeFlags);
    [[nodiscard]] CQN_VeskVskf* GetFormat() const { return format_.get(); }

private:
    std::unique_ptr<CQN_VeskVskf> format_;
};
