// Speed goal of the registration marks: a repaint whose input did not change
// lays out no marks and encodes no code again.
#include "BenchSuite.h"

#include "regmarks/RegMarksSensorFamilies.h"

void RegisterBench_RegMarks(BenchSuite& suite)
{
    suite.Add("mark repaint with unchanged input / a fresh layout with its QR code", 0.1, [] {
        CQN_VeskRegMarksSkyCut marks;
        marks.SetBarcodeEnabled(true);
        marks.SetBarcodeNumber(123456);
        marks.SetSegmentsY(true);
        (void)marks.SetSegmentSpacingY(20);
        MarkLayoutInput in;
        in.designBounds = MarkRect{1, 1, 10, 10};
        const double fresh = BenchSuite::Seconds([&] {
            for (int i = 0; i < 20; ++i)
                (void)marks.ComputeLayout(in);
        });
        (void)marks.LayoutIfChanged(in);
        const double repaint = BenchSuite::Seconds([&] {
            for (int i = 0; i < 20; ++i)
                (void)marks.LayoutIfChanged(in);
        });
        return BenchSuite::Ratio(repaint, fresh);
    });
}
