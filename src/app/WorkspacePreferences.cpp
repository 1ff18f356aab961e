// Edit > Preferences..., how the options reach the running program, and
// Help > About.
#include "app/UpdateCheck.h"
#include "app/WorkspaceBars.h"
#include "app/WorkspaceUI.h"
#include "app/dialogs/AboutBox.h"
#include "app/dialogs/OptionsDialog.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "canvas/ControlMatUI.h"
#include "document/Document.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/object/DerivedSettings.h"
#include "model/object/DrawFlags.h"
#include "model/object/ObjectTypes.h"
#include "model/guides/SnapGuides.h"
#include "options/AppOptions.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

bool CQN_VeskWorkspaceUI::ShowPreferences(int firstTab)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    // The length boxes show the current document's unit (inches without one).
    const CQN_VeskDocument* document = GetCurrentDocument();
    options.document_units = document != nullptr ? static_cast<MatUnits>(document->units) : MatUnits::Inch;
    CQN_VeskOptionsDialog::RegisterTemplates();
    CQN_VeskOptionsDialog dialog(options, firstTab);
    if (RunDialog(dialog, CQN_VeskOptionsDialog::kTemplate, CQN_VeskOptionsDialog::kDialogId) != kIdOk)
        return false;
    ApplyOptions(false);
    RefreshCanvas();
    return true;
}

bool CQN_VeskWorkspaceUI::ShowGridSettings()
{
    constexpr int kGridPage = 5;
    const bool accepted = ShowPreferences(kGridPage);
    if (GetAppOptions().show_grid)
        RefreshCanvas(RedrawMat);
    return accepted;
}

void CQN_VeskWorkspaceUI::ApplyOptions(bool atStartup)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    NewPagesShowGuidelines = options.show_guidelines;
    // The grid divides its spacing by the subdivisions: at least one.
    if (options.user_grid_hsubdivisions < 1)
        options.user_grid_hsubdivisions = 1;
    ApplySnapOptions(options);
    DrawSettings().workspaceFillOpacity = std::clamp(options.workspace_alpha_fill / 100.0, 0.0, 1.0);
    DrawSettings().leaveOpenPathsUnfilled = options.fill_closed_only;
    SetDefaultShadowSize(options.default_shadow_size); // the next new object takes it
    DefaultKeepAspectRatio = options.keep_proportions_by_default;
    SetFullFontScan(options.old_font_scan);             // for the next scan of the system fonts
    // New line fills start from the saved values; a spacing of 0 or a
    // negative cross hatch leaves the earlier ones.
    CQN_VeskLineFillSettings lineFill;
    lineFill.angle = options.linefill_angle;
    lineFill.spacing = options.linefill_spacing;
    lineFill.crossHatch = options.linefill_crosshatch;
    lineFill.alternate = options.linefill_alternate;
    lineFill.keepOriginal = options.linefill_original;
    lineFill.UpdateLastUsed();
    if (atStartup) {
        // The trace dialog opens in the mode the last run ended with; the
        // Preferences dialog leaves the mode chosen since alone.
        traceSettings_.mode = static_cast<std::int32_t>(options.trace_m);
        canvas_->SetRulersVisible(options.show_rulers, false);
        RestoreFavoriteFonts();
        ApplyRememberedMat();
    }
    if (!atStartup)
        RebuildMenuBar(); // snap, units and outlines items follow the options
}

void CQN_VeskWorkspaceUI::StoreFavoriteFonts() const
{
    const FontSet* fonts = WorkspaceFontSet();
    if (fonts == nullptr)
        return;
    CQN_VeskAppOptions& options = GetAppOptions();
    options.ClearFavoriteFonts();
    for (const auto& font : fonts->Favorites())
        options.AddFavoriteFont(font->GetFaceName());
}

void CQN_VeskWorkspaceUI::RestoreFavoriteFonts() const
{
    FontSet* fonts = WorkspaceFontSet();
    if (fonts == nullptr)
        return;
    std::unordered_map<std::u16string, const FontRecord*> byName;
    for (const auto& font : fonts->Installed())
        byName.emplace(std::u16string(font->GetFaceName().View()), font.get());
    for (const CQN_WideString& name : GetAppOptions().favoriteFonts)
        if (const auto found = byName.find(std::u16string(name.View())); found != byName.end())
            (void)fonts->AddFavoriteFont(found->second);
}

bool CQN_VeskWorkspaceUI::ShowAbout()
{
    GetDialogTemplates().Register(CQN_XAppAboutBox::kTemplate, &CQN_XAppAboutBox::Template);
    CQN_XAppInfo info{CQN_XAppAboutBox::kPictureId,
                      CQN_UpdateCheck::kCurrentMajor,
                      CQN_UpdateCheck::kCurrentMinor,
                      10,
                      20,
                      LoadUiString(458)};
    CQN_XAppAboutBox box(info);
    return RunDialog(box, CQN_XAppAboutBox::kTemplate, 2101) == kIdOk;
}

void CQN_VeskWorkspaceUI::ApplyOptionsToStartupDocument(bool fromProjectFile)
{
    // A project read from a file keeps the mat and the unit it was saved
    // with, as File > Open keeps them.
    if (fromProjectFile)
        return;
    ApplyRememberedMat();
    // The unit last used becomes the document's only when the program
    // starts; the Preferences dialog leaves the document's unit alone.
    CQN_VeskDocument* document = GetCurrentDocument();
    const int unit = static_cast<int>(GetAppOptions().last_mat_units);
    if (document == nullptr || unit < 0 || unit > 2 || document->units == static_cast<DocumentUnit>(unit))
        return;
    document->units = static_cast<DocumentUnit>(unit);
    // The sections and the status bar show their lengths in it.
    if (properties_ != nullptr)
        properties_->NotifyUnitsChanged();
    if (bars_ != nullptr)
        bars_->RefreshFooterUnits();
    UpdateWorkspacePanels();
    ShowStatus();
    canvas_->Redraw(RedrawMat);
}

void CQN_VeskWorkspaceUI::ApplyRememberedMat()
{
    // The document open at start-up takes the mat the last run ended with
    // (hundredths of an inch), when the user asked for that.
    const CQN_VeskAppOptions& options = GetAppOptions();
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr || !options.remember_last_mat_size)
        return;
    (void)document->SetMatSize(options.last_mat_xu * 10, options.last_mat_yu * 10); // out of range: kept
    // Tells the registration marks when the orientation really changes, and
    // derives the cuttable area again.
    document->SetMatOrientation(options.last_mat_orientation ? MatOrientation::Horizontal : MatOrientation::Vertical,
                                false);
    ShowDocumentOnCanvas();
    RefreshDocumentSection();
    ShowStatus();
}
