/*
 * Lines reach disk through two routes that share a path, a memory buffer and two request flags.
 * `WriteLine` first carries out a pending recreation or rename, then sends the held lines and its
 * own in one append; `BufferLine` leaves those requests pending. Which log is active is a separate
 * atomic pointer, so creating the process-wide file does not by itself turn logging on.
 */
#include "foundation/log/DebugLog.h"

#include "platform/time/Clock.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

// Not owned: a log set here must outlive its use. The atomic covers the pointer, not the log's
// contents.
std::atomic<CQN_DebugLog*> activeLog{nullptr};

bool MakeEmpty(const CQN_FilePath& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    return std::fclose(file) == 0;
}

} // namespace

CQN_DebugLog::CQN_DebugLog() = default;

std::int64_t CQN_DebugLog::NowMilliseconds() const
{
    // With `mark` still 0, the time counts from the clock's own epoch, so a mark has to be set
    // before the first meaningful figure.
    const CQN_Clock& clock = clock_ != nullptr ? *clock_ : SystemClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.Now().time_since_epoch()).count();
}

CQN_FilePath TimestampedLogPath(const CQN_FilePath& path, const std::tm& local)
{
    const std::string stem = path.GetFileName(PathFlags::NoExtension);
    const std::string extension = path.GetExtension();
    // `tm_year` counts from 1900 and `tm_mon` from 0, hence the additions: 125 and 1 give 2025-2.
    // Numbers are not zero-padded.
    std::string name = stem + "_" + std::to_string(local.tm_year + 1900) + "-" +
                       std::to_string(local.tm_mon + 1) + "-" + std::to_string(local.tm_mday) + "-" +
                       std::to_string(local.tm_hour) + "-" + std::to_string(local.tm_min) + "-" +
                       std::to_string(local.tm_sec);
    if (!extension.empty())
        name += "." + extension;
    CQN_FilePath renamed = path;
    renamed.SetFileName(name);
    return renamed;
}

void CQN_DebugLog::Prepare()
{
    bool recreate = false;
    if (freshFile) {
        freshFile = false;
        recreate = true;
    }
    if (newName) {
        newName = false;
        timestamped = true;
        recreate = true;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const CQN_FilePath renamed = TimestampedLogPath(path_, local);
        if (path_.Exists()) {
            // The run's lines so far go on in the new file.
            if (std::rename(path_.c_str(), renamed.c_str()) != 0)
                SetLastFileError(errno);
            recreate = false;
        }
        path_ = renamed;
    }
    if (recreate && !path_.IsEmpty())
        (void)MakeEmpty(path_);
}

void CQN_DebugLog::Append(std::string_view text) const
{
    std::FILE* file = std::fopen(path_.c_str(), "ab");
    if (file == nullptr)
        return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void CQN_DebugLog::WriteLine(std::string_view line)
{
    Prepare();
    // Append mode would create a missing file, so existence is tested first. Returning here leaves
    // the buffered lines held for a later call.
    if (path_.IsEmpty() || !path_.Exists())
        return;
    std::string text = std::move(buffer_);
    buffer_.clear();
    text.append(line);
    text.push_back('\n');
    Append(text);
}

void CQN_DebugLog::BufferLine(std::string_view line)
{
    // Writing now would be lost when `Prepare` empties the file. Holding "a" and "b", then writing
    // "c", gives "a\nb\nc\n".
    if (freshFile) {
        buffer_.append(line);
        buffer_.push_back('\n');
        return;
    }
    if (path_.IsEmpty() || !path_.Exists())
        return;
    std::string text(line);
    text.push_back('\n');
    Append(text);
}

void CQN_DebugLog::LogElapsed(bool reset)
{
    const std::int64_t now = NowMilliseconds();
    // A mark of 1000 and a time of 3500 print "2.500000 sec". The same `now` becomes the new mark,
    // so time spent writing counts towards the next interval.
    Printf("%f sec\n", static_cast<double>(now - mark) / 1000.0);
    if (reset)
        mark = now;
}

CQN_DebugLog& ProcessDebugLog()
{
    static CQN_DebugLog log;
    return log;
}

CQN_DebugLog* GetDebugLog()
{
    return activeLog.load();
}

void SetDebugLog(CQN_DebugLog* log)
{
    activeLog.store(log);
}

bool CreateDebugLogFile(const CQN_FilePath& path)
{
    CQN_DebugLog& log = ProcessDebugLog();
    log.SetPath(path);
    // Cleared so that the next line neither empties nor renames the file just made. Lines already
    // buffered stay and go out with that line.
    log.freshFile = false;
    log.timestamped = false;
    log.newName = false;
    return !path.IsEmpty() && MakeEmpty(path);
}
