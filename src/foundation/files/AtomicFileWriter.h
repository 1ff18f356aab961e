#pragma once
/// The one writer through which every file of the program is saved. It writes
/// a temporary file beside the target, flushes it to the disk, and renames it
/// over the target only when every write succeeded, so the old file survives
/// any failed save whole. Every write, flush, close and rename error is
/// reported.
///
/// Use it as a stream (Stream(), for text writers) or with Write(); finish
/// with Commit(). A writer destroyed without Commit() removes its temporary
/// file and leaves the target untouched. One writer belongs to one thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

class CQN_AtomicFileWriter
{
public:
    struct Options
    {
        /// Replace an existing target. Without it Open refuses an existing
        /// target and Commit refuses one that appeared meanwhile.
        bool replace = true;
        /// Nonzero: the new file's permission bits, not reduced by the process
        /// mask (0600 keeps a file private, 0666 shares it). Zero: an existing
        /// target's bits, else the system default (0666 less the mask).
        std::uint16_t permissions = 0;
        /// Line feeds are written as carriage return and line feed.
        bool crlf = false;
        /// The file and its folder reach the disk before Commit answers. Off
        /// only for a run's scratch copies (its asset folder), which no later
        /// run reads: the rename still keeps a reader from a half-written file.
        bool durable = true;
    };

    CQN_AtomicFileWriter();
    ~CQN_AtomicFileWriter();
    CQN_AtomicFileWriter(const CQN_AtomicFileWriter&) = delete;
    CQN_AtomicFileWriter& operator=(const CQN_AtomicFileWriter&) = delete;

    /// Starts a save of target (a link is followed: its target is replaced).
    /// False when the folder is missing or not writable, the target is a
    /// folder, or it exists and replacing is not allowed.
    [[nodiscard]] bool Open(const std::string& target, const Options& options);
    [[nodiscard]] bool Open(const std::string& target) { return Open(target, Options{}); }
    [[nodiscard]] bool IsOpen() const;

    /// Writes bytes; false once anything has failed.
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    bool Write(std::span<const std::uint8_t> bytes) { return Write(bytes.data(), bytes.size()); }
    /// A stream over the same file; its failures count for Commit.
    std::ostream& Stream();

    /// Flushes, syncs (when durable), closes and renames over the target. True only when
    /// every step of the whole save succeeded.
    [[nodiscard]] bool Commit();
    /// Drops the save: the temporary file goes, the target stays as it was.
    void Abandon();

    /// errno of the first failure, 0 when none.
    [[nodiscard]] int Error() const { return error_; }

    /// Removes the temporary files that saves of the target left behind when
    /// their process died: only files of this user that no running writer
    /// holds. Answers how many went. It reads the target's folder, so the
    /// savers of documents call it, not every small write.
    static int RemoveStaleTemporaries(const std::string& target);
    /// The file that Commit replaces.
    [[nodiscard]] const std::string& Target() const { return target_; }

private:
    class Buffer;
    void Fail(int code);
    void ReleaseLock();
    bool WriteRaw(const char* data, std::size_t size);

    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
    std::string target_;
    std::string temporary_;
    Options options_;
    int fd_ = -1;
    /// Holds the temporary file's lock until it is renamed or removed, so
    /// that no other process takes it for the leftover of a dead save.
    int lockFd_ = -1;
    int error_ = 0;
};

/// Saves a whole file in one call through CQN_AtomicFileWriter.
[[nodiscard]] bool WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes,
                                       const CQN_AtomicFileWriter::Options& options = {});
[[nodiscard]] bool WriteFileAtomically(const std::string& target, std::string_view bytes,
                                       const CQN_AtomicFileWriter::Options& options = {});
