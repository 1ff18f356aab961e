#pragma once
/// Effects > Barcode Generator: a linear bar code of typed data in one of six
/// symbologies, sized in the document's unit, previewed on demand. On OK the
/// bars, as a group of shapes, go onto the current page as the step "Add
/// shape".
///
/// Borrows the host for its run; owns its parameter record and the group it
/// shows until the page takes it. Every run starts from the record's
/// defaults.

#include "barcodes/ZintBarcode.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/ObjectPreviews.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskPanelHost;

class CQN_VeskBarCodeGeneratorDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        WidthBox = 1599,
        HeightBox = 1600,
        TypeList = 1807,
        UpdateButton = 1947,
        Preview = 1957,
        DataBox = 2030,
        SecondBox = 2031,
        ThirdBox = 2032,
        DataLabel = 2302,
        SecondLabel = 2303,
        ThirdLabel = 2304,
    };
    static constexpr int kTemplate = 987;
    static constexpr int kDialogNumber = 2243;
    /// The longest data the box gives the encoder.
    static constexpr std::size_t kMaxDataLength = 512;
    static Layout Template();

    explicit CQN_VeskBarCodeGeneratorDialog(CQN_VeskPanelHost& host);
    ~CQN_VeskBarCodeGeneratorDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: generates again when anything changed since the last preview and
    /// hands the group to the page; false (the dialog stays open) while
    /// there is no group.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    [[nodiscard]] const CQN_ZintBarcodeParams& Params() const { return params_; }
    /// The group shown now, or null.
    [[nodiscard]] const CQN_VeskObject* Generated() const { return generated_.get(); }

private:
    bool ApplyBarcode();
    bool ReadValues();
    void GenerateBarcode();

    CQN_VeskPanelHost& host_;
    CQN_ZintBarcodeParams params_;
    double unitFactor_ = 1.0;
    bool changed_ = false;
    std::unique_ptr<CQN_VeskObject> generated_;
    std::vector<CQN_VeskObject*> shown_;

    CQN_ControlEditBoxMeasure width_, height_;
    CQN_ControlDropList type_;
    CQN_ControlEditBox data_, second_, third_;
    CQN_ControlStaticText secondLabel_, thirdLabel_;
    CQN_VeskControlObjectPreview preview_;
};

/// Joins pairs of bar shapes among the group's direct children that start at
/// exactly the same left edge into one rectangle of both, and deletes the
/// second shape of each pair that was joined. A third shape at the same edge
/// starts a new pair. Answers how many pairs were joined.
int MergeBarcodeShapes(CQN_VeskObject& group);

/// The message of an encoder result that made no bar code.
[[nodiscard]] const char16_t* BarcodeErrorText(std::int32_t code);
/// The bar code of the record as the group of shapes the dialog shows: the
/// symbol written as "bar.svg" in the run's temporary folder and imported,
/// its bars joined where they pair. Null with the encoder's result in
/// `error` when it made none.
[[nodiscard]] std::unique_ptr<CQN_VeskObject> MakeBarcodeGroup(const CQN_ZintBarcodeParams& params,
                                                               std::int32_t& error);
