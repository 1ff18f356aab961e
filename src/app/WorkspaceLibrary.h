#pragma once
/// What the main window holds of the design library: the content context
/// (package key and signed-in account), the library managers of designs,
/// fonts, projects, patterns and mat templates over the process-wide library database list, the two online
/// accounts with their download queues, and the library root folder entry. Owned by the main window, opened
/// in its start-up steps, used on the interface thread.

#include "generators/monogram/MonogramLibraries.h"
#include "library/ContentContext.h"
#include "library/DownloadManager.h"
#include "library/FontPackages.h"
#include "library/MyLibraryManager.h"
#include "library/OnlineAccount.h"

#include <array>
#include <functional>
#include <memory>

class CQN_VeskAppOptions;
class CQN_AppFolders;

class CQN_VeskWorkspaceLibrary
{
public:
    CQN_VeskWorkspaceLibrary(CQN_VeskAppOptions& options, const CQN_AppFolders& folders);
    ~CQN_VeskWorkspaceLibrary();

    /// "DB List": the process-wide library database list, made when missing
    /// and opened in the data folder; true when all seven indexes opened.
    bool OpenDatabaseList();
    /// "Patterns": the patterns library.
    bool OpenPatterns();
    /// The mat templates, designs ("Library"), projects ("Projects") and
    /// fonts libraries; `step` hears each label before its library opens.
    bool OpenLibraries(const std::function<void(const char*)>& step = {});

    /// The monogram frames and texts, opened when first asked for (the
    /// Monogram dialog). True.
    bool OpenMonograms();
    [[nodiscard]] CQN_VeskMyLibraryManager_MonogramFrame* MonogramFrames() const { return monogramFrames_.get(); }
    [[nodiscard]] CQN_VeskMyLibraryManager_MonogramText* MonogramTexts() const { return monogramTexts_.get(); }

    [[nodiscard]] CQN_VeskContentContext& Content() { return content_; }
    [[nodiscard]] CQN_VeskMyLibraryManager_MyLibrary* Designs() const { return designs_.get(); }
    [[nodiscard]] CQN_VeskMyLibraryManager_Projects* Projects() const { return projects_.get(); }
    [[nodiscard]] CQN_VeskMyLibraryManager_Patterns* Patterns() const { return patterns_.get(); }
    [[nodiscard]] CQN_VeskMyLibraryManager_Canvas* MatTemplates() const { return mats_.get(); }
    [[nodiscard]] CQN_VeskMyLibraryManager_Fonts* Fonts() const { return fonts_.get(); }
    /// The library of a kind, or null before it is opened.
    [[nodiscard]] CQN_VeskMyLibraryManager* ManagerOfKind(LibraryKind kind) const;
    /// The library that files downloads of an index kind bit.
    [[nodiscard]] CQN_VeskMyLibraryManager* ManagerForDownload(std::uint32_t kindBits) const;
    [[nodiscard]] LibraryDatabaseList* DatabaseList() const { return databases_; }
    [[nodiscard]] CQN_VeskOnlineAccount& Account(int number) { return *accounts_[number == 0 ? 0 : 1]; }
    /// The download queue of an account (the store's first, the second account's second).
    [[nodiscard]] CQN_VeskDownloadManager& Downloads(int number) { return *downloads_[number == 0 ? 0 : 1]; }
    [[nodiscard]] CQN_VeskFileEntryFolder& Root() { return root_; }
    /// The pictures the Pattern Fill dialog loaded during this run.
    [[nodiscard]] CQN_VeskFileEntryFolder& LoadedImages() { return loadedImages_; }

private:
    const CQN_AppFolders& folders_;
    CQN_VeskContentContext content_;
    LibraryDatabaseList* databases_ = nullptr;
    std::unique_ptr<CQN_VeskMyLibraryManager_MyLibrary> designs_;
    std::unique_ptr<CQN_VeskMyLibraryManager_Projects> projects_;
    std::unique_ptr<CQN_VeskMyLibraryManager_Patterns> patterns_;
    std::unique_ptr<CQN_VeskMyLibraryManager_Canvas> mats_;
    std::unique_ptr<CQN_VeskMyLibraryManager_Fonts> fonts_;
    std::unique_ptr<LibraryDatabaseList> unopenedIndexes_; ///< the monograms' when the list is not open
    std::unique_ptr<CQN_VeskMyLibraryManager_MonogramFrame> monogramFrames_;
    std::unique_ptr<CQN_VeskMyLibraryManager_MonogramText> monogramTexts_;
    std::array<std::unique_ptr<CQN_VeskOnlineAccount>, 2> accounts_;
    std::array<std::unique_ptr<CQN_VeskDownloadManager>, 2> downloads_;
    CQN_VeskFileEntryFolder root_; ///< the library root, with an empty name
    CQN_VeskFileEntryFolder loadedImages_;
};
