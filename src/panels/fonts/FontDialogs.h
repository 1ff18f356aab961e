#pragma once
/// The three small font dialogs the main window opens: Missing Font (a
/// replacement for a font a project uses that is not installed), Font
/// Preview (the installed fonts set in the selected text's characters, one
/// to choose) and Font Size (Text > Size > Other...). Each is constructed
/// for one run and borrows the host.

#include <functional>
#include <set>
#include <vector>

#include "panels/fonts/FontListRenderer.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DrawnControl.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/FontPreview.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"

class CQN_VeskDocument;
class CQN_VeskSelection;
class FontRecord;

class CQN_VeskFontMissingDialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 927;
    enum class Item : int { Name = 2216, List = 1807, Replace = 2217 };
    /// Results: Replace, Ignore, Ignore All.
    static constexpr int kReplaced = 1;
    static constexpr int kIgnored = 2;
    static constexpr int kIgnoreAll = 7;

    CQN_VeskFontMissingDialog(CQN_VeskPanelHost& host, const CQN_WideString& missingName);
    [[nodiscard]] static Layout Template();
    int Run();

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    void FillFontList(int view);
    /// The face name chosen with Replace (empty until then).
    [[nodiscard]] const CQN_WideString& Replacement() const { return replacement_; }
    /// The installed font proposed for a missing name: the first whose face
    /// name sorts after it, character code by character code; else the first.
    [[nodiscard]] static int ProposedIndex(const std::vector<const FontRecord*>& fonts, const CQN_WideString& missing);

private:
    [[nodiscard]] std::vector<const FontRecord*> Installed() const;

    CQN_VeskPanelHost& host_;
    CQN_WideString missing_;
    CQN_WideString replacement_;
    CQN_ControlStaticText name_;
    CQN_ControlDropList list_;
    CQN_ControlButton replace_;
};

/// While a project opens: for each font name that the project's reader
/// found in its texts (`projectFonts`) and that no installed font has, in
/// the order given and once each, asks for a replacement (run shows the
/// dialog and answers its result) until the user answers Ignore All, then
/// gives the chosen fonts to the document's texts of those names. Ignored
/// fonts stay as they were. Answers how many times it asked.
int ReplaceMissingFonts(CQN_VeskPanelHost& host, CQN_VeskDocument& document,
                        const std::vector<CQN_WideString>& projectFonts,
                        const std::function<int(CQN_VeskFontMissingDialog&)>& run);

class CQN_VeskFontPreviewDialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 866;
    static constexpr int kDialogId = 2995;
    enum class Item : int { Preview = 2048, Scroll = 2050, Zoom = 1805, SelectedOnly = 1169, DeselectAll = 2049,
                            ChangeFont = 2047 };

    CQN_VeskFontPreviewDialog(CQN_VeskPanelHost& host, CQN_VeskSelection& selection);
    ~CQN_VeskFontPreviewDialog() override;
    [[nodiscard]] static Layout Template();
    int Run();

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnHScroll(int itemId, int position) override;

    void OnZoomChanged();
    void OnDeselectAll();
    void OnChangeFont();
    /// The preview's choice changed: Change font follows it.
    void OnPreviewSelectionChanged();
    /// Shows the selected fonts alone, or all of them, from the top.
    void ShowSelectedOnly(bool selectedOnly);
    [[nodiscard]] CQN_VeskControlFontPreview& Preview() { return preview_; }

private:
    CQN_VeskPanelHost& host_;
    CQN_VeskSelection& selection_;
    CQN_VeskControlFontPreview preview_;
    CQN_ControlScrollView view_;
    CQN_ControlScrollBar scroll_;
    CQN_ControlSlider zoom_;
    CQN_ControlCheckBox selectedOnly_;
    CQN_ControlButton deselectAll_, changeFont_;
};

class CQN_VeskFontSizeDialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 343;
    enum class Item : int { Size = 1205 };

    explicit CQN_VeskFontSizeDialog(CQN_VeskPanelHost& host);
    [[nodiscard]] static Layout Template();
    int Run();

    bool OnInitDialog() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    void SetUnits(int unitCode);
    /// The size entered, inches (valid after SaveControls answered true).
    [[nodiscard]] double EnteredSize() const { return entered_; }

private:
    CQN_VeskPanelHost& host_;
    CQN_ControlEditBoxMeasure size_;
    double unitFactor_ = 1.0;
    double entered_ = 0;
};
