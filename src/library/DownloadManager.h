#pragma once
/// The queue of store and account downloads of one online account. Items
/// come from a sync check or from an order file ("veskorder" for the first
/// account, "veskorder2" for the second; see docs/account-service.md). A
/// run fetches the items one after the other on a worker thread; each
/// finished download is posted to the interface thread, where it is saved
/// into the download folder of its kind under the last component of the
/// name the service suggests, and recorded in that library's recent
/// downloads and index. The queue is guarded by a mutex; the list windows
/// read it on the interface thread.

#include "foundation/files/FilePath.h"
#include "library/OnlineAccount.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CQN_VeskMyLibraryManager;

/// How far one download has come.
enum class DownloadState : std::int32_t { Waiting = 0, Running = 1, Done = 2, Failed = 3 };

struct DownloadEntry
{
    AccountItem item;
    DownloadState state = DownloadState::Waiting;
    CQN_FilePath saved; ///< where it was saved, when done
};

/// The largest file a download may bring.
inline constexpr std::size_t kMaxDownloadBytes = std::size_t{512} << 20;

class CQN_VeskDownloadManager
{
public:
    /// Runs work on the interface thread (the application posts it to its
    /// event loop; tests run it when they choose).
    using Poster = std::function<void(std::function<void()>)>;
    /// The library that files downloads of a kind (LibraryIndexBits), or null.
    using LibraryOfKind = std::function<CQN_VeskMyLibraryManager*(std::uint32_t kind)>;

    CQN_VeskDownloadManager(CQN_VeskOnlineAccount& account, Poster poster, LibraryOfKind libraries);
    ~CQN_VeskDownloadManager();
    CQN_VeskDownloadManager(const CQN_VeskDownloadManager&) = delete;
    CQN_VeskDownloadManager& operator=(const CQN_VeskDownloadManager&) = delete;

    [[nodiscard]] CQN_VeskOnlineAccount& GetAccount() { return account_; }
    /// Queues an item unless one with its id is queued already.
    void Add(const AccountItem& item);
    /// Reads an order file and queues its items; false for a file that is
    /// not an order file of this account.
    bool ReadOrderFile(const CQN_FilePath& path);
    [[nodiscard]] std::vector<DownloadEntry> Entries() const;
    /// True when no run is going on.
    [[nodiscard]] bool IsIdle() const { return !running_; }
    /// Starts fetching the waiting items; false when a run is going on or
    /// nothing waits.
    bool StartDownloads();
    /// Waits for the worker of the last run to end (its saves may still be
    /// posted).
    void Wait();
    /// Runs after each saved or failed download, on the interface thread.
    std::function<void(const DownloadEntry&)> onFinished;

    /// The name a download is saved under: the last component of the
    /// suggested name, nothing for an empty one or "." or "..".
    [[nodiscard]] static std::optional<std::string> SafeFileName(const std::string& suggested);

private:
    void RunQueue();
    void Finish(std::size_t index, std::optional<std::vector<std::uint8_t>> bytes, std::string suggested);

    CQN_VeskOnlineAccount& account_;
    Poster poster_;
    LibraryOfKind libraries_;
    mutable std::mutex mutex_;
    std::vector<DownloadEntry> entries_;
    std::atomic<bool> running_{false};
    std::thread worker_;
    /// Posted saves check it: they may run after the manager is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
