#pragma once
/// Diagnostic lines in a text file. The program keeps one process-wide log,
/// active only when the application turned logging on at start-up; device
/// drivers, the online account client and other long operations keep logs of
/// their own. A log writes only while its file exists: deleting the file
/// stops logging without any setting. Every line opens, appends to and
/// closes the file, so it can be copied or inspected at any time.
///
/// Formats are printf-style and type-safe (those of `CQN_WideString::Format`);
/// narrow text is written byte for byte as it was formatted (a machine's reply
/// shows as it came), wide text as UTF-8; each line ends in a line feed. No lock is
/// taken: lines from two threads may interleave, and the memory buffer
/// belongs to one thread.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

class CQN_Clock;

class CQN_DebugLog
{
public:
    CQN_DebugLog();

    /// One line. First, when asked for: the file is recreated empty (fresh
    /// file) or takes a timestamped name (new name); then, while the file
    /// exists, buffered lines and this line are appended.
    template <class... Args> void Printf(const char* format, const Args&... args)
    {
        WriteLine(CQN_WideString::FormattedBytes(format, args...));
    }
    /// While the fresh-file flag is set, keeps the line in memory for the
    /// next `Printf`; otherwise appends it to an existing file.
    template <class... Args> void PrintfBuffered(const char* format, const Args&... args)
    {
        BufferLine(CQN_WideString::FormattedBytes(format, args...));
    }
    /// The text as one line, not as a format.
    void LogWide(const CQN_WideString& text) { WriteLine(text.ToUtf8String()); }
    /// "%f sec" of the time since the mark, followed by an empty line; with
    /// reset the mark moves to now.
    void LogElapsed(bool reset);
    /// Moves the mark of `LogElapsed` to now, writing nothing.
    void ResetMark() { mark = NowMilliseconds(); }

    /// Prepares and writes one finished line.
    void WriteLine(std::string_view line);
    void BufferLine(std::string_view line);

    /// Asks for a timestamped name at the next `Printf` (a new run's log).
    void RequestNewName() { newName = true; }

    void SetPath(const CQN_FilePath& path) { path_ = path; }
    [[nodiscard]] const CQN_FilePath& GetPath() const { return path_; }
    /// The clock of `LogElapsed`; the system's steady clock unless a test sets one.
    void SetClock(CQN_Clock* clock) { clock_ = clock; }

    /// Recreate the file at the next `Printf`, writing the buffered lines first.
    bool freshFile = false;
    /// Set once the file has been given a timestamped name.
    bool timestamped = false;
    /// Give the file a timestamped name at the next `Printf`.
    bool newName = false;
    /// Time the elapsed lines count from, in milliseconds of the clock.
    std::int64_t mark = 0;

private:
    std::int64_t NowMilliseconds() const;
    void Prepare();
    void Append(std::string_view text) const;

    CQN_FilePath path_;
    std::string buffer_;
    CQN_Clock* clock_ = nullptr;
};

/// The log file's name with the local date and time inserted before its
/// extension: "cut.txt" at 9:05:07 on 3 February 2025 gives
/// "cut_2025-2-3-9-5-7.txt" in the same folder.
[[nodiscard]] CQN_FilePath TimestampedLogPath(const CQN_FilePath& path, const std::tm& local);

/// The process-wide log, made on first use.
CQN_DebugLog& ProcessDebugLog();
/// The log that diagnostic code writes to: null unless logging was turned on.
[[nodiscard]] CQN_DebugLog* GetDebugLog();
/// Turns logging on (the log to write to) or off (null).
void SetDebugLog(CQN_DebugLog* log);
/// Points the process-wide log at the path, clears its flags and makes the
/// file empty; false for an empty path or a file that cannot be made.
[[nodiscard]] bool CreateDebugLogFile(const CQN_FilePath& path);

/// The library's trace call: accepts a format and arguments and writes nothing.
template <class... Args> inline void DebugTrace(const char* /*format*/, const Args&... /*args*/)
{
}
