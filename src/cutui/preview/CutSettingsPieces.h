#pragma once
/// The cut settings dialog's preview and jog pad as the dialog drives them:
/// CQN_VeskCutSettingsPreviewControl puts the cut preview control, its data
/// and its scroll view behind the dialog's preview interface, and
/// CQN_VeskCutSettingsJogPadControl puts a jog pad behind the dialog's jog
/// pad interface. The dialog owns both (made by the factories that
/// RegisterCutSettingsPreviewPieces fills); they borrow the dialog's
/// document, job list and driver.

#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/jogpad/BladeMover.h"
#include "cutui/preview/CutPreview.h"

#include <memory>

class CQN_VeskCutSettingsPreviewControl : public CQN_VeskCutSettingsPreview
{
public:
    /// Borrows the dialog's document (a blank one stands in when there is
    /// none), job list and driver.
    explicit CQN_VeskCutSettingsPreviewControl(CQN_VeskCutSettings2Dialog& dialog);
    ~CQN_VeskCutSettingsPreviewControl() override;

    bool Attach(CQN_Dialog& dialog, int itemId) override;
    void SetObjects(const std::vector<CQN_VeskObject*>& objects) override;
    void SetCutMode(int mode) override;
    [[nodiscard]] int GetCutMode() const override;
    void SetMirror(bool horizontal, bool vertical) override;
    void SetSelectedOnly(bool selectedOnly) override;
    void ResetLayout() override;
    void Repaint(bool relayout) override;
    int ToggleDisplayMode() override;
    [[nodiscard]] double GetZoom() const override { return preview_.GetZoom(); }
    void SetZoom(double zoom) override { preview_.SetZoom(zoom); }
    void GetClientSize(int& width, int& height) const override;
    void GetMargins(int& horizontal, int& vertical) const override;
    void GetMatSize(double& width, double& height) const override;
    void GetMatOffset(double& left, double& top) const override;
    [[nodiscard]] int GetOriginCorner() const override { return preview_.GetOriginCorner(); }
    bool GetDesignBounds(double& x0, double& y0, double& x1, double& y1) const override;
    void GetScroll(int& x, int& y) const override;
    void ScrollTo(int x, int y) override { preview_.ScrollTo(x, y); }
    void GetScrollRange(int& horizontal, int& vertical) const override;
    void SetResizeHandler(std::function<void()> handler) override { preview_.SetResizeHandler(std::move(handler)); }

    [[nodiscard]] CQN_VeskControlCutPreview& Control() { return preview_; }
    [[nodiscard]] CQN_VeskControlCutPreviewData& Data() { return data_; }

private:
    CQN_VeskCutSettings2Dialog& dialog_;
    std::unique_ptr<CQN_VeskDocument> blank_;
    CQN_VeskControlCutPreviewData data_;
    CQN_VeskControlCutPreview preview_;
    CQN_VeskControlCutPreviewScrollView view_;
    CQN_ControlScrollBar horizontal_, vertical_;
};

class CQN_VeskCutSettingsJogPadControl : public CQN_VeskCutSettingsJogPad
{
public:
    CQN_VeskCutSettingsJogPadControl(CQN_VeskCutSettings2Dialog& dialog, CQN_VeskDevice& driver, int size);

    [[nodiscard]] CQN_Control& GetControl() override { return pad_; }
    void SetBeforeMove(std::function<bool()> beforeMove) override { beforeMove_ = std::move(beforeMove); }
    void OnKey(int key, unsigned modifiers) override;
    void OnKeyReleased() override { pad_.OnKeyReleased(); }
    void StopMove() override { pad_.StopMove(); }

    [[nodiscard]] CQN_VeskControlBladeMover& Pad() { return pad_; }

private:
    CQN_VeskControlBladeMover pad_;
    std::function<bool()> beforeMove_;
};

/// Fills the preview and jog pad factories of the cut settings dialog.
void RegisterCutSettingsPreviewPieces();
