#pragma once
/// The program's settings store: a tree of named keys, each holding named,
/// typed values, kept in one text file per root. The per-user root lives in
/// "$XDG_CONFIG_HOME/vardeno/settings.conf" (owner-only), the machine-wide root
/// in "vardeno/settings.conf" of the first folder of $XDG_CONFIG_DIRS
/// (default /etc/xdg), which only a user with write rights there can change.
///
/// One store exists per root and process (`ForRoot`); it owns the tree in
/// memory. Changes stay in memory until `Flush`, which takes the file's lock,
/// merges the changes into what other processes may have written meanwhile
/// and replaces the file in one step (write beside it, flush, rename), so a
/// failed save leaves the old file whole. All operations are thread-safe.
///
/// Values keep the byte forms of their types: strings are UTF-16LE with a
/// terminating zero, double words 4 bytes and quad words 8 bytes little-endian,
/// binary values their bytes as given. Readers ask for a byte count and do not
/// check the type, as the settings wrapper expects.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vd::platform {

/// The two roots of the key tree; the numbers are those that callers store.
enum class SettingsRoot : int { Machine = 0, User = 1 };

/// Value types; the numbers are the stored type codes of the key tree.
enum class SettingsValueType : std::uint32_t {
    String = 1,
    Binary = 3,
    Dword = 4,
    MultiString = 7,
    Qword = 11,
};

/// Status of a store operation. The numbers are the status codes kept as a
/// wrapper's last error, so they stay stable.
enum class SettingsStatus : std::int32_t {
    Ok = 0,
    NotFound = 2,      ///< no such key or value
    AccessDenied = 5,  ///< the root's file or folder may not be written
    InvalidHandle = 6, ///< no key is open
    WriteFault = 29,   ///< the file could not be written or replaced
    ReadFault = 30,    ///< the file exists but could not be read
    InvalidName = 123, ///< a key path with control characters
    MoreData = 234,    ///< the stored value is longer than the reader's buffer
};

/// Access asked for when a key is opened.
enum class SettingsAccess : unsigned { None = 0, Read = 1, Write = 2, ReadWrite = 3 };

struct SettingsValue
{
    SettingsValueType type = SettingsValueType::Binary;
    std::vector<std::uint8_t> bytes;
};

class SettingsStore
{
public:
    /// A store over the given file; `ForRoot` is the usual way to get one.
    explicit SettingsStore(std::filesystem::path file, bool ownerOnly = true);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The process-wide store of a root, created on first use from the
    /// environment's folders at that moment.
    static SettingsStore& ForRoot(SettingsRoot root);
    /// The file that `ForRoot` uses for a root, from the current environment.
    [[nodiscard]] static std::filesystem::path DefaultFile(SettingsRoot root);

    const std::filesystem::path& File() const { return file_; }

    /// Creates the key (and its parents) when missing and checks the access:
    /// write access needs a writable file or folder. Key paths use "\" between
    /// their parts; empty parts are ignored.
    [[nodiscard]] SettingsStatus OpenKey(std::string_view keyPath, SettingsAccess access);

    /// The whole value, or NotFound.
    [[nodiscard]] SettingsStatus Query(std::string_view keyPath, std::string_view name, SettingsValue& out);
    /// Reads at most `capacity` bytes: MoreData when the value is longer.
    /// `size` receives the value's length in every case but NotFound.
    [[nodiscard]] SettingsStatus Read(std::string_view keyPath, std::string_view name, void* buffer,
                                      std::size_t capacity, std::size_t& size);
    [[nodiscard]] SettingsStatus Set(std::string_view keyPath, std::string_view name, SettingsValue value);
    /// Notes what this process would write for a value that the file does
    /// not hold (its default, once the reader has run). A later `Set` of
    /// those very bytes is no change of this process: the save then writes
    /// them only where the file still holds no value, so a default never
    /// replaces what another process saved meanwhile.
    void NoteDefault(std::string_view keyPath, std::string_view name, SettingsValue value);
    [[nodiscard]] SettingsStatus Delete(std::string_view keyPath, std::string_view name);
    /// The names of a key's values in stored order (empty for a missing key).
    std::vector<std::string> ValueNames(std::string_view keyPath);

    /// Writes pending changes to the file in one step. Ok when nothing was
    /// pending. On failure the changes stay pending and the old file is whole.
    [[nodiscard]] SettingsStatus Flush();
    bool HasPendingChanges() const;
    /// Runs the work under the file lock that merges of this store take, for
    /// another file of the same user that processes merge the same way.
    void RunLocked(const std::function<void()>& work) const;

    /// Forgets the tree held in memory and any unsaved change, as a new
    /// process would start; the next operation reads the file again.
    void DiscardMemory();

    /// String value bytes (UTF-16LE with terminator) from UTF-16 text.
    static std::vector<std::uint8_t> StringBytes(std::u16string_view text);
    /// The UTF-16 units of value bytes, as they stand (a final odd byte is dropped).
    static std::u16string Utf16Units(const std::vector<std::uint8_t>& bytes);

private:
    struct Impl;
    std::filesystem::path file_;
    bool ownerOnly_;
    mutable std::mutex mutex_;
    std::unique_ptr<Impl> impl_;
};

} // namespace vd::platform
