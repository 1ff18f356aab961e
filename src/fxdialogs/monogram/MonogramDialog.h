#pragma once
/// Effects > Monogram: a frame and a text template of the monogram
/// libraries, with their size, outline thickness, colours, font, initials
/// (or a name) and letter factors, shown in a preview and added to the
/// current page on OK as one group "Monogram" at the mat's top-left, in the
/// step "Add shape".
///
/// Two tab pages, "Frame" and "Text", each a pane of its own. Every run
/// starts from the default settings with the frame "Square" of the
/// "Classic" bundle and the text "HG3" of the "Basic" bundle; only the two
/// "Keep ratio" boxes remember their state while the program runs.
///
/// Borrows the host, both monogram libraries and the package-reading
/// context for its run; owns the previewed monogram until OK.

#include "fxdialogs/monogram/MonogramThumbnails.h"
#include "generators/monogram/MonogramBuilder.h"
#include "panels/fonts/FontListRenderer.h"
#include "ui/controls/Bars.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/ObjectPreviews.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>
#include <vector>

class CQN_VeskPanelHost;
class CQN_VeskMyLibraryManager_Monogram;
class CQN_VeskMyLibraryManager_MonogramFrame;
class CQN_VeskMyLibraryManager_MonogramText;
class CQN_VeskMonogramDialog;
class CQN_VeskObjectGroup;
class FontRecord;
class CQN_DrawingContext;

/// The "Keep ratio" boxes of the two panes, for the life of the process.
struct MonogramKeepRatio
{
    static bool frame;
    static bool text;
};

/// The unit factor of a document unit code (0 inches, 1 millimetres,
/// 2 centimetres; shown value = inches x factor); other codes keep `current`.
[[nodiscard]] double MonogramUnitFactor(int documentUnit, double current);

/// What the two panes share: the thumbnails with their bar and zoom, and
/// the folder they show.
class CQN_VeskMonogramPane : public CQN_Dialog
{
public:
    explicit CQN_VeskMonogramPane(CQN_VeskMonogramDialog& dialog) : dialog_(dialog) {}
    [[nodiscard]] CQN_VeskControlMonogramThumbnails& Thumbnails() { return thumbs_; }
    /// Shows a folder: a bundle as it is, the favourites from their
    /// database, any other folder scanned again.
    void ShowFolder(CQN_VeskFileEntry* entry);
    [[nodiscard]] CQN_VeskFileEntry* ShownFolder() const { return shown_; }

protected:
    void BindThumbnails(int thumbs, int bar, int slider);
    void InitThumbnails();
    void OnZoomChanged();
    bool OnHScroll(int itemId, int position) override;
    [[nodiscard]] virtual CQN_VeskMyLibraryManager_Monogram& Library() const = 0;

    CQN_VeskMonogramDialog& dialog_;
    double unitFactor_ = 1.0;
    CQN_VeskFileEntry* shown_ = nullptr;
    CQN_VeskControlMonogramThumbnails thumbs_;
    CQN_ControlScrollBar bar_;
    CQN_ControlSlider zoom_;
    int sliderId_ = 0;
};

class CQN_VeskMonogramPane_Frame : public CQN_VeskMonogramPane
{
public:
    enum Item : int {
        KeepRatio = 1169,
        Thickness = 2104,
        Zoom = 2582,
        Thumbs = 2583,
        FrameList = 2584,
        WidthBox = 2585,
        HeightBox = 2586,
        ColorBox = 2587,
        ThumbBar = 2632,
    };
    static constexpr int kTemplate = 1379;
    static Layout Template();

    using CQN_VeskMonogramPane::CQN_VeskMonogramPane;
    bool OnInitDialog() override { return AttachControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    void ShowValues();
    bool ReadValues();
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    void SetUnits(int documentUnit);
    void LoadSelectedFolder();
    void SelectFrame(CQN_VeskFileEntry* entry);

    [[nodiscard]] CQN_ControlDropList& FrameChoice() { return frames_; }

protected:
    [[nodiscard]] CQN_VeskMyLibraryManager_Monogram& Library() const override;

private:
    double referenceWidth_ = 5.0, referenceHeight_ = 5.0;
    CQN_ControlDropList frames_;
    CQN_ControlEditBoxMeasure width_, height_, thickness_;
    CQN_ControlCheckBox keepRatio_;
    CQN_ControlColorButton color_;
};

class CQN_VeskMonogramPane_Text : public CQN_VeskMonogramPane
{
public:
    enum Item : int {
        Tracking = 1018,
        LetterWidth = 1019,
        LetterHeight = 1020,
        CenterScale = 1021,
        KeepRatio = 1169,
        Letter1 = 2104,
        Letter2 = 2574,
        Letter3 = 2106,
        Letter4 = 2107,
        FontList = 2572,
        Thumbs = 2573,
        NameBox = 2575,
        TextWidth = 2576,
        TextHeight = 2577,
        Zoom = 2578,
        CenterLabel = 2579,
        NameLabel = 2580,
        InitialsLabel = 2581,
        ColorBox = 2588,
        ThumbBar = 2633,
    };
    static constexpr int kTemplate = 1380;
    static Layout Template();

    using CQN_VeskMonogramPane::CQN_VeskMonogramPane;
    ~CQN_VeskMonogramPane_Text() override;
    bool OnInitDialog() override { return AttachControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    void ShowValues();
    bool ReadValues();
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    void SelectText(CQN_VeskFileEntry* entry);
    void FillFontList();
    /// Draws one row of the font list (-1: the closed box without a font):
    /// the name and sample, or a package font's own picture; flags as
    /// DrawFontListItem takes them (selected, the closed box's layout).
    void PaintFontRow(CQN_DrawingContext& context, int index, const CQN_IntRect& rect, unsigned flags);
    void SelectFont(const FontRecord* font);
    void OnFontChanged();

    [[nodiscard]] int LetterCount() const { return letterCount_; }
    [[nodiscard]] CQN_ControlEditBox& LetterBox(int k) { return *letters_[k]; }

protected:
    [[nodiscard]] CQN_VeskMyLibraryManager_Monogram& Library() const override;

private:
    /// A typed percentage of one of the boxes, clamped to 0.1 ... 200 and,
    /// when asked, written back corrected; false when the box holds no number.
    static bool ReadPercent(CQN_ControlEditBoxMeasure& box, double& factor, bool correct = true);

    int letterCount_ = 0;
    std::vector<FontRecord*> fonts_;
    FontListRenderer renderer_;
    CQN_ControlEditBoxMeasure textWidth_, textHeight_, tracking_, letterWidth_, letterHeight_, centerScale_;
    CQN_ControlCheckBox keepRatio_;
    CQN_ControlEditBox letter1_, letter2_, letter3_, letter4_, name_;
    CQN_ControlEditBox* letters_[4] = {&letter1_, &letter2_, &letter3_, &letter4_};
    CQN_ControlStaticText initialsLabel_, nameLabel_, centerLabel_;
    CQN_ControlDropList font_;
    CQN_ControlColorButton color_;
};

class CQN_VeskMonogramDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        TabsItem = 2352,
        UpdateButton = 2592,
        Preview = 2593,
    };
    static constexpr int kTemplate = 1360;
    static constexpr int kDialogNumber = 2983;
    static Layout Template();

    CQN_VeskMonogramDialog(CQN_VeskPanelHost& host, CQN_VeskMyLibraryManager_MonogramFrame& frames,
                           CQN_VeskMyLibraryManager_MonogramText& texts, const CQN_VeskContentContext& content);
    ~CQN_VeskMonogramDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: the monogram at its real size goes onto the page (nothing when
    /// neither frame nor text is chosen).
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    void ShowValues();
    [[nodiscard]] bool ReadValues();
    /// Reads the boxes and, when they hold acceptable values, rebuilds the preview.
    void UpdatePreview();
    void GeneratePreview();
    bool ApplyMonogram();

    [[nodiscard]] CQN_VeskMonogramSettings& Settings() { return settings_; }
    [[nodiscard]] CQN_VeskPanelHost& Host() const { return host_; }
    [[nodiscard]] CQN_VeskMyLibraryManager_MonogramFrame& FrameLibrary() const { return frames_; }
    [[nodiscard]] CQN_VeskMyLibraryManager_MonogramText& TextLibrary() const { return texts_; }
    [[nodiscard]] const CQN_VeskContentContext& Content() const { return content_; }
    [[nodiscard]] CQN_VeskMonogramPane_Frame& FramePane() { return *framePane_; }
    [[nodiscard]] CQN_VeskMonogramPane_Text& TextPane() { return *textPane_; }
    [[nodiscard]] const CQN_VeskObjectGroup* Shown() const { return monogram_.get(); }
    [[nodiscard]] CQN_ControlTab& TabControl() { return tabs_; }

private:
    CQN_VeskPanelHost& host_;
    CQN_VeskMyLibraryManager_MonogramFrame& frames_;
    CQN_VeskMyLibraryManager_MonogramText& texts_;
    const CQN_VeskContentContext& content_;
    CQN_VeskMonogramSettings settings_;
    std::unique_ptr<CQN_VeskObjectGroup> monogram_;
    std::vector<CQN_VeskObject*> shown_;
    std::unique_ptr<CQN_VeskMonogramPane_Frame> framePane_;
    std::unique_ptr<CQN_VeskMonogramPane_Text> textPane_;
    CQN_ControlTab tabs_;
    CQN_VeskControlObjectPreview preview_;
};
