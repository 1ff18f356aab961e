#pragma once
/// Turns the system's request to end the program (SIGTERM, as at logout or
/// shut-down) into a readable descriptor, so that the interface thread ends
/// the run as a quit does, not the signal handler. The handler only writes a
/// byte into a pipe that the event loop watches. One object at a time holds
/// the signal; it gives the former handling back when it goes.

namespace vd::platform {

class TerminationSignal
{
public:
    TerminationSignal();
    ~TerminationSignal();
    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

    /// False when the pipe or the handler could not be had; the signal then
    /// ends the program as before.
    [[nodiscard]] bool IsActive() const { return readFd_ >= 0; }
    /// Readable once a request arrived; -1 when not active.
    [[nodiscard]] int Descriptor() const { return readFd_; }
    /// Empties the pipe; true when a request had arrived.
    bool TakeRequest();

private:
    int readFd_ = -1;
    int writeFd_ = -1;
};

} // namespace vd::platform
