#pragma once
/// The Text section: the font (from the installed, favourite or project
/// fonts, with bold and italic), alignment, sizing mode, size, character
/// width, tracking, leading, vertical offset and character rotation. It
/// edits the current text attributes (ProcessGlyphAttributes: the defaults
/// for new text and, while texts are selected, their common values) and applies
/// each change to the selected texts as one undo step.

#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "panels/fonts/FontListRenderer.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"

class FontRecord;
class GlyphAttributes;

class CQN_VeskPropertiesSectionUI4Text : public CQN_VeskPropertiesSectionUI4
{
public:
    enum class Item : int {
        View = 1118, Font = 1086, Favorite = 1026, Bold = 1087, Italic = 1024, Reload = 1025,
        LoadFile = 1682, AlignLeft = 1919, AlignCenter = 1409, AlignRight = 1410, Justify = 1411,
        JustifyOptions = 1412, Sizing = 1807, Size = 1116, Width = 1121, Tracking = 1125, Leading = 1599,
        VOffset = 1127, RotateType = 1123, Angle = 1128, SkewAngle = 1129,
        // The data-source sizing row stays hidden and unbound here: the
        // Position and size section carries that setting.
        DataSourceSizingLabel = 2639, DataSourceSizing = 2638, DataSourceSize = 2017,
    };
    /// Font views of the View list.
    enum class View : int { All = 0, Favorites = 1, Project = 2, Recent = 3 };
    /// Text sizes below this become it (inches).
    static constexpr double kSmallestSize = 0.05;
    /// Main-window commands of the font buttons.
    static constexpr int kLoadFontFileCommand = 33054;

    explicit CQN_VeskPropertiesSectionUI4Text(CQN_VeskPropertiesUI4& owner);
    ~CQN_VeskPropertiesSectionUI4Text() override;

    [[nodiscard]] static Layout Template();

    bool BuildControls() override;
    bool RefreshControls() override;
    void UpdateControls() override;
    void OnUnitsChanged() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    /// Shows a font in the list (none: the blank entry of mixed fonts); with
    /// notify the font becomes current through the main window.
    void SelectFont(const FontRecord* font, bool notify);
    void FillFontList(View view);
    void SetUnits(int unitCode);
    void OnFavoriteFontsChanged();
    void OnDocumentFontsChanged();
    void OnSizeChanged();
    void OnSizingChanged();
    void OnCharacterWidthChanged();
    void OnTrackingChanged();
    void OnLeadingChanged();
    void OnVerticalOffsetChanged();
    void OnAngleChanged();
    void OnSkewAngleChanged();
    void OnRotateTypeChanged();
    void OnFontChanged();
    void OnViewChanged();
    void OnFavoriteClicked();
    void OnBoldClicked();
    void OnItalicClicked();
    void SetAlignment(int itemId);
    void ShowJustificationDialog();

    [[nodiscard]] bool HasBlankEntry() const { return blankEntry_; }
    /// The selection's font when the open list lacks it: shown by its own
    /// name in the top entry, never as another face of the list.
    [[nodiscard]] const FontRecord* UnlistedFont() const { return unlisted_.font; }
    [[nodiscard]] View CurrentView() const { return view_; }
    [[nodiscard]] double UnitFactor() const { return unitFactor_; }
    [[nodiscard]] FontListRenderer& Renderer() { return renderer_; }
    /// The fonts of a view, in list order.
    [[nodiscard]] std::vector<const FontRecord*> FontsOf(View view) const;

private:
    bool ReadLength(CQN_ControlEditBoxMeasure& box, double& inches);
    bool ReadPercent(CQN_ControlEditBoxMeasure& box, double& fraction);
    /// The whole-text flag: the arrow or node tool edits whole texts.
    [[nodiscard]] bool WholeText(bool arrowOnly = false) const;
    /// A selection with anything but texts in it: the handlers that store
    /// their value after the text check then change nothing at all. With
    /// nothing selected the value is the next text's.
    [[nodiscard]] bool SelectionHoldsNonTexts() const;
    /// Whether a typed spacing, width or angle becomes the current value;
    /// when not, the boxes show the current values again.
    bool TakesTypedValue();
    /// Runs one attribute step on the selected texts; false when the
    /// selection is not all texts. The setter answers through the action.
    template <class Setter>
    bool TextStep(std::uint32_t nameId, const char* name, bool decorations, Setter setter, int snapshot = 0);
    void AfterChange(bool layers, bool sections);
    void ShowValues();
    /// The entry above the list's fonts: the blank one for mixed fonts, or
    /// the name of a font the list lacks. Empty text takes the blank entry.
    void ShowTopEntry(const FontRecord* unlisted);
    void DropTopEntry();
    [[nodiscard]] const FontListItem* ItemAt(int row) const;
    /// Follows the change notices of the font set the list is filled from:
    /// a record that leaves a list is freed, and the list and its renderer
    /// point at the records.
    void WatchFonts(FontSet* set);
    void OnFontListChanged(FontList list);

    CQN_ControlDropList view_list_, font_, sizing_, rotateType_;
    CQN_ControlButton favorite_, reload_, loadFile_, justifyOptions_;
    CQN_ControlButtonSticky bold_, italic_, alignLeft_, alignCenter_, alignRight_, justify_;
    CQN_ControlEditBoxMeasure size_, width_, tracking_, leading_, vOffset_;
    CQN_ControlEditBox angle_, skewAngle_;
    FontListRenderer renderer_;
    View view_ = View::All;
    bool blankEntry_ = false;
    FontRecord unlistedFont_;
    FontListItem unlisted_; ///< points at unlistedFont_ while the list lacks the selection's font
    double unitFactor_ = 1.0;
    const FontSet* watched_ = nullptr;
    FontListWatch fontsWatch_;
};
