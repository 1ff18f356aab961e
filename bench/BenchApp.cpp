// Speed goals of the main window: start to the welcome screen against an
// empty window of the same size, and the canvas repaints that pasting 1,000
// characters into the text being edited costs.
#include "BenchSuite.h"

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
    suite.Add("main window up to the welcome screen / an empty window", 5.0, [] {
        if (!EnsureInterface())
            return 1e9;
        CQN_IntRect placed{0, 0, 0, 0};
        const double main = BenchSuite::Seconds(
            [&placed] {
                CQN_ImporterRegistry importers;
                CQN_VeskProjectFiles files;
                RegisterAppServices(importers, files);
                CQN_VeskWorkspaceUI window(std::move(files), std::move(importers));
                if (!window.CreateMainWindow())
                    return;
                window.Show(true);
                ProcessPendingEvents();
                (void)window.GetRestoredWindowRect(placed);
            },
            5);
        // The bare window: a top-level window with nothing in it, shown at
        // the main window's place and size, so that both fill as many pixels.
        constexpr int kEmptyWindow = 90001;
        GetDialogTemplates().Register(kEmptyWindow, +[] { return Window("", Column({Placeholder(1).Grow(1)})); });
        const double empty = BenchSuite::Seconds(
            [&placed] {
                CQN_Dialog window;
                if (!window.CreateModelessWindow(kEmptyWindow, nullptr, 0))
                    return;
                CQN_IntRect rect = placed;
                (void)window.MoveToRectOnScreen(rect, 0);
                window.Show(true);
                ProcessPendingEvents();
            },
            5);
        return main / std::max(empty, 1e-9);
    });
}
