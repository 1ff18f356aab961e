// Memory goals of the whole program: vardeno itself opens a project, and its
// peak resident memory is compared with a budget: 250 MB for 10,000
// rectangles, 400 MB for 100,000 curved paths of one import, and 3 KB for
// each curved path that 100,000 hold more than 10,000; and the peak with
// 100,000 curved paths open against rsvg-convert's peak drawing them.
#include "BenchDesigns.h"
#include "BenchPrograms.h"
#include "BenchSuite.h"

#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "platform/system/ProgramPaths.h"
#include "project/VskfFront.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

/// The peak resident memory of a process in bytes (VmHWM), 0 when unknown.
double PeakBytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

/// The processor time a process has taken so far, in clock ticks; -1 when unknown.
double WorkTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    // The name in parentheses may hold spaces; user and system time are the
    // 12th and 13th fields after it.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string field;
    double user = 0, system = 0;
    for (int i = 1; i <= 13 && rest >> field; ++i) {
        if (i == 12)
            user = std::atof(field.c_str());
        if (i == 13)
            system = std::atof(field.c_str());
    }
    return user + system;
}

/// What the opened project holds.
enum class Design { Rects, ImportedCurves };

/// vardeno's peak resident memory in bytes once it has opened and drawn a
/// project of `count` shapes of the design; 0 when it could not be measured.
double PeakOfOpening(Design design, int count)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vardeno-bench-memory-" + std::to_string(getpid()));
    fs::create_directories(folder / "run");
    fs::create_directories(folder / "tmp");
    fs::permissions(folder / "run", fs::perms::owner_all);
    const fs::path project = folder / "shapes.vdn6";
    {
        CQN_VeskDocument document;
        CQN_VeskPage* page = document.PageCount() > 0 ? document.GetPage(0) : document.AddNewPage();
        if (design == Design::Rects) {
            for (int i = 0; i < count; ++i)
                (void)page->AddObject(documentfixtures::MakeRect(0.11 * (i % 100), 0.11 * (i / 100), 0.1, 0.1));
        } else {
            std::unique_ptr<CQN_VeskObject> imported = benchdesigns::ImportedCurves(count);
            if (imported == nullptr)
                return 0;
            (void)page->AddObject(std::move(imported));
        }
        if (!CQN_VeskVskfWriter().Write(CQN_FilePath(project.string()), document, 0))
            return 0;
    }
    const std::string program = vd::platform::ProgramFolder() + "/vardeno";
    const std::string home = "HOME=" + folder.string(), run = "XDG_RUNTIME_DIR=" + (folder / "run").string();
    std::vector<std::string> env = {home,
                                    run,
                                    "QT_QPA_PLATFORM=offscreen",
                                    "XDG_CONFIG_HOME=" + folder.string() + "/config",
                                    "XDG_DATA_HOME=" + folder.string() + "/data",
                                    "TMPDIR=" + folder.string() + "/tmp",
                                    "LC_ALL=C.UTF-8"};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program, arg1 = project.string();
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return 0;
    // The peak is reached once the project is open and drawn, and the
    // program then waits at its event loop: wait until it has neither grown
    // nor worked for two seconds. (A pause at start-up while it grows no
    // more is not the end: the time it works tells.)
    double peak = 0, worked = -1;
    int still = 0;
    for (int i = 0; i < 600 && still < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double now = PeakBytes(pid), busy = WorkTicks(pid);
        still = now > peak || busy != worked ? 0 : still + 1;
        peak = std::max(peak, now);
        worked = busy;
    }
    // A program that ended before the kill did not hold the project open:
    // its peak says nothing, and the goal is not met.
    int status = 0;
    const bool ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return ended || peak <= 0 ? 0 : peak;
}

/// The peak over the budget; 1e9 when the peak could not be measured.
double Over(double peak, double budget)
{
    return peak > 0 ? BenchSuite::MemoryRatio(peak, budget) : 1e9;
}

} // namespace

void RegisterBench_Memory(BenchSuite& suite)
{
    suite.Add("a project of 10,000 shapes needs under 250 MB in all: vardeno's peak memory / 250 MB", 1.0,
              [] { return Over(PeakOfOpening(Design::Rects, 10000), 250e6); });
    suite.Add("100,000 curved paths of one import need under 400 MB in all: vardeno's peak memory / 400 MB", 1.0,
              [] { return Over(PeakOfOpening(Design::ImportedCurves, 100000), 400e6); });
    suite.Add(
        "the window with 100,000 curved shapes open: vardeno's peak memory / rsvg-convert's drawing them",
        1.2, [] {
            namespace fs = std::filesystem;
            const fs::path folder =
                fs::temp_directory_path() / ("vardeno-bench-drawing-" + std::to_string(getpid()));
            fs::create_directories(folder);
            const std::string svg = (folder / "shapes.svg").string();
            std::ofstream(svg) << benchdesigns::CurveGridSvg(100000);
            const benchprograms::ProcessRun drawing =
                benchprograms::Best({"rsvg-convert", svg, "-o", (folder / "shapes.png").string()});
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            const double window = PeakOfOpening(Design::ImportedCurves, 100000);
            if (!drawing.ok || drawing.peakBytes <= 0 || window <= 0)
                return 1e9;
            BenchSuite::Note(fmt::format("vardeno {:.0f} MB, rsvg-convert {:.0f} MB", window / 1e6,
                                         drawing.peakBytes / 1e6));
            return window / drawing.peakBytes;
        });
    suite.Add("memory of a curved path in the window (100,000 against 10,000) / 3 KB", 1.0, [] {
        const double small = PeakOfOpening(Design::ImportedCurves, 10000);
        const double large = PeakOfOpening(Design::ImportedCurves, 100000);
        if (small <= 0 || large <= 0)
            return 1e9;
        return BenchSuite::CountRatio((large - small) / 90000, 3072); // bytes a path, against 3 KB
    });
}
