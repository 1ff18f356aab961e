#pragma once
/// The stone-shape library: the small designs drawn over the stones of
/// rhinestone layouts, read once at start-up from the SVG files of the
/// "Rhinestones" folder among the program's resources. Layouts and settings
/// refer to entries (`CQN_VeskStone`), which stay valid until `FreeAll`:
/// entries are never added or removed while the program runs.
///
/// The process keeps a list of libraries; the main library is the first
/// whose user flag is clear, and every lookup goes to it. The program makes
/// exactly one, the main one.

#include "foundation/files/FilePath.h"
#include "model/rhinestone/Stone.h"

#include <memory>
#include <vector>

class RhinestoneShapeLibrary
{
public:
    /// A new empty main library appended to the process's list, or null when
    /// a main library exists already.
    static RhinestoneShapeLibrary* CreateMain();
    /// The main library, or null.
    [[nodiscard]] static RhinestoneShapeLibrary* GetMain();
    /// Loads every SVG file of the folder (the extension in any letter case)
    /// in the order of their names, letter case aside; a file that yields
    /// nothing is skipped, and "Stone Round.svg" becomes the default. Always
    /// true.
    static bool LoadFolder(RhinestoneShapeLibrary* library, const CQN_FilePath& folder);
    /// Clears and deletes every library of the process.
    static void FreeAll();

    /// Appends the entry; the first becomes the default. False for null.
    bool AddEntry(std::unique_ptr<CQN_VeskStone> entry);
    /// Deletes every entry with its design. Always true.
    bool Clear();

    [[nodiscard]] const CQN_VeskStone* GetDefault() const { return default_; }
    void SetDefault(const CQN_VeskStone* entry) { default_ = entry; }
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskStone>>& Entries() const { return entries_; }
    /// The first entry whose design is named exactly so, or null.
    [[nodiscard]] const CQN_VeskStone* Find(const CQN_WideString& name) const;

    bool userFlag = false;

private:
    const CQN_VeskStone* default_ = nullptr;
    std::vector<std::unique_ptr<CQN_VeskStone>> entries_;
};

/// Makes the main library and loads the program's "Rhinestones" folder
/// into it (once per process), and lets project files find stones by name.
void RegisterStoneLibrary();
