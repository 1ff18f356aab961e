#pragma once
/// "Pattern Fill" (template 501): the pattern library above, the settings of
/// one pattern fill below. The library has two views: "My Patterns", the
/// pattern library's folders with their thumbnails, and "Load Image", the
/// pictures loaded from disk during this run. A click on a thumbnail makes
/// its entry the chosen pattern; the settings give the tile's origin, size,
/// rotation, skew, row or column offset and mirroring, lengths shown in the
/// document's unit.
///
/// Opened for a selection, Preview puts the fill on the selected objects and
/// OK leaves it there; the caller owns the undo step and finishes it. As a
/// picker (no selection) it changes no object and hands the fill back. The
/// chosen pattern is kept by path, so a folder shown again or a refreshed
/// tree leaves the choice intact. The caller owns the dialog; the pattern
/// library, the loaded-images folder and the selection are borrowed.

#include "libraryui/browser/LibraryBrowser.h"
#include "libraryui/browser/ThumbView.h"
#include "model/pattern/PatternFill.h"
#include "panels/bars/MenuButton.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/ImageControls.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

#include <functional>
#include <memory>

class CQN_VeskMyLibraryManager;
class CQN_VeskSelection;
class MediaImportManager;
struct CQN_VeskContentContext;

/// What the dialog borrows from the main window.
struct CQN_VeskPatternFillHost
{
    /// The pattern library (null: no "My Patterns" view).
    CQN_VeskMyLibraryManager* patterns = nullptr;
    /// The pictures loaded during this run; they stay for the next opening.
    CQN_VeskFileEntry* loadedImages = nullptr;
    /// Opens pattern packages.
    const CQN_VeskContentContext* content = nullptr;
    /// Reads picture files (null: the standard formats).
    const MediaImportManager* pictures = nullptr;
    /// The current document's unit: 0 inches, 1 millimetres, 2 centimetres.
    int unitCode = 0;
    /// Repaints the mat after Preview.
    std::function<void()> refreshCanvas;
    /// The signed-in user's name, empty when nobody is signed in: the
    /// artist of imported patterns.
    std::function<CQN_WideString()> userName;
};

/// The "Load Image" view: the loaded pictures as thumbnails and the button
/// that loads one more.
class CQN_VeskMyPatternsView_Image : public CQN_Dialog, public CQN_VeskMyLibraryViewHost
{
public:
    enum Item : int { LoadImageButton = 1601, ThumbArea = 4641 };
    static constexpr int kTemplate = 511;
    static constexpr int kDialogId = 2930;

    CQN_VeskMyPatternsView_Image(CQN_VeskFileEntry& loaded, const CQN_VeskContentContext& content,
                                 std::function<void(const EntryPtr&)> choose);
    ~CQN_VeskMyPatternsView_Image() override;
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    void ChooseEntry(const EntryPtr& entry, bool doubleClick) override;

    [[nodiscard]] CQN_WideString GetTitle() const { return CQN_WideString("Load Image"); }
    [[nodiscard]] CQN_VeskMyLibraryThumbView& GetThumbView() { return *thumbs_; }
    /// "Load Image...": a picture file chosen and added.
    void LoadImage();
    /// A picture file as an entry of the loaded images (the one there when
    /// it was loaded before); null, after "Invalid Image", for a file that is
    /// no readable picture.
    EntryPtr LoadImageEntry(const CQN_FilePath& path);
    /// The loaded entry of the path, or null.
    [[nodiscard]] EntryPtr FindEntry(const CQN_FilePath& path) const;
    /// The picture of a fill (its imported copy, else its source) as a
    /// loaded entry named after the source file, chosen; null, without a
    /// message, when it cannot be read.
    EntryPtr CreateEntryFromFill(const PatternFill& fill);

    /// Where "Load Image..." opens before any picture was chosen.
    CQN_FilePath patternFolder;

private:
    CQN_VeskFileEntry& loaded_;
    std::function<void(const EntryPtr&)> choose_;
    std::unique_ptr<CQN_VeskMyLibraryThumbView> thumbs_;
};

class CQN_VeskMyPatternsDialog : public CQN_Dialog
{
public:
    enum Item : int {
        TabBar = 1527,
        MenuButtonItem = 1526,
        OriginX = 1528,
        OriginY = 1530,
        Width = 1532,
        Height = 1534,
        MirrorH = 1536,
        MirrorV = 1537,
        Rotate = 1540,
        Skew = 1541,
        OffsetType = 1542,
        Offset = 1543,
        Picture = 1545,
        PatternName = 1546,
        PatternNote = 1547,
        Preview = 1548,
    };
    static constexpr int kTemplate = 501;
    static constexpr int kDialogId = 2923;
    static constexpr int kImportPatternsCommand = 33363;

    /// For the selection; null makes the dialog a picker.
    CQN_VeskMyPatternsDialog(CQN_VeskPatternFillHost host, CQN_VeskSelection* selection);
    ~CQN_VeskMyPatternsDialog() override;
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    /// The boxes into the fill; false (the dialog stays open) without a
    /// chosen pattern or when its picture cannot be read.
    bool SaveControls() override;
    /// OK: the boxes into the fill and the fill onto the selection; false,
    /// with nothing applied, where `SaveControls` fails.
    bool ApplyOk();

    /// Makes the entry the chosen pattern and shows its title and picture;
    /// null changes nothing.
    void ChoosePattern(const EntryPtr& entry);
    [[nodiscard]] const CQN_FilePath& GetChosenPath() const { return chosenPath_; }
    /// The fill as the boxes left it (after OK: as applied).
    [[nodiscard]] const PatternFill& GetFill() const { return fill_; }
    /// 0 "My Patterns", 1 "Load Image"; false for another index.
    bool SelectView(int index);
    [[nodiscard]] int GetCurrentViewIndex() const;
    [[nodiscard]] CQN_VeskMyLibraryViewUI* GetMyPatternsView() const { return myPatterns_.get(); }
    /// The "My Patterns" view's testing folder; false without that view.
    bool ShowTestingFolder() { return myPatterns_ != nullptr && myPatterns_->ShowTestingFolder(); }
    [[nodiscard]] CQN_VeskMyPatternsView_Image* GetLoadImageView() const { return loadImage_.get(); }
    /// The lengths' factor from inches: 1, 25.4 or 2.54.
    [[nodiscard]] double GetUnitFactor() const { return factor_; }
    /// The menu beside the tabs: "Import Patterns..." on "My Patterns";
    /// off on "Load Image", whose menu holds nothing that acts here.
    [[nodiscard]] CQN_VeskMenuButton& GetMenuButton() { return menuButton_; }
    /// "Import Patterns...": the import dialog for the selected folder (the
    /// "My Patterns" folder when the selected one takes no imports), then
    /// the tree read again and the folder shown with what came in. Answers
    /// whether the import ran.
    bool ImportPatterns();

private:
    void ShowFill();
    void ShowOffsetBox();
    void ApplyToSelection();
    /// The chosen entry anew from its path: the views may have read their
    /// folders again since it was chosen.
    [[nodiscard]] EntryPtr FindChosen() const;
    void ShowChosen(const CQN_VeskFileEntry& entry);

    CQN_VeskPatternFillHost host_;
    CQN_VeskSelection* selection_;
    CQN_VeskMyLibraryBrowserHost browserHost_;
    std::unique_ptr<CQN_VeskMyLibraryViewUI> myPatterns_;
    std::unique_ptr<CQN_VeskMyPatternsView_Image> loadImage_;
    std::vector<CQN_Dialog*> views_;
    CQN_ControlTab tabs_;
    CQN_VeskMenuButton menuButton_;
    std::unique_ptr<CQN_Menu> patternsMenu_;
    CQN_ControlEditBoxMeasure originX_, originY_, width_, height_, offset_;
    CQN_ControlEditBox rotate_, skew_;
    CQN_ControlDropList offsetType_;
    CQN_ControlCheckBox mirrorH_, mirrorV_;
    CQN_ControlImage picture_;
    CQN_ControlStaticText name_, note_;
    PatternFill fill_;
    CQN_FilePath chosenPath_;
    EntryKind chosenKind_ = EntryKind::None;
    double factor_ = 1.0;
};

/// Makes the picture of a pattern entry (a picture file, or a pattern
/// package opened with the context) the fill's source, under new data ids;
/// the same source as before changes nothing. False when the picture cannot
/// be read.
[[nodiscard]] bool SetPatternSource(PatternFill& fill, CQN_VeskFileEntry& entry,
                                    const CQN_VeskContentContext& content,
                                    const MediaImportManager* pictures);

void RegisterPatternFillTemplates();
