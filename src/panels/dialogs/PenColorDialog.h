#pragma once
/// The Choose Pen Color dialog: gives the selected objects a stroke pen, a
/// named colour of a pen set, as one undo step. It also manages the user's
/// pen sets (each a ".pens" file in the user's pen folder) and their pens:
/// add, rename and remove sets and pens. Those changes reach the library and
/// the files at once, whatever the dialog ends with; only OK changes the
/// objects. A locked set (every set of a built-in library) is not edited.
/// Runs modally for the Appearance section's stroke swatch.

#include <functional>

#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"
#include "panels/dialogs/PenColors.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/Dialog.h"
#include "ui/core/Menu.h"

class CQN_VeskControlStrokeButton4;
class CQN_VeskPanelHost;
class Pen;
class PenLibrary;
class PenSet;

class CQN_VeskPenColorDialog : public CQN_Dialog
{
public:
    enum Item : int { Ok = 1, Cancel = 2, Sets = 1430, MenuButton = 1434, List = 1432, ScrollBar = 1433 };
    enum Command : int { AddPenSetCmd = 33280, RenamePenSetCmd = 33281, RemovePenSetCmd = 33282,
                         AddColorCmd = 33283, RenameColorCmd = 33284, RemoveColorCmd = 33285 };
    static constexpr int kTemplate = 419;
    static constexpr int kMenu = 420;

    /// The name checks of the name dialog, by mode.
    enum class NameMode : int { AddColor = 1, RenameColor = 2, AddPenSet = 3, RenamePenSet = 4 };

    CQN_VeskPenColorDialog(PenLibrary& library, const Pen* initial, CQN_VeskPanelHost& workspace,
                           CQN_VeskControlStrokeButton4* strokeButton);
    ~CQN_VeskPenColorDialog() override;
    [[nodiscard]] static Layout Template();

    bool OnInitDialog() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// OK: the selected pen on every selected object.
    bool ApplyPen();
    void ShowSelectedSet();
    /// Greys the menu items that cannot run for the shown set.
    void UpdateMenuState();
    bool ValidateName(const CQN_WideString& name, NameMode mode);
    void RunMenuCommand(unsigned long command);
    void UpdateScrollRange();
    /// The largest first row for a list of that height and that many pens.
    [[nodiscard]] static int ScrollMaximum(int listHeight, int pens);

    /// The set's file: the one it was read from or saved to, else the one
    /// it would be saved to (see FreeFileFor).
    [[nodiscard]] CQN_FilePath FileOf(const PenSet& set) const;
    /// The set's lock flag; no set counts as locked.
    [[nodiscard]] static bool IsLocked(const PenSet* set);

    // Menu commands, each with the name dialog where it asks for a name; the
    // "Name" overloads take the name directly (tests, and after the dialog).
    void AddPenSet();
    bool AddPenSetNamed(const CQN_WideString& name);
    void RenamePenSet();
    void RemovePenSet();
    void AddColor();
    bool AddColorNamed(const CQN_Color& color, const CQN_WideString& name);
    void RenameColor();
    void RemoveColor();

    CQN_ControlDropList sets;
    CQN_ControlButtonMenu menuButton;
    CQN_VeskControlPenColors list;
    CQN_ControlScrollView view;
    CQN_ControlScrollBar scrollBar;
    CQN_Menu menu;

    /// Where new sets' files go; the user's "Pens" data folder unless set.
    CQN_FilePath penFolder;

private:
    [[nodiscard]] PenSet* ShownSet() const;
    /// The pen folder with the set's whole name and ".pens", or with
    /// " (2)", " (3)", ... after the name while a file or another set of the
    /// library already has that file.
    [[nodiscard]] CQN_FilePath FreeFileFor(const PenSet& set) const;
    /// Saves the set to its file (a free one when it has none yet); tells
    /// the user when that fails.
    bool SaveSet(PenSet& set);

    /// After a set's rename: the pen copies that objects of the open
    /// documents and the current style hold of the set's pens take the new
    /// set name.
    void RenamePenCopies(std::int32_t setId, const CQN_WideString& oldName, const CQN_WideString& newName);
    /// Runs the change on every pen copy that objects of the open documents
    /// and the current style hold; a document whose copies changed is marked
    /// changed.
    void ChangePenCopies(const std::function<bool(Pen&)>& change);

    PenLibrary& library_;
    Pen* current_ = nullptr;
    int shownIndex_ = -1; ///< the set the drop list shows
    std::int32_t currentSetId_ = 0;
    CQN_VeskPanelHost& workspace_;
    CQN_VeskControlStrokeButton4* strokeButton_;
};

/// The user's pen library, made on first use from the ".pens" files of the
/// user's "Pens" data folder.
PenLibrary& UserPenLibrary();

/// Registers the dialog's template and menu.
void RegisterPenColorDialogTemplates();
