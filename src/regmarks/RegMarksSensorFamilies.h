#pragma once
/// Sensor-read mark sets of machine families: SkyCut (corner or circle
/// marks with a QR job code), Vimmer (marks of fixed shape at fixed
/// distances from the material's edges, read by the machine on its own) and
/// Mimaki (corner marks whose legs point away from the marked area).

#include <cstdint>

#include "regmarks/RegMarksAutoScan.h"
#include "regmarks/RegMarksAutoScanFamilies.h"

class FontSet;

/// The QR job code and its number beside the marks, while the bar code is on.
class CQN_VeskRegMarksSkyCut : public CQN_VeskRegMarks_AutoScan
{
public:
    CQN_VeskRegMarksSkyCut();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarksSkyCut"; }
    void SetDefaults() override;
    void LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs) override;

    /// The fonts the number text is set in; without one only the QR code is
    /// built. Borrowed; the program's font set by default.
    void SetFonts(FontSet* fonts) { fonts_ = fonts; }

protected:
    void BuildExtraMarks(const UnitRect& rect, const MarkLayoutInput& input, const Segments& segments) override;
    /// The A3 sets keep their marks inside the mat.
    bool a3_ = false;

private:
    FontSet* fonts_ = nullptr;
};

class CQN_VeskRegMarksSkyCutCircle : public CQN_VeskRegMarksSkyCut
{
public:
    CQN_VeskRegMarksSkyCutCircle();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarksSkyCutCircle"; }
};

class CQN_VeskRegMarksSkyCutA3 : public CQN_VeskRegMarksSkyCut
{
public:
    CQN_VeskRegMarksSkyCutA3();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarksSkyCutA3"; }
};

class CQN_VeskRegMarksSkyCutA3Circle : public CQN_VeskRegMarksSkyCut
{
public:
    CQN_VeskRegMarksSkyCutA3Circle();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarksSkyCutA3Circle"; }
};

/// The three Vimmer sets: two marks, four marks (three in landscape), and the
/// double bars of the Orbel model. The machine reads them itself; no
/// alignment is computed here.
class CQN_VeskRegMarks_AutoScanVimmer : public CQN_VeskRegMarks_AutoScan
{
public:
    enum class Variant { TwoMarks, FourMarks, Orbel };
    CQN_VeskRegMarks_AutoScanVimmer() : CQN_VeskRegMarks_AutoScanVimmer(Variant::TwoMarks) {}
    [[nodiscard]] const char* ClassName() const override;
    /// The fixed size, thickness and margin; the user may change none of them.
    void SetDefaults() override;
    bool SetThickness(double mm) override;
    void LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs) override;
    bool ComputeLayout(const MarkLayoutInput& input) override;

protected:
    explicit CQN_VeskRegMarks_AutoScanVimmer(Variant variant);

private:
    Variant variant_;
};

class CQN_VeskRegMarks_AutoScanVimmer4 : public CQN_VeskRegMarks_AutoScanVimmer
{
public:
    CQN_VeskRegMarks_AutoScanVimmer4() : CQN_VeskRegMarks_AutoScanVimmer(Variant::FourMarks) {}
};

class CQN_VeskRegMarks_AutoScanVimmerorbel : public CQN_VeskRegMarks_AutoScanVimmer
{
public:
    CQN_VeskRegMarks_AutoScanVimmerorbel() : CQN_VeskRegMarks_AutoScanVimmer(Variant::Orbel) {}
};

/// Four corner marks with their vertex on the area's corners and legs
/// pointing outward.
/// Only 1.0 mm is accepted as thickness.
class CQN_VeskRegMarks_AutoScanMimaki : public CQN_VeskRegMarksFixedThickness
{
public:
    CQN_VeskRegMarks_AutoScanMimaki();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanMimaki"; }
    bool ComputeLayout(const MarkLayoutInput& input) override;
};

/// A positive job number from a millisecond tick count.
[[nodiscard]] std::uint32_t JobNumberFromTicks(std::uint64_t milliseconds);
