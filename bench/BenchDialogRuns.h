#pragma once
/// What the dialog goals share: a dialog run modally offscreen and driven as
/// a user drives it, and a page holding one selected text of Liberation Sans.

#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "model/FontFixtures.h"
#include "model/TextFixtures.h"
#include "model/font/FontRecord.h"
#include "panels/FakePanelHost.h"
#include "ui/core/Dialog.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"

#include <functional>
#include <memory>
#include <string>

namespace benchdialogs {

/// Runs the dialog modally; the script runs once the run has started and
/// ends it (Cancel when it did not).
inline void RunScripted(CQN_Dialog& dialog, int templateNumber, int dialogNumber,
                        const std::function<void(CQN_DialogDriver&)>& script)
{
    PostToInterfaceThread([&dialog, &script] {
        CQN_DialogDriver driver(dialog);
        script(driver);
        if (dialog.IsRunningModally() && !dialog.HasEnded())
            driver.Click(kIdCancel);
    });
    (void)dialog.DoModal(templateNumber, nullptr, dialogNumber);
}

/// Liberation Sans Regular, loaded once.
inline FontRecord& SampleFont()
{
    static FontRecord font;
    static const bool loaded = font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular"));
    (void)loaded;
    return font;
}

/// One selected text of that many glyphs on the host's current page, set as
/// a paragraph of lines of 50 characters: more glyphs make more lines, as
/// they do in a design.
inline void AddSelectedText(panelfixtures::FakePanelHost& host, int glyphs)
{
    static const std::string kSample = "The quick brown fox jumps over the lazy dog. ";
    constexpr int kLine = 50;
    std::string chars;
    for (int i = 0; i < glyphs; ++i) {
        if (i > 0 && i % kLine == 0)
            chars += '\n';
        chars += kSample[static_cast<std::size_t>(i) % kSample.size()];
    }
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeText(*text, SampleFont(), chars);
    CQN_VeskObject* raw = text.get();
    CQN_VeskPage& page = *host.GetCurrentPage();
    (void)page.AddObject(std::move(text));
    page.GetSelection().Add(raw);
}

} // namespace benchdialogs
