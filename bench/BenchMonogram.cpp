// Speed goals of the monograms: the first opening of the two monogram
// libraries over ten times the packages, the cards of the thumbnails while
// scrolling through all of them (each preview decoded once), and a preview
// rebuilt after one typed value in the dialog against the builder alone;
// and the program's start-up with 400 monogram packages beside the shipped
// ones against start-up with the shipped ones alone.
#include "BenchSuite.h"

#include "app/Application.h"
#include "platform/system/ProgramPaths.h"

#include "document/ShapeCodec.h"
#include "foundation/draw/DrawingContext.h"
#include "fxdialogs/FxDialogs.h"
#include "fxdialogs/monogram/MonogramDialog.h"
#include "generators/MonogramFixtures.h"
#include "generators/monogram/MonogramLibraries.h"
#include "library/LibraryFixtures.h"
#include "model/FontFixtures.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "panels/FakePanelHost.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

using namespace monogramfixtures;
namespace fs = std::filesystem;

/// Program folders whose monogram folders hold that many single frame and
/// text packages.
struct MonogramFolders
{
    // The process id and the count make up the folder's name, so objects of different counts, such
    // as the 20 and 200 of FirstOpeningRatio, can exist side by side. Two of the same count in one
    // process would share a folder and must not overlap.
    explicit MonogramFolders(int count)
    {
        root = (fs::temp_directory_path() /
                ("vardeno-bench-monogram-" + std::to_string(::getpid()) + "-" + std::to_string(count)))
                   .string();
        // Removes what an earlier run with the same process id may have left, so that only `count`
        // packages of each kind are found.
        fs::remove_all(root);
        folders = libraryfixtures::MakeFolders(root);
        // Set before the monogram folders are asked for, so that the packages land under `root`
        // and go with it.
        folders.Set(AppFolder::Program, CQN_FilePath(root + "/program"));
        CQN_FilePath frames, texts;
        folders.GetMonogramFramesFolder(frames);
        folders.GetMonogramTextFolder(texts);
        fs::create_directories(frames.GetPathUtf8());
        fs::create_directories(texts.GetPathUtf8());
        // Each kind is packed once and the same bytes are written under every name, so the
        // packages differ only in their file names.
        const auto frame =
            MonogramPackage(DigiKind::MonogramFrame, "Frame",
                            BoxesSvg({{"RING", 0, 0, 2, 2, true}, {"TEXT", 0.5, 0.5, 1.5, 1.5}}), context);
        const auto text =
            MonogramPackage(DigiKind::MonogramText, "Text", BoxesSvg({{"LG3", 0, 0, 3, 1}}), context);
        for (int i = 0; i < count; ++i) {
            char name[32];
            // Four digits with leading zeros: 200 packages run from m0000 to m0199.
            std::snprintf(name, sizeof name, "m%04d", i);
            CQN_FilePath f = frames, t = texts;
            f.AppendComponent(std::string(name) + ".veskmgf");
            t.AppendComponent(std::string(name) + ".veskmgt");
            (void)WriteBytes(f, frame);
            (void)WriteBytes(t, text);
        }
    }
    ~MonogramFolders() { fs::remove_all(root); }

    std::string root;
    CQN_AppFolders folders;
    // Member initialisers run before the constructor's body, so the key is loaded by the time the
    // packages are made. The managers opened over these folders are given the same context.
    CQN_VeskContentContext context{LoadContentKey()};
};

/// Both libraries opened over fresh indexes, as the dialog's first opening does.
void OpenBoth(MonogramFolders& where)
{
    // Seconds may call this repeatedly, and an index left by one run would make the next no longer
    // a first opening. Removing the old data is part of the measured time.
    fs::remove_all(where.folders.Get(AppFolder::Data).GetPathUtf8());
    fs::create_directories(where.folders.Get(AppFolder::Data).GetPathUtf8());
    // Declared before the managers that use it, so it outlives them.
    LibraryDatabaseList indexes;
    (void)indexes.OpenAll(where.folders.Get(AppFolder::Data));
    CQN_VeskMyLibraryManager_MonogramFrame frames(where.folders, indexes, where.context);
    CQN_VeskMyLibraryManager_MonogramText texts(where.folders, indexes, where.context);
    (void)frames.Open();
    (void)texts.Open();
}

double FirstOpeningRatio()
{
    // Both sets of packages are written before the timing. The counts are for each kind: 40
    // packages in all against 400.
    MonogramFolders small(20), large(200);
    const double a = BenchSuite::Seconds([&] { OpenBoth(small); });
    const double b = BenchSuite::Seconds([&] { OpenBoth(large); });
    return BenchSuite::Ratio(b, a);
}

/// Decodes per entry while the thumbnails are scrolled through all rows twice.
double DecodesPerPreview()
{
    MonogramFolders where(200);
    LibraryDatabaseList indexes;
    (void)indexes.OpenAll(where.folders.Get(AppFolder::Data));
    CQN_VeskMyLibraryManager_MonogramFrame frames(where.folders, indexes, where.context);
    (void)frames.Open();
    // A plain pointer to an entry reached through `frames`, which is declared before the
    // thumbnails and so outlives them.
    CQN_VeskFileEntry* folder = frames.GetLibraryFolder();
    CQN_VeskControlMonogramThumbnails thumbs;
    thumbs.SetFolder(folder);
    thumbs.OnResize(300, 200);
    CQN_DrawingContext context;
    (void)context.CreateSurface(300, 200, DrawingSurfaceKind::Image);
    int content = 0, width = 0;
    // Asked for once folder and size are set; `content` is the height the scrolling has to cover.
    thumbs.GetContentSize(width, content);
    // Steps of 25 in a view 200 high make neighbouring paints overlap, so a row is painted several
    // times in one pass and again in the second. A content height of 1000 gives 41 positions a
    // pass, 82 paints in all.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y <= content; y += 25) {
            thumbs.SetScrollY(y);
            thumbs.OnPaint(context, 300, 200);
        }
    const int entries = thumbs.GetEntryCount();
    std::cout << "  monogram thumbnails: " << thumbs.DecodeCount() << " previews decoded for " << entries
              << " entries\n";
    // With 200 entries, 200 decodes give 1, while decoding all of them again in the second pass
    // would give 2. An empty library counts as not measured.
    return entries > 0 ? BenchSuite::CountRatio(static_cast<double>(thumbs.DecodeCount()), entries) : 1e9;
}

/// One typed value in the dialog against Build alone on the same settings.
double TypedValueRatio()
{
    if (!EnsureInterface())
        return 1e9;
    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
    FontSet fonts;
    auto font = std::make_unique<FontRecord>();
    (void)font->LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular"));
    fonts.AddInstalledFont(std::move(font));
    host.fonts = &fonts;
    MonogramFolders where(1);
    LibraryDatabaseList indexes;
    (void)indexes.OpenAll(where.folders.Get(AppFolder::Data));
    CQN_VeskMyLibraryManager_MonogramFrame frames(where.folders, indexes, where.context);
    CQN_VeskMyLibraryManager_MonogramText texts(where.folders, indexes, where.context);
    (void)frames.Open();
    (void)texts.Open();
    RegisterFxDialogTemplates();
    CQN_VeskMonogramDialog dialog(host, frames, texts, where.context);
    double typed = 0, alone = 0;
    // DoModalLayout returns only once the dialog is closed, so the measuring is queued beforehand
    // and runs while the dialog is open. The locals it captures by reference live until then.
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        CQN_DialogDriver pane(dialog.FramePane());
        int step = 0;
        typed = BenchSuite::Seconds(
            [&] {
                pane.ClearText(CQN_VeskMonogramPane_Frame::WidthBox);
                // The values alternate, 5 on the first run, 4 on the second, so each run enters a
                // width different from the one before and there is a change to rebuild for.
                pane.Type(CQN_VeskMonogramPane_Frame::WidthBox, ++step % 2 == 0 ? "4" : "5");
                pane.LeaveItem(CQN_VeskMonogramPane_Frame::WidthBox);
            },
            5);
        // A copy taken after the typing, so that the builder alone works on the settings the
        // dialog ended with.
        CQN_VeskMonogramSettings settings = dialog.Settings();
        alone = BenchSuite::Seconds(
            [&] {
                // A new builder for each run, so it keeps nothing from the last.
                CQN_VeskMonogramBuilder builder;
                (void)builder.Build(settings);
            },
            5);
        // Closes the dialog; without it the modal call below would not return.
        driver.Click(kIdCancel);
    });
    (void)dialog.DoModalLayout(CQN_VeskMonogramDialog::Template(), nullptr,
                               CQN_VeskMonogramDialog::kDialogNumber);
    // `fonts` is declared after `host` and is destroyed before it, so the host lets go of the
    // pointer first.
    host.fonts = nullptr;
    return BenchSuite::Ratio(typed, alone);
}

/// The program's start-up, up to where the event loop would begin, with 200
/// frame and 200 text packages added to a copy of the shipped resources,
/// against the shipped resources as they are.
double StartupWithPackages()
{
    const std::string shipped = vd::platform::ResourceFolder();
    if (shipped.empty() || !EnsureInterface())
        return 1e9;
    MonogramFolders packages(200);
    // The copy lies under the packages' root and is removed with it.
    const fs::path copy = fs::path(packages.root) / "resources";
    std::error_code error;
    fs::copy(shipped, copy, fs::copy_options::recursive, error);
    for (const char* kind : {"Frames", "Text"}) {
        CQN_FilePath from;
        if (std::string(kind) == "Frames")
            packages.folders.GetMonogramFramesFolder(from);
        else
            packages.folders.GetMonogramTextFolder(from);
        fs::create_directories(copy / "Monogram" / kind, error);
        for (const auto& file : fs::directory_iterator(from.GetPathUtf8(), error))
            fs::copy_file(file.path(), copy / "Monogram" / kind / file.path().filename(), error);
    }
    if (error)
        return 1e9;
    const char* before = std::getenv("VARDENO_RESOURCES");
    // Copied, because setenv may invalidate the text getenv points to. Afterwards `before` only
    // tells whether the variable was set.
    const std::string kept = before != nullptr ? before : "";
    // Runs the whole start-up in this process and tells whether it returned 0.
    const auto startUp = [](const std::string& resources) {
        setenv("VARDENO_RESOURCES", resources.c_str(), 1);
        char program[] = "vardeno";
        char* argv[] = {program, nullptr};
        CQN_VeskApplicationHooks hooks;
        // The interface has to last, as fourteen start-ups follow one another in this process.
        hooks.shutdownInterface = false;
        hooks.runEventLoop = false;
        return RunApplication(1, argv, hooks) == 0;
    };
    // Taken in turns, so that a busy moment of the machine falls on both.
    bool started = true;
    double plain = 1e300, added = 1e300;
    for (int run = 0; run < 7; ++run) {
        // startUp stands before the &&, so it runs even after an earlier failure; otherwise an
        // empty run would be timed. Each side keeps its shortest time of seven.
        plain = std::min(plain, BenchSuite::Seconds([&] { started = startUp(shipped) && started; }, 1));
        added = std::min(added, BenchSuite::Seconds([&] { started = startUp(copy.string()) && started; }, 1));
    }
    // A variable that was not set before is removed, not left empty, so later benches find the
    // environment as it was.
    if (before != nullptr)
        setenv("VARDENO_RESOURCES", kept.c_str(), 1);
    else
        unsetenv("VARDENO_RESOURCES");
    // A start-up that fails early may look fast, so one failure discards the result.
    return started ? BenchSuite::Ratio(added, plain) : 1e9;
}

} // namespace

void RegisterBench_Monogram(BenchSuite& suite)
{
    suite.Add("monogram libraries: first opening, 10x packages", 15.0, FirstOpeningRatio);
    suite.Add("monogram thumbnails: decodes per preview over two scrolls", 1.0, DecodesPerPreview);
    suite.Add("monogram dialog: typed value / Build alone", 1.5, TypedValueRatio);
    // The goal allows five percent: if the shipped resources alone take 400 ms, the 400 added
    // packages may bring that to 420 ms.
    suite.Add("start-up with 400 monogram packages / without", 1.05, StartupWithPackages);
}
