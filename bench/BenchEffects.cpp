// Speed goal of the shape effects: a committed wave over a text, as the
// wave dialog runs it (resampled sources, mapping, smoothing, commit), as
// the text grows tenfold.
#include "BenchSuite.h"

#include "document/selection/Selection.h"
#include "effects/PlainEffects.h"
#include "model/group/ObjectRoot.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

#include <algorithm>
#include <chrono>

namespace {

/// Seconds of one committed wave over a text of `glyphs` round glyphs, 40
/// to a line; building the text is not timed.
double SecondsToWaveText(int glyphs)
{
    CQN_VeskObjectRoot root;
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    for (int i = 0; i < glyphs; ++i) {
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        const double x = (i % 40) * 24.0, y = (i / 40) * 30.0;
        glyph->GetPathList().AddCircle({x, y, x + 20, y + 24});
        text->AddChild(std::move(glyph));
    }
    CQN_VeskObject* raw = text.get();
    root.AddChild(std::move(text));
    CQN_VeskSelection selection;
    selection.Add(raw, false, true);
    const auto start = std::chrono::steady_clock::now();
    CQN_VeskFxWave wave;
    wave.settings.cycles = 1;
    (void)wave.SetSource(&selection, FxSourceResample);
    (void)wave.Apply();
    (void)wave.SmoothResults();
    (void)wave.CommitToObjects(nullptr);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

} // namespace

void RegisterBench_Effects(BenchSuite& suite)
{
    suite.Add("effects: a committed wave on a text of 2,000 glyphs vs 200", 15.0, [] {
        double small = 1e300, large = 1e300;
        for (int run = 0; run < 3; ++run) {
            small = std::min(small, SecondsToWaveText(200));
            large = std::min(large, SecondsToWaveText(2000));
        }
        return large / std::max(small, 1e-9);
    });
}
