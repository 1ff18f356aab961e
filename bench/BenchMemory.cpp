// Memory goal of the whole program: vardeno itself opens a project of 10,000
// shapes, and its peak resident memory is compared with 250 MB.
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
#include <fstream>
#include <spawn.h>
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

double OpenTenThousandShapes()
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
        for (int i = 0; i < 10000; ++i)
            (void)page->AddObject(documentfixtures::MakeRect(0.11 * (i % 100), 0.11 * (i / 100), 0.1, 0.1));
        if (!CQN_VeskVskfWriter().Write(CQN_FilePath(project.string()), document, 0))
            return 1e9;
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
        return 1e9;
    // The peak is reached once the project is open and drawn: wait until it
    // has not grown for two seconds.
    double peak = 0;
    int still = 0;
    for (int i = 0; i < 300 && still < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double now = PeakBytes(pid);
        still = now > peak ? 0 : still + 1;
        peak = std::max(peak, now);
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
    return ended || peak <= 0 ? 1e9 : peak / 250e6;
}

} // namespace

void RegisterBench_Memory(BenchSuite& suite)
{
    suite.Add("a project of 10,000 shapes needs under 250 MB in all: vardeno's peak memory / 250 MB", 1.0,
              OpenTenThousandShapes);
}
