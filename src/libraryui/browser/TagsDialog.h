#pragma once
/// "Tags" (template 460): edits the title, artist, category, four keywords
/// and description of one library entry. An SVG design gets them written
/// into its file, a pattern of the pattern library into its index row;
/// other entries change in memory only. Built on the
/// caller's stack, run modally; the entry is borrowed.

#include "library/FileEntry.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

#include <array>
#include <functional>

class CQN_VeskMyLibraryTagsDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Source = 1471,
        Title = 1463,
        Artist = 1464,
        Category = 1465,
        Keyword1 = 1466,
        Keyword2 = 1467,
        Keyword3 = 1468,
        Keyword4 = 1469,
        Description = 1470,
    };
    static constexpr int kTemplate = 460;
    static constexpr int kDialogId = 2173;
    static constexpr std::size_t kFieldLimit = 64;
    static constexpr std::size_t kDescriptionLimit = 255;

    /// Brings the entry's index row up to date after its file was written.
    using IndexUpdater = std::function<bool(const CQN_VeskFileEntry&)>;

    CQN_VeskMyLibraryTagsDialog(IndexUpdater updateIndex, CQN_VeskFileEntry* entry)
        : CQN_VeskMyLibraryTagsDialog(std::move(updateIndex), entry, false)
    {
    }
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    /// Shows the entry's fields.
    void UpdateControls() override;
    /// Checks every field and then stores them all in the entry, or none.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    /// OK: stores the fields and, for an SVG design, writes them into its
    /// file and its index row. False leaves the dialog open and the entry
    /// as it was.
    bool TagsWriteFile();

protected:
    CQN_VeskMyLibraryTagsDialog(IndexUpdater updateIndex, CQN_VeskFileEntry* entry, bool patterns)
        : updateIndex_(std::move(updateIndex)), entry_(entry), patterns_(patterns)
    {
    }

private:
    IndexUpdater updateIndex_;
    CQN_VeskFileEntry* entry_;
    bool patterns_;
    CQN_ControlStaticText source_;
    CQN_ControlEditBox title_, artist_, description_;
    std::array<CQN_ControlEditBox, 4> keywords_;
    CQN_ControlDropList category_;
    CQN_ControlButton ok_;
};

/// The same dialog for an entry of "My Patterns": its source line shows the
/// entry's name, and every field can be edited.
class CQN_VeskMyPatternsTagsDialog : public CQN_VeskMyLibraryTagsDialog
{
public:
    CQN_VeskMyPatternsTagsDialog(IndexUpdater updateIndex, CQN_VeskFileEntry* entry)
        : CQN_VeskMyLibraryTagsDialog(std::move(updateIndex), entry, true)
    {
    }
};

/// The templates of the browser's dialogs.
void RegisterLibraryBrowserDialogTemplates();
