#pragma once
/// User-visible strings by number. The program's English texts live in
/// resources/strings/*.strings, one file per source folder; a language module
/// is one file of the same form ("Lang/VESK6_FR.strings") holding the
/// translations under the same numbers. A lookup tries the language module
/// first and the program's own table second.
///
/// File form (UTF-8): one entry per line, the decimal number, white space,
/// then the text to the end of the line. "\n", "\t", "\s" (a space, for
/// leading or trailing spaces) and "\\" are the escapes. Blank lines and lines
/// whose first non-blank character is '#' are ignored. A number may appear
/// once in one table.
///
/// The program table is loaded on first use; the language module is swapped
/// by the interface thread (at start-up and when the user changes language)
/// and read by every lookup, so a swap happens only while no other thread
/// looks strings up.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class CQN_FilePath;

class CQN_StringTable
{
public:
    /// Adds the entries of one file. False when the file cannot be read or a
    /// line is malformed or repeats a number; error then says where.
    [[nodiscard]] bool LoadFile(const std::string& path, std::string* error = nullptr);
    /// Adds the entries of a text in the file form; source names it in errors.
    [[nodiscard]] bool LoadText(std::string_view utf8, std::string_view source = "text",
                                std::string* error = nullptr);
    /// Adds every "*.strings" file of a folder, in name order.
    [[nodiscard]] bool LoadFolder(const std::string& folder, std::string* error = nullptr);

    [[nodiscard]] const std::u16string* Find(std::uint32_t id) const;
    [[nodiscard]] std::size_t Size() const { return entries_.size(); }
    void Set(std::uint32_t id, std::u16string text) { entries_[id] = std::move(text); }
    void Clear() { entries_.clear(); }

private:
    std::unordered_map<std::uint32_t, std::u16string> entries_;
};

/// Loads a language module file. On success it replaces the module in force;
/// on failure the previous language stays.
[[nodiscard]] bool LoadLanguageModule(const CQN_FilePath& file);
/// Drops the language module; English from the program table is used.
bool UnloadLanguageModule();
[[nodiscard]] bool IsLanguageModuleLoaded();

/// The program's own string table, read from the resources folder on first
/// use and kept for the life of the process.
const CQN_StringTable& GetAppModuleHandle();

/// The text of string number id: language module first, program second.
/// Entries are cut to 255 characters, as the resource loader always has.
std::optional<std::u16string> LookUpResourceString(std::uint32_t id);

/// The module file of a language code ("FR" gives "VESK6_FR.strings"). The
/// codes are compared exactly; "EN" and unknown codes have no module.
std::optional<std::string> LanguageModuleFileName(std::u16string_view code);

/// Applies the language setting: "EN" and unknown codes unload the module;
/// a known code loads its file from the "Lang" folder of the resources.
bool SelectLanguage(std::u16string_view code);
