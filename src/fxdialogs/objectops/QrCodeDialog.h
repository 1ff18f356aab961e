#pragma once
/// Effects > QR Code: a code for one of nine kinds of payload (contact cards,
/// e-mail, location, text, SMS, telephone, URL), previewed as the user types
/// and sized in the document's unit. On OK the dark modules, welded into one
/// shape named "QR", go onto the current page as the step "Add shape".
///
/// Borrows the host for its run; owns its record and the code it shows.

#include "barcodes/QrCodeData.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/ObjectPreviews.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <array>
#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskPanelHost;

class CQN_VeskQRCodeGeneratorDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        WidthBox = 1599,
        HeightBox = 1600,
        KindList = 1807,
        UpdateButton = 1947,
        Preview = 1957,
        FirstContactBox = 2017, ///< to 2029, in the order of kContactLabels
        FirstValueBox = 2030,   ///< to 2032
        FirstContactLabel = 2289,
        FirstValueLabel = 2302,
    };
    static constexpr int kContactFields = 13;
    static constexpr int kValueFields = 3;
    static constexpr int kTemplate = 945;
    static constexpr int kDialogNumber = 2231;
    static Layout Template();

    explicit CQN_VeskQRCodeGeneratorDialog(CQN_VeskPanelHost& host);
    ~CQN_VeskQRCodeGeneratorDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: the welded code goes onto the page; false (the dialog stays
    /// open) for a size of 0 or a payload no code can hold.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    [[nodiscard]] const QrCodeData& Record() const { return data_; }
    /// The code shown now (background square and module path), or null.
    [[nodiscard]] const CQN_VeskObject* Code() const { return code_.get(); }

private:
    bool ReadValues();
    void GeneratePreview();
    void UpdateKindControls();
    [[nodiscard]] CQN_WideString BoxText(int index) const;

    CQN_VeskPanelHost& host_;
    QrCodeData data_;
    double unitFactor_ = 1.0;
    bool changed_ = false;
    std::unique_ptr<CQN_VeskObject> code_;
    std::vector<CQN_VeskObject*> shown_;

    CQN_ControlEditBoxMeasure width_, height_;
    CQN_ControlDropList kind_;
    CQN_VeskControlObjectPreview preview_;
    std::array<CQN_ControlEditBox, kContactFields + kValueFields> boxes_;
    std::array<CQN_ControlStaticText, kContactFields + kValueFields> labels_;
};
