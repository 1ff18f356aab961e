#include "library/LibraryImportJob.h"

#include "library/MyLibraryManager.h"

#include <filesystem>

bool LibraryImportItemList::AddFile(const CQN_FilePath& path, std::int32_t priceHundredths)
{
    if (!path.IsRegularFile() || LowerExtensionOf(path) != "svg")
        return false;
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
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 2;; ++n) {
        target = folder;
        target.AppendComponent(stem + " (" + std::to_string(n) + ").svg");
        if (!target.Exists())
            return target;
    }
}

} // namespace

int LibraryImportJob::Run(const CQN_FilePath& folder, unsigned flags)
{
    results_.clear();
    failures_.clear();
    std::error_code error;
    std::filesystem::create_directories(folder.GetPathUtf8(), error);
    if (!folder.IsFolder()) {
        for (const auto& item : items_.Items())
            failures_.push_back(item.source);
        return 0;
    }
    for (const auto& item : items_.Items()) {
        CQN_VeskFileEntrySvg source;
        const CQN_FilePath target = TargetFor(folder, item.source, (flags & LibraryImportFlags::ReplaceExisting) != 0);
        const bool written = source.SetPath(item.source, 0) && source.ReadFileMetadata() && [&] {
            if (!artist_.IsEmpty())
                source.artist = artist_;
            if (!category_.IsEmpty())
                source.category = category_;
            source.priceHundredths = item.priceHundredths;
            return source.ReadMetadata(target);
        }();
        EntryPtr entry = written ? manager_.LoadFile(target) : nullptr;
        if (entry == nullptr) {
            failures_.push_back(item.source);
            continue;
        }
        entry->priceHundredths = item.priceHundredths;
        if (CQN_VeskFileEntry* shown = manager_.GetRoot().FindFolderByPath(folder))
            (void)shown->AddChild(entry);
        results_.push_back(std::move(entry));
    }
    return static_cast<int>(results_.size());
}

std::unique_ptr<LibraryImportJob> InitLibraryImportJob(CQN_VeskMyLibraryManager& manager)
{
    return std::make_unique<LibraryImportJob>(manager);
}

int RunLibraryImportJob(LibraryImportJob& job, const CQN_FilePath& folder, unsigned flags)
{
    return job.Run(folder, flags);
}

void DestroyLibraryImportJob(std::unique_ptr<LibraryImportJob>& job) { job.reset(); }
