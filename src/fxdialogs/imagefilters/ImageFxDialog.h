#pragma once
/// The frame of the image filter dialogs (Black & White, Brightness/Contrast,
/// Grayscale, Halftone): it takes the current page's selection, opens the
/// undo step "FX" at once, lets the user change the filter's settings while
/// its own preview shows the filtered pictures, and on OK gives every
/// selected image object (also inside groups) its filtered picture as that
/// one step. Nothing is previewed on the mat. An OK that changed nothing
/// records no step; Cancel, Escape and the close box take every change back.
///
/// Each filter is a subclass that creates its image effect in LoadControls
/// and edits the effect's settings record; the frame previews and applies.
/// The dialog borrows the host and the selection and owns the effect and
/// the undo action until it commits or discards it.

#include "fxdialogs/imagefilters/ControlImageFxPreview.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/Dialog.h"

#include <memory>

class CQN_UndoAction_Vesk;
class CQN_VeskImageFx;
class CQN_VeskPanelHost;
class CQN_VeskSelection;

class CQN_VeskImageFxDialog : public CQN_Dialog
{
public:
    /// The frame's items, the same in every filter dialog.
    enum class Item : int {
        Preview = 2114, VerticalBar = 1059, HorizontalBar = 2113,
        ZoomIn = 2112, ZoomOut = 1791, ZoomFit = 1792,
        AutoPreview = 1169, UpdatePreview = 2111,
    };
    /// Which filter a dialog edits; the launcher picks the template by it.
    enum class FilterKind : int { BlackWhite = 1, Brightness = 2, Grayscale = 3, Halftone = 4 };
    /// The icons of the zoom buttons.
    static constexpr int kIconZoomFit = 486, kIconZoomIn = 487, kIconZoomOut = 488;

    CQN_VeskImageFxDialog(CQN_VeskPanelHost& host, CQN_VeskSelection* selection, FilterKind kind);
    ~CQN_VeskImageFxDialog() override;

    /// The whole window around a filter's own settings.
    static Layout Frame(const char* title, Layout settings);

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    [[nodiscard]] FilterKind GetFilterKind() const { return kind_; }
    [[nodiscard]] CQN_VeskImageFx* GetEffect() const { return effect_.get(); }
    [[nodiscard]] CQN_VeskControlImageFxPreview& GetPreview() { return preview_; }
    /// The preview's crop mode and rectangle; off in the image filter dialogs.
    [[nodiscard]] CQN_VeskImageFxCrop& GetCrop() { return crop_; }

    /// Filters every picture with the current settings and draws them.
    void ShowPreview();
    /// ShowPreview when the shared Auto Preview flag is set.
    void PreviewIfAuto();

protected:
    /// The subclass's effect; created in its LoadControls before the frame's.
    void SetEffect(std::unique_ptr<CQN_VeskImageFx> effect);
    [[nodiscard]] CQN_VeskPanelHost& Host() const { return host_; }

private:
    bool ApplyEffect();
    void EndWithResult(int result);

    CQN_VeskPanelHost& host_;
    CQN_VeskSelection* selection_;
    FilterKind kind_;
    std::unique_ptr<CQN_VeskImageFx> effect_;
    std::unique_ptr<CQN_UndoAction_Vesk> action_;
    CQN_VeskImageFxCrop crop_;
    CQN_VeskControlImageFxPreview preview_;
    CQN_ControlScrollBar verticalBar_;
    CQN_ControlScrollBar horizontalBar_;
    CQN_ControlButton zoomIn_;
    CQN_ControlButton zoomOut_;
    CQN_ControlButton zoomFit_;
    CQN_ControlCheckBox autoPreview_;
    CQN_ControlButton updatePreview_;
};
