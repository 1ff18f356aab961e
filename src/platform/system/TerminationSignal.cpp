#include "platform/system/TerminationSignal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vd::platform {

namespace {

/// The pipe's write end for the handler; -1 while no object holds the signal.
volatile std::sig_atomic_t g_writeFd = -1;
struct sigaction g_former = {};

extern "C" void OnTerminationSignal(int /*signal*/)
{
    const int saved = errno;
    const int fd = g_writeFd;
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already holds a request: the byte is not needed.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TerminationSignal::TerminationSignal()
{
    if (g_writeFd >= 0)
        return; // another object holds the signal
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    g_writeFd = fds[1];
    if (::sigaction(SIGTERM, &action, &g_former) != 0) {
        g_writeFd = -1;
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    readFd_ = fds[0];
    writeFd_ = fds[1];
}

TerminationSignal::~TerminationSignal()
{
    if (readFd_ < 0)
        return;
    (void)::sigaction(SIGTERM, &g_former, nullptr);
    g_writeFd = -1;
    ::close(readFd_);
    ::close(writeFd_);
}

bool TerminationSignal::TakeRequest()
{
    if (readFd_ < 0)
        return false;
    bool taken = false;
    char bytes[64];
    for (;;) {
        const ssize_t got = ::read(readFd_, bytes, sizeof bytes);
        if (got > 0) {
            taken = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return taken;
    }
}

} // namespace vd::platform
