#pragma once
/// The two monogram libraries: the frames and the text templates that the
/// Monogram dialog offers. Each scans the shipped monogram folder of its
/// kind and then the user's ("Monogram/Frames" or "Monogram/Text" of the
/// library base folder), turns every monogram file into entries under its
/// library folder, indexes them, and remembers the default bundle ("Classic"
/// frames, "Basic" texts; the later of two bundles of that title).
///
/// The main window owns both and opens them when the dialog first opens.
/// Each keeps a connection open on a database of its name in the data folder,
/// and opening them makes sure the process-wide list of temporary-folder
/// records of each kind holds a free record.

#include "generators/monogram/MonogramPackages.h"
#include "library/MyLibraryManager.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A temporary folder a monogram kind works in: the folder and whether it is
/// taken.
struct CQN_VeskMonogramTempRecord
{
    CQN_FilePath path;
    bool inUse = false;

    /// Appends a free record for the file or folder `name` in the program's
    /// private temporary folder (an empty path when that cannot be made).
    static void Create(std::vector<CQN_VeskMonogramTempRecord>& records, std::string_view name);
};

class CQN_VeskMyLibraryManager_Monogram : public CQN_VeskMyLibraryManager
{
public:
    /// What tells the two libraries apart.
    struct Kind
    {
        LibraryIndexKind index;
        const char* favourites;
        const char* extension;
        const char* subfolder;
        const char* defaultName;
        std::uint32_t bundleFlags;
        const char* tempName;
        std::vector<CQN_VeskMonogramTempRecord>& (*tempRecords)();
    };

    ~CQN_VeskMyLibraryManager_Monogram() override;

    /// Opens the index, favourites and library as every library opens, then
    /// the held connection on "<name>.dat" in the data folder (once). The
    /// result is that of the library's opening.
    [[nodiscard]] bool Open() override;
    [[nodiscard]] bool IsHeldConnectionOpen() const { return held_.IsOpen(); }
    /// The process-wide temporary-folder records of this kind.
    [[nodiscard]] std::vector<CQN_VeskMonogramTempRecord>& TempRecords() const { return tempRecords_(); }
    /// Appends a record when the kind's list holds no free one.
    void EnsureFreeTempRecord() const;

    /// Builds the favourites and library folders and fills the library
    /// folder from the scanned folders, the first time; later calls only
    /// count. True.
    bool LoadLibrary();
    bool RebuildStandardFolders() override { return LoadLibrary(); }
    /// Adds an entry for every monogram file directly in the folder to
    /// target; a bundle folder whose title is `defaultName` becomes
    /// `*defaultOut`. Directories, links and other files are passed over.
    /// True (also for a missing folder).
    bool ScanFolder(const CQN_FilePath& folderPath, CQN_VeskFileEntry& target,
                    const CQN_WideString* defaultName, std::shared_ptr<CQN_VeskFileEntryFolder>* defaultOut);
    /// The entry of one monogram file: a bundle folder (its parts indexed
    /// with the kind's bundle flags) or a single entry (indexed with 0);
    /// null for another extension or a file that reads as neither.
    [[nodiscard]] EntryPtr LoadFile(const CQN_FilePath& filePath);

    [[nodiscard]] bool Accepts(const std::string& extension) const override
    {
        return extension == extension_;
    }
    [[nodiscard]] CQN_FilePath DownloadFolder() const override { return userFolder_; }

    [[nodiscard]] CQN_VeskFileEntryFolder* GetLibraryFolder() const { return libraryFolder_.get(); }
    [[nodiscard]] CQN_VeskFileEntryFolder* GetDefaultFolder() const { return defaultFolder_.get(); }
    [[nodiscard]] int LoadCount() const { return loads_; }
    /// The folders scanned, in order: the shipped one, then the user's.
    [[nodiscard]] std::vector<CQN_FilePath> ScannedFolders() const { return {shippedFolder_, userFolder_}; }
    /// Refills an entry that is not a bundle from its folder.
    bool RefillFolder(CQN_VeskFileEntry& folder);

    /// A bundle that LoadFile refused as unsafe to read: its entries share
    /// bytes, or its packages pass the bundle limit together.
    struct RefusedBundle
    {
        CQN_FilePath path;
        DigiBundleRefusal why;
    };
    /// The bundles refused since the last call, in the order they were met.
    [[nodiscard]] std::vector<RefusedBundle> TakeRefusedBundles() { return std::exchange(refused_, {}); }

protected:
    CQN_VeskMyLibraryManager_Monogram(const Kind& kind, const CQN_FilePath& userFolder,
                                      const CQN_AppFolders& folders, LibraryDatabaseList& indexes,
                                      const CQN_VeskContentContext& content);
    [[nodiscard]] virtual std::shared_ptr<CQN_VeskFileEntryFolderVeskBundleMonogram>
    NewBundleFolder() const = 0;
    [[nodiscard]] virtual std::shared_ptr<CQN_VeskFileEntryVeskMonogram> NewSingleEntry() const = 0;

private:
    std::string favouritesName_;
    std::string tempName_;
    std::vector<CQN_VeskMonogramTempRecord>& (*tempRecords_)();
    LibraryHeldConnection held_;
    std::string extension_;
    CQN_WideString defaultName_;
    std::uint32_t bundleFlags_;
    CQN_FilePath shippedFolder_, userFolder_;
    std::shared_ptr<CQN_VeskFileEntryFolder> libraryFolder_;
    std::shared_ptr<CQN_VeskFileEntryFolder> defaultFolder_;
    bool loaded_ = false;
    int loads_ = 0;
    std::vector<RefusedBundle> refused_;
};

class CQN_VeskMyLibraryManager_MonogramFrame : public CQN_VeskMyLibraryManager_Monogram
{
public:
    CQN_VeskMyLibraryManager_MonogramFrame(const CQN_AppFolders& folders, LibraryDatabaseList& indexes,
                                           const CQN_VeskContentContext& content);

protected:
    [[nodiscard]] std::shared_ptr<CQN_VeskFileEntryFolderVeskBundleMonogram> NewBundleFolder() const override
    {
        return std::make_shared<CQN_VeskFileEntryFolderVeskBundleMonogramFrame>();
    }
    [[nodiscard]] std::shared_ptr<CQN_VeskFileEntryVeskMonogram> NewSingleEntry() const override
    {
        return std::make_shared<CQN_VeskFileEntryVeskMonogramFrame>();
    }
};

class CQN_VeskMyLibraryManager_MonogramText : public CQN_VeskMyLibraryManager_Monogram
{
public:
    CQN_VeskMyLibraryManager_MonogramText(const CQN_AppFolders& folders, LibraryDatabaseList& indexes,
                                          const CQN_VeskContentContext& content);

protected:
    [[nodiscard]] std::shared_ptr<CQN_VeskFileEntryFolderVeskBundleMonogram> NewBundleFolder() const override
    {
        return std::make_shared<CQN_VeskFileEntryFolderVeskBundleMonogramText>();
    }
    [[nodiscard]] std::shared_ptr<CQN_VeskFileEntryVeskMonogram> NewSingleEntry() const override
    {
        return std::make_shared<CQN_VeskFileEntryVeskMonogramText>();
    }
};
