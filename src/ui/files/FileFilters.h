#pragma once
/// File type filters of the file dialogs: a description such as
/// "SVG (*.svg)" with one or more file-name patterns. Callers build a
/// request's filter list with the operations below (groups first, then
/// single patterns, then AddAllFilesFilter); the program-wide table gives
/// each known pattern its description, and the alias table widens a pattern
/// to the other names of its type ("*.jpg" also matches "*.jpeg").
///
/// Patterns match file names without regard to case, and "*.*" also matches
/// names without a dot.

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/text/WideString.h"

class CQN_FilePath;

struct CQN_FileFilterPattern
{
    CQN_WideStringList aliases; ///< what the dialog matches for this entry ("*.tif", "*.tiff")
    CQN_WideString pattern;     ///< as the caller gave it
};

struct CQN_FileFilter
{
    CQN_WideString description;
    std::vector<CQN_FileFilterPattern> patterns;

    /// Whether a file name (no folder) matches one of the aliases.
    [[nodiscard]] bool Matches(std::u16string_view fileName) const;
};

/// At most this many patterns wait in one group; further ones are refused.
inline constexpr std::size_t kMaxPendingPatterns = 512;
/// Pending patterns keep at most this many characters.
inline constexpr std::size_t kMaxPatternLength = 255;

struct CQN_FileFilterList
{
    std::vector<CQN_FileFilter> entries;
    CQN_WideString pendingDescription;
    CQN_WideStringList pendingPatterns;
};

bool BeginFileFilterGroup(CQN_FileFilterList& list, const char16_t* description);
/// A pattern joins the group; null closes it into a filter. False for a
/// pattern beyond the pending store's room.
bool AddPendingFilterPattern(CQN_FileFilterList& list, const char16_t* pattern);
bool AddFileFilterGroup(CQN_FileFilterList& list, const CQN_WideString& description,
                        const CQN_WideStringList& patterns);
/// A filter of one pattern, described by the table (empty when it lacks it).
bool AddFileFilterByPattern(CQN_FileFilterList& list, const CQN_WideString& pattern);
bool AddAllFilesFilter(CQN_FileFilterList& list);
/// A first filter "All Readable Files" with every entry of the list.
bool AddAllReadableFilesFilter(CQN_FileFilterList& list);
/// Description, zero, aliases joined by ";", zero, per filter; a final zero.
CQN_WideString BuildFilterText(const CQN_FileFilterList& list);
/// Options of AppendFilterText.
namespace FilterTextOption {
inline constexpr unsigned Pending = 1;     ///< the pending patterns with their descriptions
inline constexpr unsigned AllFiles = 2;    ///< an "All Files" entry
inline constexpr unsigned End = 4;         ///< the final zero
inline constexpr unsigned OnlyPending = 8; ///< the pending patterns without the filters
} // namespace FilterTextOption
bool AppendFilterText(const CQN_FileFilterList& list, CQN_WideString& text, unsigned options);
/// The text after the first '.' of the pending pattern at the row.
bool GetPendingPatternExtension(const CQN_FileFilterList& list, std::size_t row, CQN_WideString& extension);
/// The extension a save dialog gives a typed name when its filter is chosen:
/// the text after the first '.' of the filter's first pattern; empty for a
/// filter without patterns or with a wildcard extension ("*.*").
[[nodiscard]] CQN_WideString FilterExtension(const CQN_FileFilter& filter);
/// The name with its extension (the text after its last '.') replaced, or
/// with '.' and the extension appended when it has no '.'.
[[nodiscard]] CQN_WideString ReplaceFileNameExtension(const CQN_WideString& name,
                                                      const CQN_WideString& extension);

/// The table's description of exactly that pattern (with case); false and
/// the output untouched when the table lacks it.
bool LookUpFileTypeDescription(std::u16string_view pattern, CQN_WideString& description);
/// The pattern's names ("*.jpg" gives "jpg;jpeg" or "*.jpg;*.jpeg").
bool ExpandPatternAliases(std::u16string_view pattern, CQN_WideString& out, bool prefixed);
/// Sizes of the two tables.
std::size_t FileTypeDescriptionCount();
std::size_t PatternAliasCount();
/// Whether a file name matches one pattern ('*', '?'), ignoring case.
bool MatchesFilePattern(std::u16string_view pattern, std::u16string_view fileName);
