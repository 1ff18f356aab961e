// Speed goals of the main window: the program started as a process until its
// first window is shown, against an empty window of the toolkit started the
// same way; and the canvas repaints that pasting 1,000 characters into the
// text being edited costs.
#include "BenchPrograms.h"
#include "BenchSuite.h"
#include "FirstWindow.h"

#include "app/Application.h"
#include "app/WorkspaceUI.h"
#include "canvas/ControlMatUI.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "model/FontFixtures.h"
#include "model/font/GlyphAttributes.h"
#include "model/text/ObjectGroupText.h"
#include "ui/core/Clipboard.h"
#include "ui/core/Dialog.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"

#include <filesystem>
#include <fmt/format.h>
#include <unistd.h>

namespace {

/// A desktop clipboard that offers one text.
class TextClipboard : public CQN_Clipboard
{
public:
    explicit TextClipboard(std::u16string text) : text_(std::move(text)) {}
    ClipboardContent FindAvailableFormat(int, std::string*) override { return ClipboardContent::Text; }
    bool IsAvailable(int kind) override { return kind == ClipboardKind::Text; }
    bool GetText(CQN_WideString& out) override
    {
        out = CQN_WideString(text_);
        return true;
    }

private:
    std::u16string text_;
};

/// Canvas repaints of pasting 1,000 characters into a typed text of the main
/// window; 1e9 when the paste does not arrive in the text.
double RedrawsOfPastingAThousandCharacters()
{
    if (!EnsureInterface())
        return 1e9;
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    RegisterAppServices(importers, files);
    CQN_VeskWorkspaceUI window(std::move(files), std::move(importers));
    // The new project's dialog is taken as it stands.
    window.dialogRunner = [](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
        PostToInterfaceThread([&dialog] { CQN_DialogDriver(dialog).Click(kIdOk); });
        return dialog.DoModal(templateNumber, nullptr, dialogNumber);
    };
    if (!window.CreateMainWindow() || !window.NewProject() ||
        !ProcessGlyphAttributes().font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")))
        return 1e9;
    ProcessGlyphAttributes().size = 1.0;
    (void)window.AddGlyph(u'a', 2);
    CQN_VeskObjectGroupText* text = window.GetCurrentPage()->GetSelection().GetSingleText();
    if (text == nullptr)
        return 1e9;
    std::u16string pasted;
    for (int i = 0; i < 1000; ++i)
        pasted.push_back(char16_t(u'b' + i % 24));
    window.GetObjectClipboard().objects.clear();
    window.SetClipboard(std::make_unique<TextClipboard>(pasted));
    const std::uint64_t before = window.GetMatCanvas()->RedrawCount();
    if (!window.Paste() || text->GlyphCount() != 1001)
        return 1e9;
    return double(window.GetMatCanvas()->RedrawCount() - before);
}

} // namespace

void RegisterBench_App(BenchSuite& suite)
{
    suite.Add("main window: canvas repaints of pasting 1,000 characters into a text", 1.0,
              RedrawsOfPastingAThousandCharacters);
    suite.Add(
        "start-up as a user waits, whole processes: vardeno to its first shown window / an empty window", 1.5,
        [] {
            // Both programs start as a user starts them, on the same
            // private screen, each with fresh folders of its own; each
            // is timed from its start until its first window is shown.
            namespace fs = std::filesystem;
            BenchPrivateDisplay display;
            if (!display.Start())
                return 1e9;
            const fs::path folder =
                fs::temp_directory_path() / ("vardeno-bench-start-" + std::to_string(getpid()));
            fs::create_directories(folder / "run");
            fs::create_directories(folder / "tmp");
            fs::permissions(folder / "run", fs::perms::owner_all);
            const std::vector<std::string> env = {"HOME=" + folder.string(),
                                                  "XDG_RUNTIME_DIR=" + (folder / "run").string(),
                                                  "XDG_CONFIG_HOME=" + (folder / "config").string(),
                                                  "XDG_DATA_HOME=" + (folder / "data").string(),
                                                  "TMPDIR=" + (folder / "tmp").string(),
                                                  "DISPLAY=" + display.Name(),
                                                  "QT_QPA_PLATFORM=xcb",
                                                  "LC_ALL=C.UTF-8"};
            const auto best = [&](const std::vector<std::string>& program) {
                // One start first, not counted: the caches of the system
                // are warm for both alike.
                double seconds = display.SecondsToFirstWindow(program, env);
                for (int i = 0; i < 3 && seconds >= 0; ++i) {
                    const double again = display.SecondsToFirstWindow(program, env);
                    seconds = again < 0 ? -1 : std::min(seconds, again);
                }
                return seconds;
            };
            const double program = best({benchprograms::OwnProgram("vardeno")});
            const double empty = best({benchprograms::OwnProgram("vardeno-bench"), "--show-empty-window"});
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            if (program < 0 || empty <= 0)
                return 1e9;
            BenchSuite::Note(fmt::format("vardeno {:.3f} s, empty window {:.3f} s", program, empty));
            return program / empty;
        });
}
