/*
 * Runs a private cupsd for the tests and questions it through the CUPS client library. The
 * constructor works in a fixed order: folder, two configuration files, daemon, socket check,
 * client server, queue. The first step that fails leaves its reason in problem_ and ends the
 * sequence. The job queries name no server themselves, so they depend on the process-wide server
 * set during construction. The destructor reads pid_ and folder_ to tell how far construction came
 * and undoes that much.
 */
#include "transports/TestCupsScheduler.h"

#include "platform/system/SharedLibrary.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cups/cups.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// A successful connect shows that the daemon is listening, which the mere presence of the socket
// file would not. The connection is dropped at once.
bool Reachable(const std::string& socketPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

/// Short checks of a condition that another process brings about.
template <class Condition> bool WaitFor(Condition done, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The condition is tested before the deadline, so it is checked at least once even with a wait
    // of zero seconds.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // With no descriptors to watch, poll is simply a sleep of 20 ms.
        poll(nullptr, 0, 20);
    }
    return true;
}

// Blocks until the program ends. Gives its exit code, or -1 when it could not be started or was
// ended by a signal. The first argument must be a full path, since posix_spawn does not search
// PATH.
int Run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

CQN_TestCupsScheduler::CQN_TestCupsScheduler()
{
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/sbin/cupsd") || !fs::exists("/usr/sbin/lpadmin")) {
        problem_ = "the CUPS scheduler is not installed";
        return;
    }
    // The socket path must fit into a socket address.
    std::string pattern = "/tmp/vardeno-cups-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern then holds the real path. folder_
    // is set only after success, which keeps the destructor from removing a folder that was not
    // created here.
    if (mkdtemp(pattern.data()) == nullptr) {
        problem_ = "no folder for the scheduler";
        return;
    }
    folder_ = pattern;
    for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "log"})
        fs::create_directories(fs::path(folder_) / sub);
    // CUPS can run its helper programs under another account, which must still get into these
    // folders.
    fs::permissions(folder_, fs::perms::all);
    fs::permissions(fs::path(folder_) / "spool", fs::perms::all);
    fs::permissions(fs::path(folder_) / "tmp", fs::perms::all);
    const std::string socketPath = folder_ + "/cups.sock";
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the daemon reads it. The two Preserve settings keep finished jobs countable
    // and their documents readable.
    std::ofstream(folder_ + "/conf/cupsd.conf")
        << "Listen " << socketPath << "\n"
        << "LogLevel warn\nBrowsing No\nWebInterface No\n"
        << "DefaultAuthType None\nMaxJobs 0\nPreserveJobHistory Yes\nPreserveJobFiles Yes\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
        << "  </Limit>\n</Policy>\n";
    // FileDevice must be on, or the queue on file:/dev/null created below would be refused.
    std::ofstream(folder_ + "/conf/cups-files.conf")
        << "ServerRoot " << folder_ << "/conf\nRequestRoot " << folder_ << "/spool\nCacheDir " << folder_
        << "/cache\nStateDir " << folder_ << "/state\nTempDir " << folder_ << "/tmp\nAccessLog " << folder_
        << "/log/access_log\nErrorLog " << folder_ << "/log/error_log\nPageLog " << folder_
        << "/log/page_log\nFileDevice Yes\nSandboxing Relaxed\nServerBin /usr/lib/cups\nDataDir "
           "/usr/share/cups\n";
    // The -f option keeps cupsd in the foreground, so pid_ remains the process that the destructor
    // signals and waits for.
    std::vector<std::string> arguments{
        "/usr/sbin/cupsd", "-f", "-c", folder_ + "/conf/cupsd.conf", "-s", folder_ + "/conf/cups-files.conf"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        problem_ = "the scheduler did not start";
        return;
    }
    // A successful spawn does not yet mean an open socket. If the wait fails, pid_ stays set and
    // the destructor still stops the daemon.
    if (!WaitFor([&] { return Reachable(socketPath); }, 10)) {
        problem_ = "the scheduler does not answer on its socket";
        return;
    }
    setenv("CUPS_SERVER", socketPath.c_str(), 1);
    // The client keeps the server of an earlier scheduler of this process.
    if (auto* setServer = reinterpret_cast<decltype(&cupsSetServer)>(
            vd::platform::LibrarySymbol("libcups.so.2", "cupsSetServer")))
        setServer(socketPath.c_str());
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before it
    // the option would ask for encryption.
    if (Run({"/usr/sbin/lpadmin", "-h", socketPath, "-p", "Cutter", "-E", "-v", "file:/dev/null"}) != 0) {
        problem_ = "the scheduler refused the test queue";
        return;
    }
}

CQN_TestCupsScheduler::~CQN_TestCupsScheduler()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waiting for the exit first means the daemon no longer writes into the folder while it is
        // being removed.
        waitpid(pid_, &status, 0);
    }
    // Setting the variable to any value keeps the folder, with its logs and spool, for inspection.
    // The error code overload reports failures without throwing from the destructor.
    if (!folder_.empty() && std::getenv("VARDENO_KEEP_CUPS") == nullptr) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool CQN_TestCupsScheduler::WaitForJobs(int seconds) const
{
    return WaitFor(
        [] {
            cups_job_t* jobs = nullptr;
            // The 0 asks for the jobs of all users, not just the caller's.
            const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Cutter", 0, CUPS_WHICHJOBS_ACTIVE);
            cupsFreeJobs(count, jobs);
            return count == 0;
        },
        seconds);
}

int CQN_TestCupsScheduler::CompletedJobs(const std::string& title) const
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Cutter", 0, CUPS_WHICHJOBS_COMPLETED);
    int named = 0;
    for (int i = 0; i < count; ++i)
        named += title == jobs[i].title ? 1 : 0;
    cupsFreeJobs(count, jobs);
    return named;
}

std::string CQN_TestCupsScheduler::SpooledDocument(int job) const
{
    char name[32];
    // The number is padded to five digits: job 7 is read from /spool/d00007-001, its first
    // document. A file that cannot be opened yields an empty string.
    std::snprintf(name, sizeof name, "/spool/d%05d-001", job);
    std::ifstream in(folder_ + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
