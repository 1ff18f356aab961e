#pragma once
/// The mark sets of the Dorsk machines, which read the marks with their own
/// sensor: four corner marks of which one or two are shaped differently to
/// show the sheet's orientation, and rows of T-shaped segment marks along
/// the edges. The Orbel set lays its rows out from the other end and has a
/// fixed layout for a camera-scanned sheet.

#include "regmarks/RegMarksAutoScan.h"

class CQN_VeskRegMarks_AutoScanDorsk : public CQN_VeskRegMarks_AutoScan
{
public:
    enum class Variant { Dorsk, Dorsk2, Orbel };
    CQN_VeskRegMarks_AutoScanDorsk() : CQN_VeskRegMarks_AutoScanDorsk(Variant::Dorsk) {}
    [[nodiscard]] const char* ClassName() const override;

    /// Layout "4", x segment marks on, size, thickness, margin and spacings
    /// their defaults.
    void SetDefaults() override;
    bool ComputeLayout(const MarkLayoutInput& input) override;
    /// Plain range checks: out of range is refused, not clamped.
    bool SetMargin(double inches) override;
    bool SetSize(double mm) override;
    bool SetThickness(double mm) override;
    /// These sets have one segment switch: the y switch reads as off and is
    /// cleared by asking.
    [[nodiscard]] bool GetSegmentsY() const override;
    /// Inside the mat the margin becomes 30 mm.
    void SetOffsetType(int type) override;

    /// The last layout took its rectangle from the page's absolute corners.
    [[nodiscard]] bool IsAbsolutePlacement() const { return absolutePlacement_; }
    /// The last Orbel layout was the camera-sheet layout.
    [[nodiscard]] bool IsFixedSheetLayout() const { return fixedSheetLayout_ != 0; }

protected:
    explicit CQN_VeskRegMarks_AutoScanDorsk(Variant variant);
    [[nodiscard]] Variant GetVariant() const { return variant_; }

private:
    bool LayoutSheet(const MarkLayoutInput& input);
    void BuildCorners(const MarkLayoutInput& input, double armLength);
    void BuildSegmentRows(const MarkLayoutInput& input);

    Variant variant_;
    bool absolutePlacement_ = false;
    std::int32_t fixedSheetLayout_ = 0;
};

class FontSet;

/// Prints, besides its marks, a number of up to twelve digits as a bar code
/// twice: near one corner, and turned by 180 degrees near the opposite one,
/// each with its digits beside it.
class CQN_VeskRegMarks_AutoScanDorsk2 : public CQN_VeskRegMarks_AutoScanDorsk
{
public:
    CQN_VeskRegMarks_AutoScanDorsk2() : CQN_VeskRegMarks_AutoScanDorsk(Variant::Dorsk2) {}
    bool ComputeLayout(const MarkLayoutInput& input) override;
    /// Digits only: 1 to 8 of them for Code 39, 3 to 12 for the digit code.
    bool SetBarcodeText(const CQN_WideString& text) override;
    /// The rule of the model's bar code kind: Code 39 (1) or the digit code (2).
    [[nodiscard]] int GetBarcodeDigitRule() const override
    {
        return barcodeKind_ == 1 || barcodeKind_ == 2 ? barcodeKind_ : 0;
    }
    /// The turned objects are rebuilt at the next layout.
    void SetNeedsLayout() { needsLayout_ = true; }
    void SetFonts(FontSet* fonts) { fonts_ = fonts; }

    /// The five bars of one digit on the baseline (units).
    static void AddDigitBars(CQN_VeskObjectShape& shape, int digit, double x, double baseline);
    /// Fills the empty shape with the bars of the text and answers its caption.
    std::unique_ptr<CQN_VeskObject> BuildBarcode(const CQN_WideString& text, CQN_VeskObjectShape& shape);

    /// The bar code, its caption and their turned copies; null until built.
    [[nodiscard]] CQN_VeskObject* GetBarcodeMark() const { return extras_[0].get(); }
    [[nodiscard]] CQN_VeskObject* GetBarcodeCaption() const { return extras_[1].get(); }
    [[nodiscard]] CQN_VeskObject* GetBarcodeMarkCopy() const { return extras_[4].get(); }
    [[nodiscard]] CQN_VeskObject* GetBarcodeCaptionCopy() const { return extras_[5].get(); }

private:
    std::unique_ptr<CQN_VeskObject> BuildDigitBarcode(const CQN_WideString& text, CQN_VeskObjectShape& shape);
    std::unique_ptr<CQN_VeskObject> BuildCode39Barcode(const CQN_WideString& text, CQN_VeskObjectShape& shape);
    void PlaceBarcodes();

    bool needsLayout_ = true;
    FontSet* fonts_ = nullptr;
};

class CQN_VeskRegMarks_AutoScanDorskOrbel : public CQN_VeskRegMarks_AutoScanDorsk
{
public:
    CQN_VeskRegMarks_AutoScanDorskOrbel() : CQN_VeskRegMarks_AutoScanDorsk(Variant::Orbel) {}
};
