#pragma once
/// The mark set of the Harnel cutters: four corner marks of unequal legs, a
/// job number printed twice as a bar code and twice as a QR code near two
/// opposite corners and once as text, a direction arrow, and optional
/// segment marks with a grid of crosses. The job numbers run on from one
/// program run to the next through a small counter file in the user's data
/// folder.

#include "foundation/files/FilePath.h"
#include "regmarks/RegMarksAutoScan.h"

class FontSet;

class CQN_VeskRegMarks_AutoScanBrondelHarnel : public CQN_VeskRegMarks_AutoScan
{
public:
    CQN_VeskRegMarks_AutoScanBrondelHarnel();
    [[nodiscard]] const char* ClassName() const override { return "CQN_VeskRegMarks_AutoScanBrondelHarnel"; }

    /// Inside the mat, edge margins 20, 20, 40 and 20 mm (left, right, top, bottom).
    void SetDefaults() override;
    /// 0.2 to 4.0 mm.
    bool SetThickness(double mm) override;
    void LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs) override;
    bool ComputeLayout(const MarkLayoutInput& input) override;
    /// The bar code is always on for this set.
    void SetBarcodeEnabled(bool) override { barcodeEnabled_ = true; }
    /// A project brings the bar code back on and nothing else.
    void ReadXmlAttributes(const CQN_XmlNode&) override { barcodeEnabled_ = true; }

    /// The six digits of the number as bars added to the shape, from (x, y)
    /// internal units: 102 mm long, 10 mm high.
    static void AddNumberBars(std::uint32_t number, CQN_VeskObjectShape& shape, double x, double y);
    /// The three bars of one digit in its 16 mm.
    static void AddDigitBars(CQN_VeskObjectShape& shape, int digit, double x, double y);

    /// The second number printed beside a job number.
    [[nodiscard]] static std::uint32_t SecondNumber(std::uint32_t first) { return first / 97 * 97 + 2; }
    /// The next job number after the counter: one above the next multiple of 97.
    [[nodiscard]] static std::uint32_t NextNumber(std::uint32_t counter) { return (counter / 97 + 1) * 97 + 1; }

    /// The process-wide counter and its file ("ArmsHarnel.dat").
    [[nodiscard]] static bool LoadArmsPrefs();
    [[nodiscard]] static bool SaveArmsPrefs();
    [[nodiscard]] static std::uint32_t Counter();
    /// Where the counter file lives; the user's data folder unless set.
    static void SetArmsPrefsFile(const CQN_FilePath& path);
    [[nodiscard]] static CQN_FilePath ArmsPrefsFile();
    /// Forgets the counter and that the file was read (a new run).
    static void ResetCounterForNewRun();

    /// The fonts of the number text; the program's font set by default.
    void SetFonts(FontSet* fonts) { fonts_ = fonts; }

protected:
    void BuildSegmentMarks(const UnitRect& rect, const MarkLayoutInput& input, const Segments& segments) override;
    void BuildSegmentMarksX(const UnitRect& rect, const MarkLayoutInput& input, const Segments& segments) override;
    void BuildScanSequence(const UnitRect& rect, const MarkLayoutInput& input, const Segments& segments) override;

private:
    void BuildPortrait(const UnitRect& r, const MarkLayoutInput& in, std::uint32_t n1, std::uint32_t n2);
    void BuildLandscape(const UnitRect& r, const MarkLayoutInput& in, std::uint32_t n1, std::uint32_t n2);

    FontSet* fonts_ = nullptr;
};
