/*
 * Imports a list of picture and design files into a library folder. Files are filtered by
 * extension when queued; `Run` then takes them in order, rewriting SVG designs with their
 * description and copying other pictures byte for byte. Either way the library manager loads the
 * finished target, and that entry, not the source, is handed out. One failing item does not stop
 * the rest.
 */
#include "library/LibraryImportJob.h"

#include "library/MyLibraryManager.h"

#include <filesystem>

namespace {

bool IsImportable(const std::string& extension)
{
    // The comparison is exact, so the extension must already be in lower case and without its dot.
    for (const char* kind : {"svg", "png", "jpg", "jpeg", "gif", "bmp", "veskpat"})
        if (extension == kind)
            return true;
    return false;
}

} // namespace

bool LibraryImportItemList::AddFile(const CQN_FilePath& path, std::int32_t priceHundredths)
{
    if (!path.IsRegularFile() || !IsImportable(LowerExtensionOf(path)))
        return false;
    // A negative price is stored as 0.
    items_.push_back({path, priceHundredths < 0 ? 0 : priceHundredths});
    return true;
}

namespace {

/// The target for a name in the folder; a taken name gets a number unless
/// it is to be replaced.
CQN_FilePath TargetFor(const CQN_FilePath& folder, const CQN_FilePath& source, bool replace)
{
    const std::string name = source.GetFileName();
    CQN_FilePath target = folder;
    target.AppendComponent(name);
    if (replace || !target.Exists())
        return target;
    // Splits at the last dot, so the number lands before the extension: with "rose.svg" taken, the
    // next tries are "rose (2).svg", then "rose (3).svg". A name without a dot gets the number at
    // its end.
    const std::string::size_type dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (int n = 2;; ++n) {
        target = folder;
        target.AppendComponent(stem + " (" + std::to_string(n) + ")" + extension);
        if (!target.Exists())
            return target;
    }
}

} // namespace

int LibraryImportJob::Run(const CQN_FilePath& folder, unsigned flags)
{
    // Results and failures describe the latest run only. The queue is not emptied, so a second run
    // imports the same items again, under numbered names unless replacing.
    results_.clear();
    failures_.clear();
    std::error_code error;
    // The error code overload does not throw on a file system error; the folder check below
    // decides, and without a folder every item is listed as failed.
    std::filesystem::create_directories(folder.GetPathUtf8(), error);
    if (!folder.IsFolder()) {
        for (const auto& item : items_.Items())
            failures_.push_back(item.source);
        return 0;
    }
    const bool replace = (flags & LibraryImportFlags::ReplaceExisting) != 0;
    for (const auto& item : items_.Items()) {
        const std::string extension = LowerExtensionOf(item.source);
        EntryPtr entry = manager_.Accepts(extension) ? extension == "svg" ? WriteDesign(item, folder, replace)
                                                                          : CopyPattern(item, folder, replace)
                                                     : nullptr;
        if (entry == nullptr) {
            failures_.push_back(item.source);
            continue;
        }
        entry->priceHundredths = item.priceHundredths;
        // The folder may not be in the manager's tree; the entry still counts as imported then.
        if (CQN_VeskFileEntry* shown = manager_.GetRoot().FindFolderByPath(folder))
            (void)shown->AddChild(entry);
        results_.push_back(std::move(entry));
    }
    return static_cast<int>(results_.size());
}

EntryPtr LibraryImportJob::WriteDesign(const LibraryImportItem& item, const CQN_FilePath& folder,
                                       bool replace)
{
    CQN_VeskFileEntrySvg source;
    const CQN_FilePath target = TargetFor(folder, item.source, replace);
    // The steps short-circuit: nothing is written unless the source's own description was read. A
    // job artist or category replaces the file's, while an empty one keeps it.
    const bool written = source.SetPath(item.source, 0) && source.ReadFileMetadata() && [&] {
        if (!artist_.IsEmpty())
            source.artist = artist_;
        if (!category_.IsEmpty())
            source.category = category_;
        source.priceHundredths = item.priceHundredths;
        return source.ReadMetadata(target);
    }();
    return written ? manager_.LoadFile(target) : nullptr;
}

EntryPtr LibraryImportJob::CopyPattern(const LibraryImportItem& item, const CQN_FilePath& folder,
                                       bool replace)
{
    const CQN_FilePath target = TargetFor(folder, item.source, replace);
    std::error_code error;
    // Without replacing, the copy fails if the target has appeared since its name was chosen.
    if (!std::filesystem::copy_file(item.source.GetPathUtf8(), target.GetPathUtf8(),
                                    replace ? std::filesystem::copy_options::overwrite_existing
                                            : std::filesystem::copy_options::none,
                                    error))
        return nullptr;
    EntryPtr entry = manager_.LoadFile(target);
    if (entry == nullptr) {
        // not a picture the library can show after all: it does not stay
        std::filesystem::remove(target.GetPathUtf8(), error);
        return nullptr;
    }
    // a picture holds no description of its own: the index keeps it
    if (!artist_.IsEmpty())
        entry->artist = artist_;
    // Set after loading, so the index entry must be updated once both texts are in place.
    if (!category_.IsEmpty())
        entry->category = category_;
    (void)manager_.UpdateIndexEntry(*entry);
    return entry;
}

std::unique_ptr<LibraryImportJob> InitLibraryImportJob(CQN_VeskMyLibraryManager& manager)
{
    return std::make_unique<LibraryImportJob>(manager);
}

int RunLibraryImportJob(LibraryImportJob& job, const CQN_FilePath& folder, unsigned flags)
{
    return job.Run(folder, flags);
}

void DestroyLibraryImportJob(std::unique_ptr<LibraryImportJob>& job)
{
    // Also nulls the caller's pointer, so a repeated call does nothing.
    job.reset();
}
