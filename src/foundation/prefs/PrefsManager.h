#pragma once
/// Typed values under one open key of the settings store. The options record,
/// cutter and dialog settings and every other persisted preference go through
/// it: a caller constructs a manager, opens (creating when needed) a key under
/// the user's or the machine-wide root, reads or writes named values, and
/// closes the key; the destructor closes it too. Closing a key that was
/// written saves the root's file in one step, and `Close` answers whether
/// that save succeeded.
///
/// Reads never invent values: on failure they answer false (or 0, or null)
/// and leave the caller's variable as it was, so the caller's initial value is
/// the default. Reads ask for the byte count of their own type and do not
/// check the stored type. Each store call's status is kept as the last error.
/// A manager belongs to one thread; the store itself may be shared.
///
/// Stored forms: integers as double or quad words, booleans as double words 0
/// or 1, floats and doubles as binary values of their 4- or 8-byte IEEE 754
/// images (little-endian), byte blocks as binary values, texts and colours as
/// strings. The colour text is built from the colour's mode:
///
/// | mode     | text                                   |
/// |----------|----------------------------------------|
/// | CMYK     | "c;" cyan;magenta;yellow;black;opacity; |
/// | RGB      | "r;" red;green;blue;opacity;             |
/// | HSV      | "h;" hue;saturation;value;opacity;       |
/// | grey     | "g;" grey;opacity;                       |
/// | other    | opacity;                                 |
///
/// each number with six decimals, so an opaque red is
/// "r;1.000000;0.000000;0.000000;1.000000;".

#include "foundation/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CQN_Color;
namespace vd::platform {
class SettingsStore;
}

/// Root of `CQN_PrefsManager::Open`; the numbers are those callers pass.
enum class PrefsRoot : std::int32_t { LocalMachine = 0, CurrentUser = 1 };

/// Access of `CQN_PrefsManager::Open`; the numbers are those callers pass.
enum class PrefsAccess : std::uint32_t { Read = 1, Write = 2, ReadWrite = 3, All = 255 };

class CQN_PrefsManager
{
public:
    CQN_PrefsManager();
    /// A manager over a store of the caller's (tests, tools); `Open` then
    /// ignores its root argument.
    explicit CQN_PrefsManager(vd::platform::SettingsStore& store);
    ~CQN_PrefsManager();
    CQN_PrefsManager(const CQN_PrefsManager&) = delete;
    CQN_PrefsManager& operator=(const CQN_PrefsManager&) = delete;

    /// Opens the key, creating it for write access. A held key is closed
    /// first (and saved when written). A root other than 0 or 1 answers
    /// false at once. Records only a failure.
    [[nodiscard]] bool Open(const CQN_WideString& subKey, PrefsRoot root, PrefsAccess access);
    [[nodiscard]] bool Open(const CQN_WideString& subKey, std::int32_t root, std::uint32_t access);
    /// False when no key is open. Saves the root's file when this manager
    /// wrote to it; false (the old file whole) when that save fails. Records.
    bool Close();
    [[nodiscard]] bool IsOpen() const { return open_; }

    bool DeleteValue(const CQN_WideString& name);
    /// Does not record.
    [[nodiscard]] bool HasValue(const CQN_WideString& name);

    /// The whole value, or nothing.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadBinaryAlloc(const CQN_WideString& name);
    /// Bytes read into the buffer, 0 on failure (a value longer than the
    /// buffer fails).
    [[nodiscard]] std::size_t ReadBinary(const CQN_WideString& name, void* buffer, std::size_t size);
    /// The whole value into out; its size, 0 on failure.
    std::size_t ReadBinaryAll(const CQN_WideString& name, std::vector<std::uint8_t>& out);
    bool WriteBinary(const CQN_WideString& name, const void* bytes, std::size_t length);

    bool ReadDword(const CQN_WideString& name, std::int32_t& value);
    bool ReadDword(const CQN_WideString& name, std::uint32_t& value);
    bool ReadQword(const CQN_WideString& name, std::uint64_t& value);
    bool ReadQword(const CQN_WideString& name, std::int64_t& value);
    bool WriteDword(const CQN_WideString& name, std::int32_t value);
    bool WriteDword(const CQN_WideString& name, std::uint32_t value);
    bool WriteQword(const CQN_WideString& name, std::uint64_t value);
    bool WriteQword(const CQN_WideString& name, std::int64_t value);
    bool ReadFloat(const CQN_WideString& name, float& value);
    bool WriteFloat(const CQN_WideString& name, float value);
    bool ReadDouble(const CQN_WideString& name, double& value);
    bool WriteDouble(const CQN_WideString& name, double value);
    /// Any non-zero double word reads as true.
    bool ReadBool(const CQN_WideString& name, bool& value);
    bool WriteBool(const CQN_WideString& name, bool value);

    /// True when the value exists. A multi-string value reads as each of its
    /// strings followed by "\r\n"; other values up to their first zero
    /// character. Does not record.
    bool ReadString(const CQN_WideString& name, CQN_WideString& out);
    /// As ReadString into a buffer of `capacity` characters, the terminator
    /// included; a longer value is cut to fit. False for a null buffer or a
    /// capacity of 0; the buffer is emptied first.
    bool ReadStringBuffer(const CQN_WideString& name, char16_t* buffer, std::size_t capacity);
    bool WriteString(const CQN_WideString& name, const CQN_WideString& text);
    bool WriteText(const CQN_WideString& name, const CQN_WideString& text) { return WriteString(name, text); }
    /// True when the text starts with a known letter (c, r, h or g); the mode
    /// is set even when fewer numbers follow, and the parts then stay.
    bool ReadColor(const CQN_WideString& name, CQN_Color& color);
    bool WriteColor(const CQN_WideString& name, const CQN_Color& color);

    /// While set, writes only note their values as this process's defaults
    /// of values the file does not hold (`SettingsStore::NoteDefault`):
    /// nothing is written, and a later write of the same value leaves what
    /// another process saved meanwhile.
    void SetNotingDefaults(bool noting) { notingDefaults_ = noting; }

    /// Status of the last store call that records it; 0 after success.
    [[nodiscard]] std::int32_t GetLastError() const { return lastError_; }

    /// The colour text of a colour, as WriteColor stores it.
    [[nodiscard]] static std::string FormatColorText(const CQN_Color& color);
    /// Applies a colour text to a colour; false for an unknown first letter.
    static bool ParseColorText(std::u16string_view text, CQN_Color& color);

private:
    bool Record(int status);
    bool ReadFixed(const CQN_WideString& name, void* out, std::size_t size);
    bool WriteValue(const CQN_WideString& name, std::uint32_t type, std::vector<std::uint8_t> bytes);

    vd::platform::SettingsStore* fixedStore_ = nullptr;
    vd::platform::SettingsStore* store_ = nullptr;
    std::string key_;
    bool open_ = false;
    bool wrote_ = false;
    bool notingDefaults_ = false;
    std::int32_t lastError_ = 0;
};
