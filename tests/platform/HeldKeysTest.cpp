// The keys held at start-up: the reading of the X server's key map, and the
// question asked of a real server while a key is held on it.
#include "platform/system/HeldKeys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using vd::platform::KeySymbol;
constexpr KeySymbol kAll[] = {KeySymbol::F7, KeySymbol::L, KeySymbol::F8, KeySymbol::D};

/// A key map with those codes down.
std::array<std::uint8_t, 32> Down(std::initializer_list<int> codes)
{
    std::array<std::uint8_t, 32> keymap{};
    for (const int code : codes)
        keymap[static_cast<std::size_t>(code) / 8] |= static_cast<std::uint8_t>(1u << (code % 8));
    return keymap;
}

/// Runs the program quietly; its id, or -1.
pid_t Spawn(std::initializer_list<std::string> args, int keepOpen = -1)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (keepOpen < 0)
        posix_spawn_file_actions_addclose(&actions, 0);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

bool RunToEnd(std::initializer_list<std::string> args)
{
    const pid_t pid = Spawn(args);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(HeldKeys, ReadsTheKeysDownFromTheKeyMap)
{
    // Codes from 8, two symbols each: 8 "d D", 9 F7, 10 "L" alone, 11 "x X".
    const std::uint32_t symbols[] = {0x64, 0x44, 0xffc4, 0, 0x4c, 0, 0x78, 0x58};
    struct Case
    {
        std::array<std::uint8_t, 32> keymap;
        int symbolsPerCode;
        std::vector<KeySymbol> held;
    };
    for (const Case& c : {Case{Down({}), 2, {}}, Case{Down({8}), 2, {KeySymbol::D}},
                          Case{Down({9, 10}), 2, {KeySymbol::F7, KeySymbol::L}}, // a capital counts
                          Case{Down({11, 12, 200}), 2, {}},                      // other keys, codes unmapped
                          Case{Down({8}), 0, {}}}) {
        EXPECT_EQ(vd::platform::KeysHeldIn(c.keymap, 8, c.symbolsPerCode, symbols, kAll), c.held);
    }
    // Only the keys asked about are answered.
    const KeySymbol onlyF8[] = {KeySymbol::F8};
    EXPECT_TRUE(vd::platform::KeysHeldIn(Down({8, 9}), 8, 2, symbols, onlyF8).empty());
}

/// A display of the test's own, never the user's: the one VARDENO_TEST_DISPLAY
/// names (a private server the caller started), or a new Xvfb.
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        if (const char* given = std::getenv("VARDENO_TEST_DISPLAY"); given != nullptr && *given != '\0') {
            name = given;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0)
            return;
        server_ = Spawn(
            {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "640x480x24", "-nolisten", "tcp"},
            fds[1]);
        close(fds[1]);
        std::string number;
        for (char c = 0; server_ > 0;) {
            pollfd ready{fds[0], POLLIN, 0};
            if (poll(&ready, 1, 20000) <= 0 || read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty())
            name = ":" + number;
    }
    ~PrivateDisplay()
    {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    std::string name; ///< empty without one

private:
    pid_t server_ = -1;
};

/// Sets DISPLAY for its life.
class DisplayVariable
{
public:
    explicit DisplayVariable(const char* value)
    {
        if (const char* before = std::getenv("DISPLAY")) {
            had_ = true;
            saved_ = before;
        }
        if (value != nullptr)
            ::setenv("DISPLAY", value, 1);
        else
            ::unsetenv("DISPLAY");
    }
    ~DisplayVariable()
    {
        if (had_)
            ::setenv("DISPLAY", saved_.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }
    DisplayVariable(const DisplayVariable&) = delete;
    DisplayVariable& operator=(const DisplayVariable&) = delete;

private:
    bool had_ = false;
    std::string saved_;
};

/// Asks the server until its answer is the one wanted, for at most five seconds.
std::vector<KeySymbol> HeldOnceItIs(const std::vector<KeySymbol>& wanted)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<KeySymbol> held = vd::platform::KeysHeldAmong(kAll);
    while (held != wanted && std::chrono::steady_clock::now() < until) {
        pollfd none{-1, 0, 0};
        (void)poll(&none, 0, 100); // a new connection each time: not too often
        held = vd::platform::KeysHeldAmong(kAll);
    }
    return held;
}

TEST(HeldKeys, AsksTheDisplaysServerWhichKeysAreHeld)
{
    const PrivateDisplay display;
    if (display.name.empty())
        GTEST_SKIP() << "no private X display";
    const DisplayVariable use(display.name.c_str());
    if (!RunToEnd({"xdotool", "version"}))
        GTEST_SKIP() << "no xdotool";
    // The key stays down while the tool that pressed it waits; a second
    // one lets it go. A server busy with connections may turn the tool away
    // now and then: it is asked again.
    std::vector<KeySymbol> held;
    for (int attempt = 0; attempt < 3 && held.empty(); ++attempt) {
        const pid_t tool = Spawn({"xdotool", "keydown", "F8", "sleep", "60"});
        ASSERT_GT(tool, 0);
        held = HeldOnceItIs({KeySymbol::F8});
        kill(tool, SIGTERM);
        waitpid(tool, nullptr, 0);
    }
    bool letGo = false;
    for (int attempt = 0; attempt < 3 && !letGo; ++attempt)
        letGo = RunToEnd({"xdotool", "keyup", "F8"});
    EXPECT_EQ(held, std::vector<KeySymbol>{KeySymbol::F8});
    ASSERT_TRUE(letGo);
    EXPECT_TRUE(HeldOnceItIs({}).empty()) << "a key let go is not held";
}

TEST(HeldKeys, WithoutADisplayNoKeyIsHeld)
{
    for (const char* display : {static_cast<const char*>(nullptr), ":65000" /* no such server */}) {
        const DisplayVariable use(display);
        EXPECT_TRUE(vd::platform::KeysHeldAmong(kAll).empty()) << (display != nullptr ? display : "none");
    }
}
