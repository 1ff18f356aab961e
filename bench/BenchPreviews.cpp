// Speed goals of the font preview grid: scrolling a long font list makes the
// samples near the view only, keeps no more of them than a few screens need,
// and paints a screen as fast whatever the length of the list.
#include "BenchSuite.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/draw/DrawingContext.h"
#include "model/font/FontRecord.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "platform/system/ProgramPaths.h"
#include "ui/controls/FontPreview.h"

namespace {

constexpr int kWidth = 600, kHeight = 500;

/// "Sample" in the program's single-line font, and many fonts like it.
struct FontBench
{
    // The font file is read once. Every list entry is a copy of that record, so 2,000 fonts cost
    // one load and differ only in identity.
    explicit FontBench(int count)
    {
        CQN_FilePath path(vd::platform::ResourceFolder());
        path.AppendComponent("fonts/single-line/VardenoSingleLine.opf");
        // A failed load does not stop the constructor. The result is kept in ok for the goals to
        // check before they measure.
        ok = base.LoadFromFile(path);
        for (char16_t c : std::u16string(u"Sample")) {
            // A character whose glyph cannot be built is left out of the sample.
            auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
            GlyphBuildParams params;
            params.font = &base;
            params.character = c;
            if (glyph->InitFromChar(params))
                sample.TypeGlyph(std::move(glyph), nullptr);
        }
        // The grid gets plain pointers while fonts owns the records. Each record has its own
        // allocation, so growth of the vector does not move it.
        std::vector<const FontRecord*> list;
        for (int i = 0; i < count; ++i) {
            fonts.push_back(std::make_unique<FontRecord>());
            fonts.back()->CopyFrom(base);
            list.push_back(fonts.back().get());
        }
        grid.SetHost(&view);
        grid.SetFonts(std::move(list));
        grid.SetSample(&sample);
        (void)surface.CreateSurface(kWidth, kHeight, DrawingSurfaceKind::Image);
        grid.PaintGrid(surface, kWidth, kHeight, false);
    }
    ~FontBench() { grid.SetSample(nullptr); }
    // Leaves the grid settled at scroll position y, so a count or a timing taken afterwards does
    // not meet a half-made screen.
    void ShowAt(int y)
    {
        view.SetScrollPosition(0, y);
        grid.PaintGrid(surface, kWidth, kHeight, false);
        grid.PaintGrid(surface, kWidth, kHeight, false); // the batch made by the first is drawn
    }
    [[nodiscard]] int Height() const
    {
        int width = 0, height = 0;
        grid.GetContentSize(width, height);
        return height;
    }

    // Members are destroyed in reverse order, so the grid goes before the view, the fonts and the
    // sample it was given.
    FontRecord base;
    bool ok = false;
    CQN_VeskObjectGroupText sample;
    std::vector<std::unique_ptr<FontRecord>> fonts;
    CQN_ControlScrollView view;
    CQN_VeskControlFontPreview grid;
    CQN_DrawingContext surface;
};

} // namespace

void RegisterBench_Previews(BenchSuite& suite)
{
    suite.Add("font grid: samples alive after scrolling 2,000 fonts vs after the first screen", 3.0, [] {
        FontBench bench(2000);
        if (!bench.ok)
            return 1e9;
        bench.ShowAt(0);
        // At least 1, because this count is the base of the ratio.
        const int first = std::max(1, bench.grid.GetPictureCount());
        int peak = 0;
        // Steps of 250 pixels under a 500-pixel view overlap by half a screen, so no row is jumped
        // over.
        for (int y = 0; y < bench.Height(); y += kHeight / 2) {
            bench.ShowAt(y);
            // The highest count on the way is kept, since the count at the end would hide a
            // pile-up in the middle.
            peak = std::max(peak, bench.grid.GetPictureCount());
        }
        return BenchSuite::CountRatio(static_cast<double>(peak), first);
    });
    suite.Add("font grid: samples made scrolling through 2,000 fonts vs the fonts", 1.1, [] {
        FontBench bench(2000);
        if (!bench.ok)
            return 1e9;
        for (int y = 0; y < bench.Height(); y += kHeight / 2)
            bench.ShowAt(y);
        // This counts samples made, not those still alive, so one dropped and made again counts
        // twice. The limit of 1.1 allows 2,200 for 2,000 fonts.
        return BenchSuite::CountRatio(static_cast<double>(bench.grid.GetPicturesMade()), 2000);
    });
    suite.Add("font grid: a screen in the middle of 2,000 fonts vs of 200", 2.0, [] {
        const auto screen = [](int count) {
            FontBench bench(count);
            if (!bench.ok)
                return 1e9;
            const int middle = bench.Height() / 2;
            // Visiting the place once before timing leaves the timed calls to repaint a screen
            // already shown, so making its samples is not the thing measured.
            bench.ShowAt(middle);
            return BenchSuite::Seconds([&] { bench.ShowAt(middle); }, 7);
        };
        const double small = screen(200);
        return BenchSuite::Ratio(screen(2000), small);
    });
}
