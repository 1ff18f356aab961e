#include "document/autosave/Autosave.h"

#include "document/Document.h"
#include "document/TreeUtil.h"
#include "document/autosave/Process.h"
#include "document/undo/PageCodec.h"
#include "document/undo/UndoManager.h"

#include "foundation/files/AppFolders.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

constexpr std::string_view kManifestHeader = "vardeno-autosave 1";
constexpr const char* kDocumentDataName = "document.dat";
constexpr const char* kAssetsFolder = "assets";
/// A record never lists more pages or pictures than this.
constexpr std::size_t kMaxRecordLines = 100000;

std::string Escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char n = text[++i];
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return out;
}

CQN_FilePath Child(const CQN_FilePath& folder, std::string_view name)
{
    CQN_FilePath p = folder;
    p.AppendComponent(name);
    return p;
}

bool EnsureFolder(const CQN_FilePath& folder)
{
    if (folder.IsFolder())
        return true;
    CQN_FilePath parent;
    (void)folder.GetParentFolder(parent);
    if (!parent.IsEmpty() && !parent.IsFolder() && !EnsureFolder(parent))
        return false;
    return folder.CreateFolder();
}

std::optional<std::string> ReadText(const CQN_FilePath& file)
{
    auto data = file.ReadData();
    if (!data)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(data->data()), data->size());
}

bool RemoveFolder(const CQN_FilePath& folder)
{
    return vd::document::RemoveFolderTree(folder);
}

/// One record read back: what the manifest lists.
struct Manifest
{
    std::string title, file;
    /// How the file looked when the record was written; records of older
    /// versions tell nothing.
    std::optional<std::string> saved;
    /// The Recovery folder of the run that wrote the record; records of older
    /// versions name none.
    std::optional<std::string> recovery;
    int current = 0;
    std::string data;
    std::vector<std::pair<std::int32_t, std::string>> pages;
    std::vector<std::pair<std::string, std::string>> assets; ///< copy name, original path
};

bool ParseManifest(std::string_view text, Manifest& m)
{
    std::istringstream in{std::string(text)};
    std::string line;
    if (!std::getline(in, line) || line != kManifestHeader)
        return false;
    std::size_t lines = 0;
    while (std::getline(in, line)) {
        if (++lines > kMaxRecordLines)
            return false;
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (key == "title") {
            m.title = Unescape(value);
        } else if (key == "file") {
            m.file = Unescape(value);
        } else if (key == "saved") {
            m.saved = Unescape(value);
        } else if (key == "current") {
            (void)std::from_chars(value.data(), value.data() + value.size(), m.current);
        } else if (key == "data") {
            m.data = Unescape(value);
        } else if (key == "recovery" && !in.eof()) {
            m.recovery = Unescape(value); // only a whole line counts
        } else if (key == "page") {
            std::int32_t id = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), id);
            if (ec != std::errc() || *end != ' ')
                return false;
            m.pages.emplace_back(id, Unescape(std::string_view(end + 1)));
        } else if (key == "asset") {
            const std::size_t tab = value.find('\t');
            if (tab == std::string::npos)
                return false;
            m.assets.emplace_back(Unescape(value.substr(0, tab)), Unescape(value.substr(tab + 1)));
        }
    }
    return true;
}

bool IsInsideFolder(const CQN_FilePath& file, const CQN_FilePath& folder)
{
    const std::filesystem::path relative =
        std::filesystem::path(file.GetPathUtf8())
            .lexically_normal()
            .lexically_relative(std::filesystem::path(folder.GetPathUtf8()).lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

/// The file of that name in the folder, or, when one is there already, of
/// that name after the first free number.
CQN_FilePath FreeName(const CQN_FilePath& folder, const std::string& name)
{
    CQN_FilePath file = Child(folder, name);
    for (int n = 1; file.Exists(); ++n)
        file = Child(folder, std::to_string(n) + "_" + name);
    return file;
}

/// A plain file name of the record: no folder parts may leave the record.
bool IsPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

/// Whether the folder is an autosave record written over other data folders
/// than this run's.
bool IsOtherRunsRecord(const CQN_FilePath& folder)
{
    if (!folder.IsFolder() || folder.GetFileName().rfind(kAutosaveFolderPrefix, 0) != 0)
        return false;
    const auto text = ReadText(Child(folder, kAutosaveManifestName));
    Manifest m;
    if (!text || !ParseManifest(*text, m) || !m.recovery)
        return false;
    return !PathsEqual(CQN_FilePath(*m.recovery), GetAppFolders().Get(AppFolder::Recovery));
}

/// The process id that names an undo folder or lock ("<pid>_..."), or 0.
int OwnerOf(const std::string& name, char after)
{
    int pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    return ec == std::errc() && end != name.data() + name.size() && *end == after && pid > 0 ? pid : 0;
}

/// The run an undo folder belongs to: "<pid>_<mark>" for "<pid>_<mark>_<n>",
/// or "<pid>" for an earlier version's "<pid>_<n>"; empty for any other name.
std::string RunOf(const std::string& name)
{
    const auto digits = [](std::string_view t) {
        return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t first = name.find('_');
    if (first == std::string::npos || !digits(std::string_view(name).substr(0, first)))
        return {};
    const std::size_t second = name.find('_', first + 1);
    if (second == std::string::npos)
        return digits(std::string_view(name).substr(first + 1)) ? name.substr(0, first) : std::string();
    if (!digits(std::string_view(name).substr(first + 1, second - first - 1)) ||
        !digits(std::string_view(name).substr(second + 1)))
        return {};
    return name.substr(0, second);
}

/// The run a lock file stands for: "<pid>_<mark>" for "<pid>_<mark>.lock",
/// or "<pid>" for an earlier version's "<pid>.lock"; empty for any other file.
std::string RunOfLock(const std::string& name)
{
    constexpr std::string_view suffix = ".lock";
    if (!name.ends_with(suffix))
        return {};
    const std::string run = name.substr(0, name.size() - suffix.size());
    return RunOf(run + "_0") == run ? run : std::string();
}

/// Removes the lock file of an ended run once none of its undo folders is
/// left in the root.
void RemoveLockWhenDone(const CQN_FilePath& root, const std::string& run)
{
    CQN_FilePathList entries;
    if (run.empty() || !root.ListFolder(entries))
        return;
    const std::string mine = run + "_";
    for (const CQN_FilePath& f : entries)
        if (f.IsFolder() && f.GetFileName().rfind(mine, 0) == 0)
            return;
    CQN_VeskProcess::RemoveEnded(run, root);
}

/// The stamp the file the record names had when the record was written. A
/// record of an older version holds none: a file last written before the
/// record counts as unchanged since, any other as saved after it.
std::string RecordedFileStamp(const CQN_FilePath& record, const CQN_FilePath& file)
{
    const CQN_FilePath manifestFile = Child(record, kAutosaveManifestName);
    const auto text = ReadText(manifestFile);
    Manifest m;
    if (text && ParseManifest(*text, m) && m.saved)
        return *m.saved;
    std::error_code error;
    const auto fileTime = std::filesystem::last_write_time(file.GetPathUtf8(), error);
    if (error)
        return CQN_VeskAutosave::SavedFileStamp(file); // no file: nothing newer to keep
    const auto recordTime = std::filesystem::last_write_time(manifestFile.GetPathUtf8(), error);
    if (!error && fileTime < recordTime)
        return CQN_VeskAutosave::SavedFileStamp(file);
    return "saved after the copy"; // the form of no stamp
}

bool RemoveStaleFoldersIn(const CQN_FilePath& root, std::vector<CQN_FilePath>& records)
{
    CQN_FilePathList folders;
    if (!root.ListFolder(folders))
        return false;
    bool found = false;
    for (const CQN_FilePath& folder : folders) {
        const std::string name = folder.GetFileName();
        if (!folder.IsFolder()) {
            // The lock of a run that ended with nothing left to recover.
            if (const std::string run = RunOfLock(name);
                !run.empty() && !CQN_VeskProcess::IsRunHeld(run, root))
                RemoveLockWhenDone(root, run);
            continue;
        }
        // Each folder is judged by its own run's lock, so a run that shares
        // its process id with another (in another container) stays its own.
        // The id's lock of an earlier version still counts for its folders.
        const std::string run = RunOf(name);
        const int pid = OwnerOf(name, '_');
        if (run.empty() || pid == 0 || CQN_VeskProcess::IsRunHeld(run, root) ||
            CQN_VeskProcess::IsRunHeld(std::to_string(pid), root))
            continue;
        CQN_FilePathList inside;
        if (!folder.ListFolder(inside))
            continue;
        // The folders of a run over other data folders are that run's to recover.
        if (std::any_of(inside.begin(), inside.end(),
                        [&](const CQN_FilePath& f) { return IsOtherRunsRecord(f); }))
            continue;
        bool kept = false;
        for (const CQN_FilePath& f : inside) {
            const std::string n = f.GetFileName();
            if (f.IsFolder() && n.rfind(kAutosaveFolderPrefix, 0) == 0 &&
                Child(f, kAutosaveManifestName).Exists()) {
                records.push_back(f);
                kept = found = true;
            } else if (f.IsFolder()) {
                (void)RemoveFolder(f);
            } else {
                (void)f.Delete();
            }
        }
        if (!kept) {
            (void)folder.RemoveFolder();
            RemoveLockWhenDone(root, run);
        }
    }
    return found;
}

} // namespace

bool CQN_VeskAutosave::WriteSnapshot(bool all)
{
    const CQN_VeskPageCodec* codec = GetPageCodec();
    if (!codec || !document || document->autosave_folder.IsEmpty())
        return false;
    const CQN_FilePath& folder = document->autosave_folder;
    // The pages kept from the last copy describe the folder's files: a folder
    // that went with the undo steps (a design replaced, the steps cleared)
    // holds none of them any more.
    if (!folder.IsFolder())
        written_.clear();
    if (!EnsureFolder(folder))
        return false;

    std::string manifest(kManifestHeader);
    manifest += "\ntitle " + Escape(document->title.ToUtf8String());
    manifest += "\nfile " + Escape(document->file_path.GetPathUtf8());
    // Recovery tells by this whether the file was saved again after the copy.
    if (!document->file_path.IsEmpty())
        manifest += "\nsaved " + Escape(SavedFileStamp(document->file_path));
    manifest += "\ncurrent " + std::to_string(document->GetCurrentPageIndex());

    std::string data;
    if (!codec->WriteDocumentData(*document, data) || !Child(folder, kDocumentDataName).WriteData(data, true))
        return false;
    manifest += std::string("\ndata ") + kDocumentDataName;

    std::set<std::string> keep{kAutosaveManifestName, kDocumentDataName, kAssetsFolder};
    std::map<std::string, std::string> copies; // original path -> copy name
    for (const auto& page : document->Pages()) {
        std::string bytes;
        if (!codec->WritePage(*page, bytes))
            return false;
        const std::string name = "page_" + std::to_string(page->id) + ".vpg";
        auto it = written_.find(page->id);
        if (all || it == written_.end() || it->second != bytes) {
            if (!Child(folder, name).WriteData(bytes, true))
                return false;
            written_[page->id] = std::move(bytes);
        }
        keep.insert(name);
        manifest += "\npage " + std::to_string(page->id) + " " + Escape(name);

        // Pictures and patterns are copied, so that the record outlives the
        // process's asset folder.
        std::vector<CQN_FilePath> assets;
        codec->CollectAssetFiles(*page, assets);
        for (const CQN_FilePath& a : assets) {
            if (copies.count(a.GetPathUtf8()) || !a.IsRegularFile())
                continue;
            const std::string copyName = std::to_string(copies.size()) + "_" + a.GetFileName();
            const CQN_FilePath assetFolder = Child(folder, kAssetsFolder);
            const CQN_FilePath copy = Child(assetFolder, copyName);
            if (!copy.Exists() && (!EnsureFolder(assetFolder) || !a.CopyTo(copy, nullptr, true)))
                return false;
            copies[a.GetPathUtf8()] = copyName;
            manifest += "\nasset " + Escape(copyName) + "\t" + Escape(a.GetPathUtf8());
        }
    }
    // The record belongs to the data folders of this run: another home of the
    // same account shares the temporary folder but not this work. Last, so
    // that a copy cut short never names a folder cut short.
    manifest += "\nrecovery " + Escape(GetAppFolders().Get(AppFolder::Recovery).GetPathUtf8());
    manifest += "\n";
    const CQN_FilePath manifestFile = Child(folder, kAutosaveManifestName);
    if (!manifestFile.WriteData(manifest, true))
        return false;
    document->autosave_file = manifestFile;

    // Pages deleted since the last copy leave their files behind otherwise.
    CQN_FilePathList files;
    if (folder.ListFolder(files))
        for (const CQN_FilePath& f : files)
            if (!keep.count(f.GetFileName()))
                (void)f.Delete();
    for (auto it = written_.begin(); it != written_.end();)
        it = keep.count("page_" + std::to_string(it->first) + ".vpg") ? std::next(it) : written_.erase(it);
    return true;
}

std::string CQN_VeskAutosave::SavedFileStamp(const CQN_FilePath& file)
{
    struct stat st
    {
    };
    if (file.IsEmpty() || ::stat(file.GetPathUtf8().c_str(), &st) != 0)
        return {};
    // A save writes a new file and renames it over the old one: the inode
    // changes with every save, also within one tick of the file clock.
    return fmt::format("{} {} {}.{:09}", static_cast<std::uint64_t>(st.st_ino),
                       static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                       static_cast<long>(st.st_mtim.tv_nsec));
}

void CQN_VeskAutosave::Remove()
{
    written_.clear();
    if (document && !document->autosave_folder.IsEmpty())
        (void)RemoveFolder(document->autosave_folder);
}

bool CQN_VeskAutosave::ReadRecord(const CQN_FilePath& record, CQN_VeskDocument& into)
{
    const CQN_VeskPageCodec* codec = GetPageCodec();
    const auto text = ReadText(Child(record, kAutosaveManifestName));
    Manifest m;
    if (!codec || !text || !ParseManifest(*text, m) || m.pages.empty())
        return false;
    into.title = CQN_WideString::FromUtf8(m.title);
    into.file_path = CQN_FilePath(m.file);
    if (!m.data.empty()) {
        if (!IsPlainName(m.data))
            return false;
        const auto data = ReadText(Child(record, m.data));
        if (!data || !codec->ReadDocumentData(into, *data))
            return false;
    }
    // The run that wrote the record is gone, and its asset folder with it or
    // soon after: the pictures go into this run's asset folder, and the pages
    // read them there. A picture still in this run's folder stays.
    const CQN_FilePath& assets = GetAppFolders().Get(AppFolder::ProcessAssets);
    CQN_VeskMovedAssets moved;
    for (const auto& [copyName, original] : m.assets) {
        if (!IsPlainName(copyName))
            return false;
        const CQN_FilePath named(original);
        if (assets.IsEmpty()) {
            // No asset folder: back where the pages name them.
            CQN_FilePath parent;
            (void)named.GetParentFolder(parent);
            if (!named.Exists() &&
                (!EnsureFolder(parent) ||
                 !Child(Child(record, kAssetsFolder), copyName).CopyTo(named, nullptr, false)))
                return false;
            continue;
        }
        if (named.Exists() && IsInsideFolder(named, assets))
            continue;
        const CQN_FilePath target = FreeName(assets, named.GetFileName());
        if (!EnsureFolder(assets) ||
            !Child(Child(record, kAssetsFolder), copyName).CopyTo(target, nullptr, false))
            return false;
        moved[original] = target;
    }
    into.DeleteAllPages();
    std::int32_t highest = 0;
    for (const auto& [id, name] : m.pages) {
        if (!IsPlainName(name))
            return false;
        const auto bytes = ReadText(Child(record, name));
        if (!bytes)
            return false;
        std::unique_ptr<CQN_VeskPage> page = codec->ReadPage(into, *bytes, moved);
        if (!page)
            return false;
        page->id = id;
        highest = std::max(highest, id);
        into.AppendPage(std::move(page));
    }
    into.next_page_id = std::max(into.next_page_id, CQN_VeskDocument::PageIdAfter(highest));
    into.SetCurrentPage(into.GetPage(std::size_t(std::clamp(m.current, 0, int(into.PageCount()) - 1))));
    return true;
}

bool CQN_VeskAutosave::RemoveStaleFolders(std::vector<CQN_FilePath>& records)
{
    // The undo root of this version, then the one earlier versions used: the
    // copies they left are recovered once, like any other.
    const CQN_FilePath root = UndoRootFolder(), legacy = LegacyUndoRootFolder();
    bool found = !root.IsEmpty() && RemoveStaleFoldersIn(root, records);
    if (!legacy.IsEmpty() && (root.IsEmpty() || !PathsEqual(legacy, root)))
        found = RemoveStaleFoldersIn(legacy, records) || found;
    return found;
}

bool CQN_VeskAutosave::RestoreRecordAsProject(const CQN_FilePath& record, const CQN_FilePath& into,
                                              CQN_FilePath* written, CQN_FilePath* original,
                                              std::string* originalStamp, bool* unreadable)
{
    if (unreadable)
        *unreadable = false;
    const CQN_VeskPageCodec* codec = GetPageCodec();
    if (!codec)
        return false;
    CQN_VeskDocument document;
    // A record that yields no page restores nothing: it counts as unreadable.
    if (!ReadRecord(record, document) || document.PageCount() == 0) {
        if (unreadable)
            *unreadable = true;
        return false;
    }
    CQN_FilePath folder = into.IsEmpty() ? GetAppFolders().Get(AppFolder::Recovery) : into;
    if (!EnsureFolder(folder))
        return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string stamp =
        fmt::format("{:04}_{:02}_{:02}_{:02}_{:02}_{:02}", local.tm_year + 1900, local.tm_mon + 1,
                    local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // Several records restored in the same second must not overwrite each other.
    CQN_FilePath target;
    for (int n = 1;; ++n) {
        const std::string name =
            (n == 1 ? stamp : stamp + "_" + std::to_string(n)) + "." + codec->ProjectExtension();
        target = Child(folder, name);
        if (!target.Exists())
            break;
    }
    if (!codec->WriteProject(document, target))
        return false;
    if (written)
        *written = target;
    if (original)
        *original = document.GetFilePath();
    if (originalStamp)
        *originalStamp = RecordedFileStamp(record, document.GetFilePath());
    CQN_FilePath parent;
    (void)record.GetParentFolder(parent);
    (void)RemoveFolder(record);
    if (!parent.IsEmpty()) {
        (void)RemoveFolder(parent);
        // The run's lock goes with its last undo folder.
        CQN_FilePath root;
        if (parent.GetParentFolder(root))
            RemoveLockWhenDone(root, RunOf(parent.GetFileName()));
    }
    return true;
}
