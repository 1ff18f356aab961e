#pragma once
/// What the rhinestone dialogs share besides their controls: the table of
/// commercial stone sizes, the process's last settings of the rhinestone and
/// the scatter dialog, and the stone-shape library as the stone picker sees
/// it.
///
/// The last settings live for the run; the values the options record keeps
/// (sizes, spacings, the adjustment and the scatter lengths) come from it
/// when a run first asks and go back to it on every OK.

#include "model/object/DerivedSettings.h"
#include "ui/controls/StonesControl.h"

#include <vector>

/// One row of the stone-size table. The size is the upper end of the
/// millimetre range.
struct RhinestoneStoneSize
{
    double size = 0; ///< millimetres
    const char16_t* ss = u"";
    const char16_t* pp = u"";
    const char16_t* mmRange = u"";
    const char16_t* inchRange = u"";
};

/// The 71 rows of the table, smallest first.
[[nodiscard]] const std::vector<RhinestoneStoneSize>& StoneSizeTable();
/// The first row whose size is at least the given size; 0 when none is.
[[nodiscard]] int FindStoneSizeIndex(double sizeMm);

/// The last settings of the rhinestone dialog and of the scatter dialog.
[[nodiscard]] RhinestoneSettings& LastRhinestoneSettings();
[[nodiscard]] RhinestoneSettings& LastScatterSettings();
/// Takes the settings as the last ones and writes the kept values into the
/// options record.
void KeepRhinestoneSettings(const RhinestoneSettings& settings);
void KeepScatterSettings(const RhinestoneSettings& settings);

/// The main stone-shape library's entries for the picker; each stone is drawn
/// fitted into its cell.
class CQN_VeskStoneLibraryCells : public CQN_StoneCellSource
{
public:
    [[nodiscard]] int StoneCount() const override;
    [[nodiscard]] const void* StoneAt(int index) const override;
    void DrawStone(int index, CQN_DrawingContext& context, const CQN_IntRect& cell) const override;
};
