#pragma once
/// A batch import of files into a library folder: each SVG design is
/// written into the folder with its description (title from the file name,
/// the job's artist and category, the item's price) in its `vesk_meta`
/// element; a pattern picture or package is copied as it is and its
/// description kept in the index. Every file is indexed by the library
/// manager, which must take its kind. The import dialogs own the job while
/// it runs.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"
#include "library/FileEntry.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskMyLibraryManager;

struct LibraryImportItem
{
    CQN_FilePath source;
    std::int32_t priceHundredths = 0; ///< 0 = free
};

class LibraryImportItemList
{
public:
    /// False for a file that is missing or is neither an SVG design nor a
    /// pattern picture or package.
    bool AddFile(const CQN_FilePath& path, std::int32_t priceHundredths = 0);
    [[nodiscard]] const std::vector<LibraryImportItem>& Items() const { return items_; }

private:
    std::vector<LibraryImportItem> items_;
};

/// Flags of RunLibraryImportJob.
namespace LibraryImportFlags {
inline constexpr unsigned ReplaceExisting = 1; ///< without it a taken name gets " (2)", " (3)" ...
} // namespace LibraryImportFlags

class LibraryImportJob
{
public:
    explicit LibraryImportJob(CQN_VeskMyLibraryManager& manager) : manager_(manager) {}
    void SetArtist(const CQN_WideString& artist) { artist_ = artist; }
    void SetCategory(const CQN_WideString& category) { category_ = category; }
    LibraryImportItemList& GetItems() { return items_; }
    /// The entries made by the last run, in item order.
    [[nodiscard]] const std::vector<EntryPtr>& Results() const { return results_; }
    /// Items that could not be imported by the last run.
    [[nodiscard]] const std::vector<CQN_FilePath>& Failures() const { return failures_; }

    /// Imports every item into the folder (made when missing); answers the
    /// number of entries made.
    int Run(const CQN_FilePath& folder, unsigned flags);

private:
    EntryPtr WriteDesign(const LibraryImportItem& item, const CQN_FilePath& folder, bool replace);
    EntryPtr CopyPattern(const LibraryImportItem& item, const CQN_FilePath& folder, bool replace);

    CQN_VeskMyLibraryManager& manager_;
    CQN_WideString artist_, category_;
    LibraryImportItemList items_;
    std::vector<EntryPtr> results_;
    std::vector<CQN_FilePath> failures_;
};

[[nodiscard]] std::unique_ptr<LibraryImportJob> InitLibraryImportJob(CQN_VeskMyLibraryManager& manager);
int RunLibraryImportJob(LibraryImportJob& job, const CQN_FilePath& folder, unsigned flags);
void DestroyLibraryImportJob(std::unique_ptr<LibraryImportJob>& job);
