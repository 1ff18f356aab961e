#pragma once
/// The program's reference to a file or folder. Every file operation goes
/// through it: reading and writing whole files, creating, copying, moving,
/// renaming and deleting, listing and emptying folders, shortcuts (symbolic
/// links), the well-known folders, relative paths stored in project files,
/// and lists of paths.
///
/// Besides a local path a CQN_FilePath can stand for a file that lives in a
/// cloud drive or only in memory; it then carries the cloud file's record or
/// the file's bytes, and a source reference naming where the file comes from.
/// A CQN_FilePath is a value: copies own their optional parts.
///
/// Paths are UTF-8 byte strings with '/' separators, as the file system keeps
/// them, and compare with case. Stored relative paths may still use '\'
/// (ResolveRelativePath accepts both). Failures answer false, null or an
/// unchanged path; Delete, CreateFolder, CreateEmptyFile, DeleteFolderContents
/// and CreateRunTempFolder also record the system error code (errno) in the
/// process-wide last file error.

#include "foundation/text/WideString.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CQN_CloudDriveFileData;
class CQN_DropBoxFileData;
class CQN_GoogleDriveFileData;
class CQN_SkyDriveFileData;

/// Where a path's content lives. Stored in the recent-projects list.
enum class StorageKind : std::int32_t { Local = 0, DropBox = 1, GoogleDrive = 2, SkyDrive = 4, Memory = 6 };

/// Options some callers pass when a file is created.
struct CQN_FileCreationOptions
{
    /// Nonzero: the permission bits of the new file, applied without the
    /// process mask. Callers that share a file with all users give 0666 (438).
    /// Zero keeps the system's default access.
    std::uint16_t permissions = 0;
};

/// Flags of GetFolder and GetFileName.
namespace PathFlags {
inline constexpr unsigned TrailingSeparator = 1; ///< GetFolder: end with '/'
inline constexpr unsigned NoExtension = 2;       ///< GetFileName: drop the extension
inline constexpr unsigned FromSource = 8;        ///< GetFileName: a cloud entry's name from its source
} // namespace PathFlags

/// The shell's special folders that callers name, with their stored numbers.
enum class SpecialFolder : int {
    Desktop = 0x00,
    Documents = 0x05,
    AppData = 0x1A, ///< the user's application data
    LocalAppData = 0x1C,
    CommonAppData = 0x23, ///< application data shared by all users
    Pictures = 0x27,
    CommonDocuments = 0x2E, ///< documents shared by all users
};

/// Mode of SetInSpecialFolder that puts shared application data in the user's.
inline constexpr int kSpecialFolderUserDataMode = 2;

class CQN_FilePath;
using CQN_FilePathList = std::vector<CQN_FilePath>;

class CQN_FilePath
{
public:
    CQN_FilePath();
    CQN_FilePath(const char* utf8);           // NOLINT(google-explicit-constructor)
    CQN_FilePath(std::string_view utf8);      // NOLINT(google-explicit-constructor)
    CQN_FilePath(const std::string& utf8);    // NOLINT(google-explicit-constructor)
    CQN_FilePath(const CQN_WideString& path); // NOLINT(google-explicit-constructor)
    CQN_FilePath(const char16_t* path);       // NOLINT(google-explicit-constructor)
    CQN_FilePath(const CQN_FilePath& other);
    CQN_FilePath(CQN_FilePath&& other) noexcept;
    CQN_FilePath& operator=(const CQN_FilePath& other);
    CQN_FilePath& operator=(CQN_FilePath&& other) noexcept;
    ~CQN_FilePath();

    /// Copies the path, and each optional part the other has; a part the other
    /// lacks stays as it was here. A cloud record of the other replaces this
    /// path's cloud record of any service; without one, this keeps its own.
    void Assign(const CQN_FilePath& other);

    void SetPath(std::string_view utf8);
    void SetPath(const std::string& utf8) { SetPath(std::string_view(utf8)); }
    void SetPath(const char* utf8) { SetPath(std::string_view(utf8 != nullptr ? utf8 : "")); }
    void SetPath(const CQN_WideString& path) { SetPath(path.ToUtf8String()); }
    /// The path as wide text.
    [[nodiscard]] std::u16string GetPath() const;
    [[nodiscard]] CQN_WideString GetPathText() const { return CQN_WideString(GetPath()); }
    [[nodiscard]] const std::string& GetPathUtf8() const { return path_; }
    [[nodiscard]] const char* c_str() const { return path_.c_str(); }
    [[nodiscard]] bool IsEmpty() const { return path_.empty(); }

    // --- storage kind and optional parts -------------------------------------

    [[nodiscard]] StorageKind GetStorageKind() const;
    [[nodiscard]] bool HasData() const { return data_ != nullptr; }
    /// DropBox, Google Drive or SkyDrive: makes the matching empty record when
    /// missing and removes the other two; any other kind removes all three.
    /// Then a kind other than Local with a source sets the source reference;
    /// otherwise the source reference is removed.
    void SetStorageKind(StorageKind kind, std::optional<std::string_view> source = std::nullopt);

    [[nodiscard]] const CQN_FilePath* GetSource() const { return source_.get(); }
    void SetSource(const CQN_FilePath& source);
    void RemoveSource() { source_.reset(); }
    /// Carried along with the path; no file operation reads it.
    [[nodiscard]] const CQN_WideString* GetAuxText() const { return aux_.get(); }
    void SetAuxText(const CQN_WideString& text);
    /// The whole content of a file that has no local copy.
    [[nodiscard]] const std::vector<std::uint8_t>* GetData() const { return data_.get(); }
    void SetData(std::vector<std::uint8_t> bytes);
    void RemoveData() { data_.reset(); }

    [[nodiscard]] CQN_DropBoxFileData* GetDropBoxData() const { return dropBox_.get(); }
    [[nodiscard]] CQN_GoogleDriveFileData* GetGoogleDriveData() const { return googleDrive_.get(); }
    [[nodiscard]] CQN_SkyDriveFileData* GetSkyDriveData() const { return skyDrive_.get(); }
    /// The one cloud record, whichever service, or null.
    [[nodiscard]] CQN_CloudDriveFileData* GetCloudData() const;

    // --- names and parts ------------------------------------------------------

    /// The path without its last component; with PathFlags::TrailingSeparator
    /// ending in '/'. Empty when there is no component to remove ("/" and "a").
    [[nodiscard]] std::string GetFolder(unsigned flags = 0) const;
    /// The last component; PathFlags::NoExtension drops the extension. A
    /// memory entry with a source, and a cloud entry with a source asked with
    /// PathFlags::FromSource, take the name from the source.
    [[nodiscard]] std::string GetFileName(unsigned flags = 0) const;
    bool GetFileNameText(CQN_WideString& out, unsigned flags = 0) const;
    /// After the last '.' of the file name, without the dot; empty without one.
    [[nodiscard]] std::string GetExtension() const;
    /// As GetExtension; false (and the empty text) when the name has no dot.
    bool GetExtensionText(CQN_WideString& out) const;
    /// Replaces the last component; an empty path becomes the name.
    void SetFileName(std::string_view name);
    /// Replaces the extension, given with or without its dot. An empty path
    /// stays empty.
    void SetExtension(std::string_view extension);
    /// The folder part into out (a cloud entry's source moves up with it);
    /// answers whether that folder exists.
    bool GetParentFolder(CQN_FilePath& out) const;
    void MoveToParentFolder();
    /// Adds a separator when missing, then the text.
    void AppendComponent(std::string_view component);
    void EnsureTrailingSeparator();

    // --- well-known folders (each sets this path) ------------------------------

    void SetFolderAndName(std::string_view name, std::string_view folder);
    void SetInFolder(std::string_view name, const CQN_FilePath& folder);
    /// The folder of the program file.
    void SetToProgramFolder();
    void SetInProgramFolder(std::string_view name);
    /// The user's temporary folder ($TMPDIR, else /tmp).
    void SetToTempFolder();
    /// The temporary folder, then the name; with inProgramFolder the
    /// program's private temporary folder (EnsureRunTempFolder), and an empty
    /// path when that cannot be made.
    void SetInTempFolder(std::string_view name, bool inProgramFolder);
    /// The desktop ($XDG_DESKTOP_DIR, else ~/Desktop); the temporary folder
    /// when neither exists.
    void SetToDesktop();
    void SetOnDesktop(std::string_view name);
    /// A special folder (made when missing), then the name. Application data
    /// lives in the data home ($XDG_DATA_HOME), shared by all users or not
    /// (mode 2 asks for the user's: the same place here), documents in the
    /// Documents folder, shared documents in the data home, pictures in
    /// $XDG_PICTURES_DIR or ~/Pictures. The temporary folder when the
    /// folder cannot be made.
    void SetInSpecialFolder(std::string_view name, SpecialFolder folder, int mode = 0);
    /// The folder where the maker's data lives: the user data folder root
    /// ($XDG_DATA_HOME, else ~/.local/share), else Documents, else the
    /// program folder; then "Holmvik".
    void SetToMakerDataFolder();
    /// The root of the file system: there are no drive letters here.
    void SetToDriveRoot();

    // --- file operations ---------------------------------------------------------

    [[nodiscard]] bool Exists() const;
    [[nodiscard]] bool IsFolder() const;
    [[nodiscard]] bool IsRegularFile() const;
    /// A symbolic link.
    [[nodiscard]] bool IsShortcut() const;
    /// The target of a symbolic link, made absolute; false when it cannot be read.
    bool ResolveShortcut(CQN_FilePath& out) const;
    /// Makes link a symbolic link to this path.
    [[nodiscard]] bool CreateShortcut(const CQN_FilePath& link) const;
    /// The whole file; nullopt for an empty path, a file that cannot be read,
    /// and an empty file.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadData() const;
    /// Writes the whole file through the atomic writer: the old file stays
    /// whole until the new content is complete. Without replace, an existing
    /// file is left alone and the answer is false.
    [[nodiscard]] bool WriteData(std::span<const std::uint8_t> bytes, bool replace,
                                 const CQN_FileCreationOptions* options = nullptr) const;
    [[nodiscard]] bool WriteData(std::string_view bytes, bool replace,
                                 const CQN_FileCreationOptions* options = nullptr) const;
    /// Makes the file empty. False for an existing folder, and for an existing
    /// file without replace.
    [[nodiscard]] bool CreateEmptyFile(const CQN_FileCreationOptions* options, bool replace) const;
    /// True when the path is empty or names nothing; otherwise deletes the file.
    [[nodiscard]] bool Delete() const;
    /// Moves the file or folder to the desktop's trash.
    [[nodiscard]] bool MoveToRecycleBin() const;
    /// Into a folder (keeping the name) or onto a path. On success this path
    /// takes the new location.
    [[nodiscard]] bool MoveTo(const CQN_FilePath& destination, bool replace);
    /// Renames within the same folder; on success this path takes the name.
    /// False when another file or folder already has that name.
    [[nodiscard]] bool Rename(std::string_view newName);
    /// Copies into a folder or onto a path, or as newName inside destination.
    /// This path is unchanged; out (when given) receives the copy's path.
    [[nodiscard]] bool CopyTo(const CQN_FilePath& destination, const char* newName, bool replace,
                              CQN_FilePath* out = nullptr) const;
    /// True when the folder exists; the parent must exist.
    [[nodiscard]] bool CreateFolder() const;
    /// Removes an empty folder.
    bool RemoveFolder() const;
    /// Appends every entry whose name does not begin with '.' (files and
    /// folders alike, not descending); a link to a folder lists its target.
    [[nodiscard]] bool ListFolder(CQN_FilePathList& list) const;
    /// Deletes the folder's files, and with recursive empties its subfolders
    /// too (they remain). Symbolic links are removed, never followed.
    [[nodiscard]] bool DeleteFolderContents(bool recursive) const;

    friend bool operator==(const CQN_FilePath& a, const CQN_FilePath& b) { return a.path_ == b.path_; }

private:
    std::unique_ptr<CQN_FilePath> source_;
    std::unique_ptr<CQN_WideString> aux_;
    std::unique_ptr<CQN_DropBoxFileData> dropBox_;
    std::unique_ptr<CQN_GoogleDriveFileData> googleDrive_;
    std::unique_ptr<CQN_SkyDriveFileData> skyDrive_;
    std::unique_ptr<std::vector<std::uint8_t>> data_;
    std::string path_;
};

/// The system error code (errno) of the latest recorded file failure; never
/// cleared. Written by whichever thread fails.
[[nodiscard]] int GetLastFileError();
void SetLastFileError(int code);

/// Makes the program's private temporary folder: "_vardeno6" inside a folder
/// that only this user can enter ($XDG_RUNTIME_DIR, else "vardeno-<uid>" in
/// the temporary folder, made with owner-only access and checked to belong to
/// this user and not to be a link). False (and the last file error) when it
/// cannot be made safely.
[[nodiscard]] bool CreateRunTempFolder();
/// The private temporary folder, empty until CreateRunTempFolder succeeded.
[[nodiscard]] std::string GetRunTempFolder();
/// The folder that the last CreateRunTempFolder could not make or use (the
/// private temporary folder or the one it lies in); empty once it was made.
[[nodiscard]] std::string UnmadeRunTempFolder();
/// The private temporary folder, made now when it is not yet; empty (and the
/// last file error) when it cannot be made. Files meant for it then have no
/// place at all rather than one in a shared or the current folder.
[[nodiscard]] std::string EnsureRunTempFolder();

/// Adds '/' unless the text ends with one; true when one was added.
bool AddTrailingSeparator(std::string& path);
/// Equal ignoring one trailing separator on either side. Paths compare with case.
[[nodiscard]] bool PathsEqual(const CQN_FilePath& a, const CQN_FilePath& b);
[[nodiscard]] bool PathsDiffer(const CQN_FilePath& a, const CQN_FilePath& b);
/// Whether a's file name sorts before b's, ignoring the case of A to Z: the
/// order of path lists shown to the user.
[[nodiscard]] bool FileNameLess(const CQN_FilePath& a, const CQN_FilePath& b);

/// The target relative to the base ("./img/a.png", "../a.png"); each side is
/// taken as a folder when it is an existing folder and as a file otherwise.
/// Without a common root the target's full path.
[[nodiscard]] std::string MakeRelativePath(const CQN_FilePath& base, const CQN_FilePath& target);
/// Resolves a stored relative path ('/' or '\' separators) against a base
/// file or folder; an empty or absolute path comes back unchanged.
[[nodiscard]] std::string ResolveRelativePath(std::string_view relative, const CQN_FilePath& base);

void AddPathCopy(CQN_FilePathList& list, const CQN_FilePath& path);
/// Appends unless an element is equal by PathsEqual; true when appended.
bool AddPathIfMissing(CQN_FilePathList& list, const CQN_FilePath& path);
void ClearPathList(CQN_FilePathList& list);
void DestroyPathList(CQN_FilePathList& list);
/// Removes each element: an empty folder is removed, a file deleted; failures
/// are ignored.
void DeletePathListFiles(const CQN_FilePathList& list);
