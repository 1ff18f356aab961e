#pragma once
/// Pens: named colours that objects stroke with (stroke type 2). A `PenSet`
/// owns its pens in order; a `PenLibrary` owns pen sets and finds pens by
/// colour. An object keeps its own copy of the pen it uses; it compares
/// running ids to see whether its pen changed.
///
/// The process keeps a list of libraries (`PenLibraries`). The user's library
/// is the first that is not built in. A pen set is stored as a ".pens" file:
///
///   <penset name="Basic" id="1">
///     <pen name="Red" id="3" number="1" holder="0" color="255" />
///   </penset>
///
/// inside the pseudo root; "color" is packed 0x00BBGGRR.

#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <memory>
#include <vector>

class Pen
{
public:
    CQN_Color color;
    CQN_WideString name;
    CQN_WideString setName;
    std::int32_t id = 0;    ///< running id, unique in the process
    std::int32_t setId = 0;
    std::int32_t number = 0; ///< pen number on the machine
    std::int32_t holder = 0; ///< pen holder
};

/// Deletes a pen copy that an object held.
void FreePenRecord(std::unique_ptr<Pen>& pen);

class PenSet
{
public:
    PenSet() = default;
    explicit PenSet(CQN_WideString setName, std::int32_t setId = 0) : name(std::move(setName)), id(setId) {}

    /// Appends and owns; the pen takes the set's name and id and, without
    /// one, a new running id.
    Pen* AddPen(std::unique_ptr<Pen> pen);
    [[nodiscard]] std::size_t GetCount() const { return pens_.size(); }
    [[nodiscard]] Pen* GetPen(std::size_t i) const { return i < pens_.size() ? pens_[i].get() : nullptr; }
    /// The first pen of exactly that colour (red, green, blue), or null.
    [[nodiscard]] Pen* FindPen(const CQN_Color& color) const;
    /// Deletes the pen with that running id; false when the set has none.
    bool RemovePen(std::int32_t penId);

    /// The set and each of its pens take the name: a pen carries its set's
    /// name, and a project finds an object's pen by it.
    void Rename(const CQN_WideString& newName);

    /// Reads the set; on success the set keeps the path as its file.
    [[nodiscard]] bool LoadFromFile(const CQN_FilePath& path);
    [[nodiscard]] bool SaveToFile(const CQN_FilePath& path) const;

    CQN_WideString name;
    std::int32_t id = 0;
    /// The file the set was read from or is saved to; empty until it is
    /// stored. A rename leaves it as it is, so the name need not match it.
    CQN_FilePath file;
    /// A locked set is shown and chosen from but not edited: its name and
    /// its pens stay as they are. The sets of a built-in library are locked.
    bool locked = false;

private:
    std::vector<std::unique_ptr<Pen>> pens_;
};

class PenLibrary
{
public:
    explicit PenLibrary(bool builtIn) : builtIn_(builtIn) {}

    [[nodiscard]] bool IsBuiltIn() const { return builtIn_; }
    /// Appends and owns; a built-in library locks the set.
    PenSet* AddSet(std::unique_ptr<PenSet> set);
    [[nodiscard]] std::size_t GetSetCount() const { return sets_.size(); }
    [[nodiscard]] PenSet* GetSet(std::size_t i) const { return i < sets_.size() ? sets_[i].get() : nullptr; }
    /// Takes the set out of the library and hands it back (null when absent);
    /// the current set becomes the first one.
    std::unique_ptr<PenSet> RemoveSet(const PenSet* set);
    /// The set that exact matches are looked for first.
    void SetCurrentSet(std::size_t index) { current_ = index; }
    [[nodiscard]] PenSet* GetCurrentSet() const { return GetSet(current_); }

    /// An exact match in the current set, else the pen with the least
    /// |dR| + |dG| + |dB| (bytes) over all sets, the first winning a tie;
    /// null when the library holds no pen. The library keeps the pen.
    [[nodiscard]] Pen* FindNearestPen(const CQN_Color& color) const;

    /// The "<Other>" set: pens kept apart from the named sets. Null until a
    /// pen is added to it.
    [[nodiscard]] PenSet* GetOtherSet() const { return other_.get(); }
    /// Adds a pen to the "<Other>" set, making the set on first use.
    Pen* AddOtherPen(std::unique_ptr<Pen> pen);
    /// The pen a draw object without one is drawn with: the least
    /// |dR| + |dG| + |dB| among the "<Other>" set's pens or, when that set is
    /// missing or holds none, among the pens of all sets in order; the first
    /// of equals wins. Null when the library holds no pen.
    [[nodiscard]] Pen* FindNearestPenOtherFirst(const CQN_Color& color) const;

    /// Every ".pens" file of the folder becomes a set, in name order.
    bool LoadFolder(const CQN_FilePath& folder);

private:
    bool builtIn_;
    std::size_t current_ = 0;
    std::vector<std::unique_ptr<PenSet>> sets_;
    std::unique_ptr<PenSet> other_;
};

std::vector<std::unique_ptr<PenLibrary>>& PenLibraries();
/// The first library that is not built in, or null.
PenLibrary* GetUserPenLibrary();
void DeletePenLibraries();
