#pragma once
/// A cutter brand built from its catalogue row: it builds the row's model
/// objects (on their first use), lists the listed ones, maps model indexes onto objects and answers
/// the row's ranges, texts, ids and point maps. Brands with behaviour of
/// their own choose it through the row's enums.

#include "cutters/CatalogueRows.h"
#include "cutters/Cutter.h"

#include <memory>
#include <vector>

class CQN_VeskCutterRow : public CQN_VeskCutter
{
public:
    explicit CQN_VeskCutterRow(const BrandRow& row);
    ~CQN_VeskCutterRow() override;

    [[nodiscard]] const BrandRow& Row() const { return *row_; }
    [[nodiscard]] const char* ClassName() const override { return row_->className; }
    /// Every model object the brand built, listed or not, in build order.
    [[nodiscard]] CQN_VeskCutterSettings* Object(int entry) const;
    /// The entry the current model index answers.
    [[nodiscard]] int CurrentEntry() const;

    int GetOriginCorner() override;
    int GetMarkSensorKind() override;
    int GetDeviceType() const override { return row_->deviceType; }
    std::uint32_t GetBrandId() const override;
    CQN_WideString GetCompanyName() const override;
    bool GetBrandOptionA() const override { return row_->optionA; }
    bool GetBrandOptionB() const override;
    void SetModelIndex(int index) override;
    int GetModelIndex() const override;
    std::unique_ptr<CQN_UsbIdList> CreateUsbIdList() const override;
    bool GetUsbIds(CQN_UsbIdList& list) const override;

    bool SelectModelByName(const CQN_WideString& name) override;
    int GetDriverModelIndex() override;
    CQN_VeskCutterSettings* GetCurrentSettings() override;
    /// The current model's mark set, also where the model keeps it for the brand.
    CQN_VeskRegMarksBase* GetModelRegMarks() override;
    CQN_WideString GetModelName() override;
    ChoiceTexts FillModelNames() const override;
    DriverKind GetDriverKind() override;

    StepRange GetSpeedRange() override;
    /// Millimetres per second as the brand's speed values: the identity, but
    /// for the brands whose values are speed steps (the KNK models).
    int MmPerSecToSpeed(int mmPerSecond) override;
    int SpeedToMmPerSec(int speedValue) override;
    StepRange GetForceRange() override;
    int SpeedStepToValue(int step) override;
    int SpeedValueToStep(int value) override;
    CQN_WideString FormatSpeed(int value) override;
    CQN_WideString FormatForce(int value) override;
    int ForceStepToValue(int step) override { return step * row_->forceValueScale; }
    int ForceValueToStep(int value) override { return value / row_->forceValueScale; }
    /// The brands of the Houston scale keep their machines' own speeds and
    /// forces (millimetres per second, grams), which the sliders show as steps.
    int SpeedToPosition(int speed) override { return HoldsValues() ? SpeedValueToStep(speed) : speed; }
    int PositionToSpeed(int position) override
    {
        return HoldsValues() ? SpeedStepToValue(position) : position;
    }
    int ForceToPosition(int force) override { return HoldsValues() ? ForceValueToStep(force) : force; }
    int PositionToForce(int position) override
    {
        return HoldsValues() ? ForceStepToValue(position) : position;
    }

    double StepsToUnitsX(double steps) override;
    double UnitsToStepsX(double units) override;
    void TransformMarkPoint(double x, double y, const MarkReadings& readings, double& outX, double& outY) override;
    double FlipPoint(double& x, double& y, const CQN_VeskCutRotation& rotation) override;

protected:
    /// The row's model objects, made when the brand's models are first used.
    void BuildModels() override;

private:
    [[nodiscard]] bool HoldsValues() const { return row_->speedScale == SpeedScale::Houston; }
    /// Whether the current model index lies in the list (or the index map).
    [[nodiscard]] bool IndexInList() const;
    /// The entry whose per-model answers the brand gives now; null when the
    /// brand's own answers apply.
    [[nodiscard]] const ModelEntry* CurrentModelEntry() const;
    [[nodiscard]] const IndexRanges* CurrentIndexRanges() const;
    [[nodiscard]] std::span<const char* const> IndexNames() const;

    const BrandRow* row_;
    /// The company name the lists show and sort by, converted once.
    CQN_WideString shownCompany_;
    std::vector<std::unique_ptr<CQN_VeskCutterSettings>> objects_;
    /// Entry index of each listed model, in list order.
    std::vector<int> listed_;
};

/// Builds the brand of a row.
std::unique_ptr<CQN_VeskCutter> MakeBrand(const BrandRow& row);
