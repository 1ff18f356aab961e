#pragma once
/// The right pane of a library view: the entries of the folder chosen in the
/// tree as a grid of thumbnails whose size the slider sets, or (designs and
/// projects) as a list of names. Above them a search box runs a search of
/// the library; two push-like buttons switch between list and grid. The
/// view owns the pane and answers the controls' calls (a chosen entry is
/// placed or opened by the view).

#include "libraryui/LibraryControls.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

#include <functional>

class CQN_VeskMyLibraryThumbView : public CQN_Dialog
{
public:
    enum Item : int {
        Grid = 1211,
        SizeSlider = 1213,
        Search = 1443,
        SearchButton = 1444,
        ListMode = 1445,
        GridMode = 1446,
        List = 1447,
        FolderName = 1472,
        Bar = 1691,
    };
    static constexpr int kDesignTemplate = 452;
    static constexpr int kProjectTemplate = 471;
    /// The pane of loaded pictures: no list, no search.
    static constexpr int kImageTemplate = 513;
    static constexpr int kSearchIcon = 448, kListIcon = 449, kGridIcon = 450;
    static constexpr int kSliderMin = 4, kSliderMax = 9, kSliderStart = 5;
    enum class DisplayMode : int { Grid = 0, List = 1 };

    /// `search` runs the view's search of the library for a typed text
    /// (null: none).
    CQN_VeskMyLibraryThumbView(CQN_VeskMyLibraryViewHost& view, const CQN_VeskContentContext& content,
                               std::function<void(const CQN_WideString&)> search);
    ~CQN_VeskMyLibraryThumbView() override;
    [[nodiscard]] static Layout Template();
    [[nodiscard]] static Layout ImageTemplate();

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnHScroll(int itemId, int position) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    /// The name text shows the entry's name, or nothing for null.
    void ShowEntryName(const CQN_VeskFileEntry* entry);
    [[nodiscard]] int GetScrollPosition() const;
    /// The grid lays out again at the bar's position and repaints.
    void OnScrollBar();
    /// Remembers the folder and shows it in the grid or the list.
    void ShowFolder(CQN_VeskFileEntry* folder);
    void RefreshFolder() { ShowFolder(shown_); }
    /// Forgets the folder shown.
    void ResetView();
    [[nodiscard]] CQN_VeskFileEntry* GetShownFolder() const { return shown_; }
    [[nodiscard]] CQN_VeskControlMyLibraryThumbnails& GetThumbnails() { return grid_; }
    [[nodiscard]] CQN_VeskControlMyLibraryThumbListView& GetList() { return list_; }
    /// List or grid; with refresh the folder is shown again in the mode.
    void SetDisplayMode(DisplayMode mode, bool refresh);
    [[nodiscard]] DisplayMode GetDisplayMode() const { return mode_; }
    /// A non-empty text of the search box goes to the view's search.
    void SearchFromBox();
    /// The slider's position sets the cell size (position x 10 pixels).
    void OnSliderMoved();

private:
    std::function<void(const CQN_WideString&)> search_;
    CQN_VeskControlMyLibraryThumbnails grid_;
    CQN_VeskControlMyLibraryThumbListView list_;
    CQN_ControlStaticText name_;
    CQN_ControlEditBox searchBox_;
    CQN_ControlButton searchButton_;
    CQN_ControlButtonSticky listMode_, gridMode_;
    CQN_ControlSlider slider_;
    CQN_VeskControlMyLibraryScrollBar bar_;
    DisplayMode mode_ = DisplayMode::Grid;
    CQN_VeskFileEntry* shown_ = nullptr;
};

void RegisterThumbViewTemplates();
