// The private X server of the start-up goal, and the empty window it weighs
// the program against.
#include "FirstWindow.h"

#include "BenchPrograms.h"

#include "ui/core/Dialog.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

// Starts an Xvfb server, listens on its root window, then times a spawned program until the first
// map event arrives there. Start must succeed before a measurement, because both share the one
// connection, and each measurement ends its program so that the next begins on an empty screen.
// The empty window at the end runs in a process of its own, until that process is killed.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void End(pid_t pid)
{
    // Zero or a negative pid would make kill signal a whole process group or more.
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    int status = 0;
    (void)waitpid(pid, &status, 0);
}

} // namespace

BenchPrivateDisplay::~BenchPrivateDisplay()
{
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
    if (server_ > 0) {
        kill(server_, SIGTERM);
        int status = 0;
        (void)waitpid(server_, &status, 0);
    }
}

bool BenchPrivateDisplay::Start()
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    // The server names its display on the pipe once it takes clients.
    server_ = benchprograms::SpawnQuiet(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1366x768x24", "-nolisten", "tcp"},
        environ, fds[0]);
    // With this copy of the write end closed, read reports end of file if the server dies, instead
    // of leaving the loop to wait out its 20 seconds.
    close(fds[1]);
    std::string number;
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (server_ > 0 && Clock::now() < until) {
        pollfd ready{fds[0], POLLIN, 0};
        if (poll(&ready, 1, 1000) <= 0)
            continue;
        // Digits come one byte at a time up to the newline: "99\n" gives the name ":99".
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number.push_back(c);
    }
    close(fds[0]);
    if (server_ <= 0 || number.empty())
        return false;
    name_ = ":" + number;
    connection_ = xcb_connect(name_.c_str(), nullptr);
    if (connection_ == nullptr || xcb_connection_has_error(connection_) != 0)
        return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    if (screen == nullptr)
        return false;
    // On the root window this mask reports only its direct children, so nested widgets don't
    // count.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
    return xcb_flush(connection_) > 0;
}

double BenchPrivateDisplay::SecondsToFirstWindow(const std::vector<std::string>& arguments,
                                                 const std::vector<std::string>& environment)
{
    if (connection_ == nullptr)
        return -1;
    // Windows of an earlier program were ended with it: their events go first.
    while (xcb_generic_event_t* stale = xcb_poll_for_event(connection_))
        std::free(stale);
    // envp points into these strings, so the copy must outlive the spawn.
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = benchprograms::SpawnQuiet(arguments, envp.data());
    if (pid <= 0)
        return -1;
    const auto until = start + std::chrono::seconds(60);
    double seconds = -1;
    const int fd = xcb_get_file_descriptor(connection_);
    while (seconds < 0 && Clock::now() < until && xcb_connection_has_error(connection_) == 0) {
        // The queue is emptied before poll, since xcb may already hold events that the descriptor
        // no longer signals.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The mask drops the top bit, which marks events sent by another client.
            if (seconds < 0 && (event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
            std::free(event);
        }
        if (seconds >= 0)
            break;
        int status = 0;
        // waitpid has reaped the child here, so End must not signal that pid again.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return -1; // it ended without showing a window
        pollfd ready{fd, POLLIN, 0};
        (void)poll(&ready, 1, 100);
    }
    End(pid);
    return seconds;
}

int ShowEmptyWindowUntilEnded()
{
    if (!EnsureInterface())
        return 1;
    constexpr int kEmptyWindow = 90002;
    GetDialogTemplates().Register(
        kEmptyWindow, +[] { return Window("", Column({Placeholder(1).Grow(1)})); });
    CQN_Dialog window;
    if (!window.CreateModelessWindow(kEmptyWindow, nullptr, 0))
        return 1;
    window.Show(true);
    return RunInterfaceLoop();
}
