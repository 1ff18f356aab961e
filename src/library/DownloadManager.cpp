#include "library/DownloadManager.h"

#include "foundation/files/AtomicFileWriter.h"
#include "foundation/net/InternetHttp.h"
#include "library/MyLibraryManager.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace {

constexpr std::int32_t kDownloadSeconds = 300;
constexpr std::size_t kMaxOrderBytes = 1u << 20;
constexpr std::size_t kMaxOrderItems = 10000;

struct DownloadBuffer
{
    std::vector<std::uint8_t> bytes;
    bool overflow = false;
};

void CollectBytes(const void* data, std::size_t count, void* user)
{
    auto& buffer = *static_cast<DownloadBuffer*>(user);
    if (buffer.overflow || buffer.bytes.size() + count > kMaxDownloadBytes) {
        buffer.overflow = true;
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    buffer.bytes.insert(buffer.bytes.end(), bytes, bytes + count);
}

/// A download path must stay on the service: a path below its address.
bool IsServicePath(const std::string& path)
{
    return !path.empty() && path[0] == '/' && path.rfind("//", 0) != 0 && path.find("://") == std::string::npos &&
           path.find_first_of("\r\n") == std::string::npos;
}

/// The suggested name of an item without one from the service: its title.
std::string NameOfItem(const AccountItem& item) { return item.title.ToUtf8String(); }

} // namespace

CQN_VeskDownloadManager::CQN_VeskDownloadManager(CQN_VeskOnlineAccount& account, Poster poster,
                                                 LibraryOfKind libraries)
    : account_(account), poster_(std::move(poster)), libraries_(std::move(libraries))
{
}

CQN_VeskDownloadManager::~CQN_VeskDownloadManager()
{
    *alive_ = false;
    Wait();
}

std::optional<std::string> CQN_VeskDownloadManager::SafeFileName(const std::string& suggested)
{
    std::string name = suggested;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos)
        return std::nullopt;
    return name;
}

void CQN_VeskDownloadManager::Add(const AccountItem& item)
{
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_)
        if (entry.item.fileId == item.fileId && entry.state != DownloadState::Failed)
            return;
    entries_.push_back({item, DownloadState::Waiting, {}});
}

bool CQN_VeskDownloadManager::ReadOrderFile(const CQN_FilePath& path)
{
    std::ifstream in(path.GetPathUtf8(), std::ios::binary);
    if (!in)
        return false;
    std::string header;
    std::getline(in, header);
    if (!header.empty() && header.back() == '\r')
        header.pop_back();
    const std::string expected = account_.GetNumber() == 0 ? "VESKORDER 1" : "VESKORDER2 1";
    if (header != expected)
        return false;
    std::string line;
    std::size_t read = header.size();
    std::size_t count = 0;
    while (std::getline(in, line) && count < kMaxOrderItems) {
        read += line.size() + 1;
        if (read > kMaxOrderBytes)
            break;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // <id>;<kind>;<name>;<path>
        std::size_t a = line.find(';'), b = a == std::string::npos ? a : line.find(';', a + 1);
        std::size_t c = b == std::string::npos ? b : line.find(';', b + 1);
        if (c == std::string::npos)
            continue;
        AccountItem item;
        const auto number = [&](std::size_t from, std::size_t to, std::uint32_t& out) {
            const auto [end, error] = std::from_chars(line.data() + from, line.data() + to, out);
            return error == std::errc() && end == line.data() + to;
        };
        if (!number(0, a, item.fileId) || !number(a + 1, b, item.kind) || item.fileId == 0)
            continue;
        const std::optional<std::string> name = SafeFileName(line.substr(b + 1, c - b - 1));
        item.title = CQN_WideString::FromUtf8(name.value_or(""));
        item.downloadPath = line.substr(c + 1);
        if (!name || !IsServicePath(item.downloadPath))
            continue;
        Add(item);
        ++count;
    }
    return true;
}

std::vector<DownloadEntry> CQN_VeskDownloadManager::Entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

bool CQN_VeskDownloadManager::StartDownloads()
{
    if (running_)
        return false;
    {
        std::lock_guard lock(mutex_);
        if (std::none_of(entries_.begin(), entries_.end(),
                         [](const DownloadEntry& entry) { return entry.state == DownloadState::Waiting; }))
            return false;
    }
    Wait();
    running_ = true;
    worker_ = std::thread([this] { RunQueue(); });
    return true;
}

void CQN_VeskDownloadManager::Wait()
{
    if (worker_.joinable())
        worker_.join();
}

void CQN_VeskDownloadManager::RunQueue()
{
    const std::string base = account_.GetSession().GetBaseAddress();
    for (;;) {
        std::size_t index = 0;
        AccountItem item;
        {
            std::lock_guard lock(mutex_);
            while (index < entries_.size() && entries_[index].state != DownloadState::Waiting)
                ++index;
            if (index == entries_.size())
                break;
            entries_[index].state = DownloadState::Running;
            item = entries_[index].item;
        }
        std::optional<std::vector<std::uint8_t>> bytes;
        std::string suggested = NameOfItem(item);
        if (!base.empty() && IsServicePath(item.downloadPath)) {
            CQN_InternetHttp_Curl http;
            DownloadBuffer buffer;
            http.dataCallback = &CollectBytes;
            http.dataUser = &buffer;
            http.timeoutSeconds = kDownloadSeconds;
            if (http.Open() && http.SetUrl(base, item.downloadPath) &&
                http.Request(item.fileId, HttpRequestFlags::CollectHeaders, nullptr) && !buffer.overflow &&
                http.GetResponseStatus() == 200) {
                bytes = std::move(buffer.bytes);
                CQN_WideString name;
                if (http.GetContentDispositionFileName(name))
                    suggested = name.ToUtf8String();
            }
        }
        poster_([this, alive = alive_, index, bytes = std::move(bytes), suggested]() mutable {
            if (*alive)
                Finish(index, std::move(bytes), std::move(suggested));
        });
    }
    running_ = false;
}

void CQN_VeskDownloadManager::Finish(std::size_t index, std::optional<std::vector<std::uint8_t>> bytes,
                                     std::string suggested)
{
    DownloadEntry finished;
    {
        std::lock_guard lock(mutex_);
        if (index >= entries_.size())
            return;
        finished = entries_[index];
    }
    finished.state = DownloadState::Failed;
    CQN_VeskMyLibraryManager* library = libraries_ ? libraries_(finished.item.kind) : nullptr;
    const std::optional<std::string> name = SafeFileName(suggested);
    if (bytes && name && library != nullptr) {
        CQN_FilePath folder = library->DownloadFolder();
        std::error_code ignored;
        std::filesystem::create_directories(folder.GetPathUtf8(), ignored);
        CQN_FilePath target = folder;
        target.AppendComponent(*name);
        CQN_AtomicFileWriter writer;
        if (!folder.IsEmpty() && writer.Open(target.GetPathUtf8()) &&
            writer.Write(std::span<const std::uint8_t>(*bytes)) && writer.Commit()) {
            finished.saved = target;
            finished.state = DownloadState::Done;
            (void)library->RecordDownload(target); // the file stays even if the index cannot take it
        }
    }
    {
        std::lock_guard lock(mutex_);
        entries_[index].state = finished.state;
        entries_[index].saved = finished.saved;
    }
    if (onFinished)
        onFinished(finished);
}
