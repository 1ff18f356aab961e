#pragma once
/// Dash patterns of strokes. A `StrokeDash` is one pattern: up to ten lengths
/// (internal units) alternately drawn and skipped, the first drawn at the
/// start of each path. A `StrokeDashSet` owns patterns in order; objects keep
/// a borrowed link to an entry, so entries never move or go while the set
/// lives.
///
/// The process keeps a list of sets. The user's set holds the built-in
/// patterns first (a solid line, then the dashed ones: old score lines become
/// the second entry) and then the user's custom patterns, which it keeps in
/// "custom_strokes.xml" in its folder.

#include "foundation/files/FilePath.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CQN_DrawingContext;
struct CQN_DrawRect;

class StrokeDash
{
public:
    static constexpr int Capacity = 10;

    StrokeDash() = default;
    /// A pattern of the given lengths (at most ten are taken), normalised.
    StrokeDash(std::initializer_list<double> values, bool isCustom = false);

    /// The count becomes the number of leading positive lengths (at most ten;
    /// 0 is a solid line); an odd count repeats the last counted length. A
    /// pattern with a negative or non-finite length is no pattern at all
    /// (count 0): it would never advance along a path.
    void Normalize();
    /// Drawn with dashes: a positive first length and a positive count.
    [[nodiscard]] bool IsDashed() const;
    /// Same custom flag, same count and equal lengths up to the count.
    [[nodiscard]] bool Equals(const StrokeDash& other) const;

    /// The pattern as a horizontal line through the middle of the rectangle,
    /// 4 pixels inside either edge, in the context's current source; lengths
    /// are pixels here, positions truncated to whole pixels.
    void DrawPreview(CQN_DrawingContext& context, const CQN_DrawRect& rect) const;

    std::array<double, Capacity> lengths{};
    std::int32_t count = 0;
    bool custom = false;
};

class StrokeDashSet
{
public:
    explicit StrokeDashSet(bool builtIn) : builtIn_(builtIn) {}

    [[nodiscard]] bool IsBuiltIn() const { return builtIn_; }
    [[nodiscard]] std::size_t GetCount() const { return dashes_.size(); }
    [[nodiscard]] StrokeDash* GetDash(std::size_t index) const
    {
        return index < dashes_.size() ? dashes_[index].get() : nullptr;
    }
    [[nodiscard]] int IndexOf(const StrokeDash* dash) const;
    /// The first entry equal to `dash` (`StrokeDash::Equals`), or null.
    [[nodiscard]] StrokeDash* FindDash(const StrokeDash& dash) const;
    /// Appends and owns; answers the entry.
    StrokeDash* AddDash(std::unique_ptr<StrokeDash> dash);
    /// The equal entry, or `dash` appended. Imports on workers call it, so it
    /// takes the set's lock.
    StrokeDash* FindOrAdd(std::unique_ptr<StrokeDash> dash);

    /// Where "custom_strokes.xml" lives.
    void SetFolder(const CQN_FilePath& folder) { folder_ = folder; }
    [[nodiscard]] const CQN_FilePath& GetFolder() const { return folder_; }
    [[nodiscard]] CQN_FilePath GetCustomStrokesFile() const;

private:
    bool builtIn_;
    CQN_FilePath folder_;
    std::vector<std::unique_ptr<StrokeDash>> dashes_;
    std::mutex mutex_;
};

/// Two links that draw the same line: the same record, equal records, or
/// both solid (no record, or a record without lengths).
[[nodiscard]] bool SameLineStyle(const StrokeDash* a, const StrokeDash* b);

/// The process's dash sets, in the order they were made.
std::vector<std::unique_ptr<StrokeDashSet>>& StrokeDashSets();
/// The first set that is not built in, or null.
StrokeDashSet* GetUserStrokeDashSet();
/// Makes and registers the user's set when there is none and answers it;
/// null when one exists already.
StrokeDashSet* CreateUserStrokeDashSet();
/// Deletes every set; objects must have let go of their dashes.
void DeleteStrokeDashSets();
/// Appends the built-in patterns: solid first, the score dash second.
void AddBuiltInDashPatterns(StrokeDashSet& set);
/// Adds the custom patterns of the set's "custom_strokes.xml" (equal ones
/// once); a missing file adds nothing and answers true.
bool LoadCustomStrokes(StrokeDashSet& set);
/// Writes the set's custom patterns to its "custom_strokes.xml".
[[nodiscard]] bool SaveCustomStrokes(const StrokeDashSet& set);
