#pragma once
/// Start-up as a user waits for it: the time from starting a program as a
/// process until its first window is shown, seen from outside on a private X
/// server of the bench's own (Xvfb), so that no other program's windows count
/// and no desktop is touched.

#include <string>
#include <sys/types.h>
#include <vector>

struct xcb_connection_t;

class BenchPrivateDisplay
{
public:
    BenchPrivateDisplay() = default;
    ~BenchPrivateDisplay();
    BenchPrivateDisplay(const BenchPrivateDisplay&) = delete;
    BenchPrivateDisplay& operator=(const BenchPrivateDisplay&) = delete;

    /// Starts the server and watches its screen for windows being shown;
    /// false when it cannot.
    [[nodiscard]] bool Start();
    /// The display name for DISPLAY (":N").
    [[nodiscard]] const std::string& Name() const { return name_; }

    /// Seconds from starting the program (with exactly this environment)
    /// until a top-level window of the screen is shown; the program is then
    /// ended. Negative when it ends, fails to start or shows nothing within
    /// a minute.
    [[nodiscard]] double SecondsToFirstWindow(const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& environment);

private:
    pid_t server_ = 0;
    std::string name_;
    xcb_connection_t* connection_ = nullptr;
};

/// The bench run as `vardeno-bench --show-empty-window`: an empty top-level
/// window of the toolkit, shown until the process is ended. The baseline of
/// the start-up goal.
int ShowEmptyWindowUntilEnded();
