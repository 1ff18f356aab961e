#pragma once
/// The Vevor mark sets: four discs with a grey direction arrow, and four
/// corner marks pointing into the area. Both machines scan the marks
/// themselves.

#include "regmarks/RegMarksAutoScan.h"
#include "regmarks/RegMarksAutoScanFamilies.h"

class CQN_VeskRegMarksVevorCircle : public CQN_VeskRegMarks_AutoScan
{
public:
    CQN_VeskRegMarksVevorCircle();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarksVevorCircle"; }
    void SetDefaults() override;
    /// Within 1.0 to 2.0 mm.
    bool SetThickness(double mm) override;
    void LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs) override;
    /// The discs are always 5 mm; nothing without a current cutter.
    bool ComputeLayout(const MarkLayoutInput& input) override;
};

/// Only 1.0 mm is accepted as thickness.
class CQN_VeskRegMarks_AutoScanVevorSmart : public CQN_VeskRegMarksFixedThickness
{
public:
    CQN_VeskRegMarks_AutoScanVevorSmart();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanVevorSmart"; }
    /// Size and thickness are not the user's to change; the margin is.
    void SetDefaults() override;
    bool ComputeLayout(const MarkLayoutInput& input) override;
    /// The machine and its brand align the cut.
    [[nodiscard]] std::optional<MarkAlignment> ComputeAlignment() const override { return std::nullopt; }
};
