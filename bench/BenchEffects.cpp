// Speed goals of the shape effects: a committed wave over a text, as the
// wave dialog runs it (resampled sources, mapping, smoothing, commit), as
// the text grows tenfold; and a committed wave over a layer of shapes, as
// the selection grows tenfold.
#include "BenchSuite.h"

#include "document/selection/Selection.h"
#include "effects/PlainEffects.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"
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

/// Seconds of one committed wave over `count` small selected squares on one
/// layer, sources read as they are; building the layer is not timed.
double SecondsToWaveShapes(int count)
{
    CQN_VeskObjectRoot root;
    CQN_VeskSelection selection;
    for (int i = 0; i < count; ++i) {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        const double x = (i % 200) * 12.0, y = (i / 200) * 12.0;
        shape->GetPathList().AddRect(x, y, x + 10, y + 10);
        shape->UpdateVisualBounds();
        CQN_VeskObject* raw = shape.get();
        root.AddChild(std::move(shape));
        selection.Add(raw, false, true);
    }
    const auto start = std::chrono::steady_clock::now();
    CQN_VeskFxWave wave;
    wave.settings.cycles = 1;
    (void)wave.SetSource(&selection, 0);
    (void)wave.Apply();
    (void)wave.CommitToObjects(nullptr);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return wave.created.size() == static_cast<std::size_t>(count) ? spent.count() : 1e300;
}

} // namespace

void RegisterBench_Effects(BenchSuite& suite)
{
    suite.Add("effects: a committed wave on a text of 2,000 glyphs vs 200", 15.0,
              [] { return BenchSuite::TimedScaling(SecondsToWaveText, 200, 2000); });
    suite.Add("effects: a committed wave on 20,000 selected shapes vs 2,000", 15.0,
              [] { return BenchSuite::TimedScaling(SecondsToWaveShapes, 2000, 20000); });
}
