// Speed goals of the effect dialogs, each against the bare work underneath
// it in the same run: an Auto Preview step of the Wave dialog against the
// effect's own apply and result group, how that step grows with the text,
// and Cancel after ten previews against one restore of the page snapshot.
// The dialogs run modally offscreen and are driven as a user drives them.
#include "BenchDialogRuns.h"
#include "BenchSuite.h"

#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "effects/PlainEffects.h"
#include "fxdialogs/effects/EffectDialogs.h"
#include "fxdialogs/effects/FxDialog.h"
#include "model/group/ObjectGroup.h"
#include "options/AppOptions.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>

namespace {

using benchdialogs::AddSelectedText;

constexpr int kWave = 18;         ///< the Wave dialog's kind
constexpr int kCyclesBox = 1599;  ///< its first box
constexpr int kUpdatePreview = CQN_VeskFxDialog::kUpdatePreviewItem;

/// Runs the kind's dialog modally on the page's selection; the script runs
/// once the run has started and ends it (Cancel when it did not).
void RunWave(panelfixtures::FakePanelHost& host, const std::function<void(CQN_DialogDriver&)>& script)
{
    RegisterEffectDialogTemplates();
    std::unique_ptr<CQN_VeskFxDialog> dialog = MakeFxDialog(kWave, host, &host.GetCurrentPage()->GetSelection());
    if (dialog == nullptr)
        return;
    benchdialogs::RunScripted(*dialog, FxDialogTemplate(kWave), 2982, script);
}

/// Seconds of one Auto Preview step: a new number of cycles typed and the
/// box left.
double WaveStepSeconds(int glyphs)
{
    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
    AddSelectedText(host, glyphs);
    const bool autoPreview = GetAppOptions().fx_auto_update;
    GetAppOptions().fx_auto_update = true;
    double seconds = 0;
    RunWave(host, [&](CQN_DialogDriver& driver) {
        int step = 0;
        seconds = BenchSuite::Seconds(
            [&] {
                driver.ClearText(kCyclesBox);
                driver.Type(kCyclesBox, ++step % 2 == 0 ? "2" : "3");
                driver.LeaveItem(kCyclesBox);
            },
            3);
    });
    GetAppOptions().fx_auto_update = autoPreview;
    return seconds;
}

double WaveStepRatio()
{
    if (!EnsureInterface())
        return 1e9;
    const double step = WaveStepSeconds(200);
    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
    AddSelectedText(host, 200);
    CQN_VeskFxWave wave;
    (void)wave.SetSource(&host.GetCurrentPage()->GetSelection(), 1);
    wave.settings.cycles = 3;
    const double alone = BenchSuite::Seconds(
        [&] {
            (void)wave.Apply();
            (void)wave.BuildResultGroup(0);
        },
        3);
    return BenchSuite::Ratio(step, alone);
}

double WaveStepScaling()
{
    if (!EnsureInterface())
        return 1e9;
    return BenchSuite::Ratio(WaveStepSeconds(2000), WaveStepSeconds(200));
}

/// A page of 5,000 small squares, the first ten selected; its snapshots go
/// to a folder of the temporary folder.
void FillPage(panelfixtures::FakePanelHost& host)
{
    const std::filesystem::path undo =
        std::filesystem::temp_directory_path() / ("vardeno-bench-undo-" + std::to_string(::getpid()));
    host.GetCurrentDocument()->GetUndoManager().SetFolder(CQN_FilePath(undo.string()));
    CQN_VeskPage& page = *host.GetCurrentPage();
    for (int i = 0; i < 5000; ++i) {
        auto square = documentfixtures::MakeRect(i % 100 * 0.1, i / 100 * 0.1, 0.08, 0.08);
        CQN_VeskObject* raw = square.get();
        (void)page.AddObject(std::move(square));
        if (i < 10)
            page.GetSelection().Add(raw);
    }
}

double CancelAfterPreviewsRatio()
{
    if (!EnsureInterface())
        return 1e9;
    double cancel = std::numeric_limits<double>::max(), restore = cancel;
    for (int run = 0; run < 3; ++run) {
        documentfixtures::CodecGuard codec;
        {
            panelfixtures::FakePanelHost host;
            FillPage(host);
            RunWave(host, [&](CQN_DialogDriver& driver) {
                for (int k = 0; k < 10; ++k)
                    driver.Click(kUpdatePreview);
                cancel = std::min(cancel, BenchSuite::Seconds([&] { driver.Click(kIdCancel); }, 1));
            });
        }
        // One restore of the same page's snapshot.
        panelfixtures::FakePanelHost host;
        FillPage(host);
        std::unique_ptr<CQN_UndoAction_Vesk> action = host.CreateUndoAction(CQN_WideString(u"FX"));
        if (action == nullptr || !action->SaveUndoState(1))
            return 1e9;
        restore = std::min(restore, BenchSuite::Seconds([&] { (void)action->Undo(); }, 1));
    }
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("vardeno-bench-undo-" + std::to_string(::getpid())),
                                ignored);
    return BenchSuite::Ratio(cancel, restore);
}

} // namespace

void RegisterBench_EffectDialogs(BenchSuite& suite)
{
    suite.Add("wave: Auto Preview step over 200 glyphs vs apply + result group", 1.5, WaveStepRatio);
    suite.Add("wave: Auto Preview step, 200 -> 2,000 glyphs", 15.0, WaveStepScaling);
    suite.Add("effect dialog: Cancel after 10 previews, 5,000 shapes / one snapshot restore", 2.0,
              CancelAfterPreviewsRatio);
}
