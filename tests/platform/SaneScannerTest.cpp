// The SANE scanner over SANE's own "test" backend, the only one its
// configuration names, so no other backend (and no network) is asked.
#include "platform/devices/Scanner.h"

#include <gtest/gtest.h>

#include <sane/sane.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// A configuration folder naming the given backends, the test backend set
/// to one colour device. Each process has its own, so runs side by side
/// never read a file another is writing.
std::string ConfigFolder(const char* name, const char* backends,
                         const char* device = "mode Color\ndepth 8\nresolution 50\n")
{
    const char* temp = std::getenv("TMPDIR");
    const std::filesystem::path folder = std::filesystem::path(temp != nullptr ? temp : "/tmp") /
                                         (std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "dll.conf") << backends;
    std::ofstream(folder / "test.conf") << "number_of_devices 1\n" << device;
    return folder.string();
}

/// A check inside a child process: it says what failed and ends the case.
#define SCAN_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition);      \
            return 1;                                                                          \
        }                                                                                      \
    } while (false)

/// Runs a scanning case in a process of its own and answers its exit code,
/// 0 when every check held.
///
/// SANE's backends read in a thread that they end by asynchronous
/// cancellation. Caught inside the C library's allocator, that thread keeps
/// an allocator lock for good, and the next reader thread of the process
/// waits on it for ever; ended mid-page, it also leaves its buffer behind.
/// Both belong to the backend, not to the code under test: each case gets a
/// fresh process, which ends without the exit-time leak check, and a case
/// whose process hangs past the watchdog is run once more.
int InOwnProcess(const std::function<int()>& body)
{
    constexpr int kTries = 2;
    constexpr auto kWatchdog = std::chrono::seconds(30);
    int status = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0)
            return -1;
        if (child == 0)
            _exit(body());
        const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
        pid_t done = 0;
        while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        std::fprintf(stderr, "the scanning case hung in the backend; running it again\n");
    }
    return -2;
}

/// What the backend itself says the page will be, asked without our code.
bool BackendPageSize(const std::string& device, int& width, int& height)
{
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        return false;
    SANE_Handle handle = nullptr;
    SANE_Parameters p{};
    const bool ok = sane_open(device.c_str(), &handle) == SANE_STATUS_GOOD &&
                    sane_get_parameters(handle, &p) == SANE_STATUS_GOOD;
    if (handle != nullptr)
        sane_close(handle);
    sane_exit();
    width = p.pixels_per_line;
    height = p.lines;
    return ok;
}

} // namespace

TEST(SaneScanner, ListsTheTestDeviceAndScansAPageOfTheSizeItReports)
{
    const std::string folder = ConfigFolder("sane-test", "test\n");
    EXPECT_EQ(InOwnProcess([&folder] {
                  setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
                  int width = 0, height = 0;
                  SCAN_CHECK(BackendPageSize("test:0", width, height));
                  SCAN_CHECK(width > 0 && height > 0);

                  std::unique_ptr<CQN_Scanner> scanner = CreateSaneScanner();
                  SCAN_CHECK(scanner->OpenManager());
                  const std::vector<CQN_ScannerDevice> devices = scanner->ListDevices();
                  SCAN_CHECK(devices.size() == 1u);
                  SCAN_CHECK(devices[0].name == "test:0");
                  SCAN_CHECK(scanner->SelectSource(devices[0].name));
                  CQN_ScannedPage page;
                  SCAN_CHECK(scanner->Acquire(page));
                  SCAN_CHECK(page.width == width);
                  SCAN_CHECK(page.height == height);
                  SCAN_CHECK(page.rgb.size() == static_cast<std::size_t>(width) * height * 3);
                  SCAN_CHECK(page.dpi == 50);
                  scanner->CloseManager();
                  return 0;
              }),
              0);
    std::filesystem::remove_all(folder);
}

TEST(SaneScanner, ACancelDuringTheScanGivesNoPageAndTheDeviceScansAgain)
{
    // The backend waits a little before each block it hands over, so the
    // cancel finds its reader waiting rather than already on its way out.
    const std::string folder = ConfigFolder(
        "sane-cancel", "test\n",
        "mode Color\ndepth 8\nresolution 50\nread-delay true\nread-delay-duration 1000\n");
    EXPECT_EQ(InOwnProcess([&folder] {
                  setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
                  std::unique_ptr<CQN_Scanner> scanner = CreateSaneScanner();
                  SCAN_CHECK(scanner->OpenManager());
                  SCAN_CHECK(scanner->SelectSource("test:0"));
                  CQN_ScannedPage page;
                  int reads = 0;
                  SCAN_CHECK(!scanner->Acquire(page, [&reads] { return ++reads > 1; }));
                  SCAN_CHECK(reads == 2);
                  SCAN_CHECK(page.rgb.empty());
                  SCAN_CHECK(page.width == 0);
                  SCAN_CHECK(scanner->Acquire(page));
                  SCAN_CHECK(!page.rgb.empty());
                  scanner->CloseManager();
                  return 0;
              }),
              0);
    std::filesystem::remove_all(folder);
}

TEST(SaneScanner, OneBitPagesKeepTheirShades)
{
    // In colour a set bit is full intensity; in grey (line art) it is black.
    struct Case
    {
        const char* device;
        std::uint8_t expected;
    };
    for (const auto& [device, expected] : std::initializer_list<Case>{
             {"mode Color\ndepth 1\nresolution 50\ntest-picture \"Solid white\"\n", 0xFF},
             {"mode Color\ndepth 1\nresolution 50\ntest-picture \"Solid black\"\n", 0x00},
             {"mode Gray\ndepth 1\nresolution 50\ntest-picture \"Solid white\"\n", 0xFF},
             {"mode Gray\ndepth 1\nresolution 50\ntest-picture \"Solid black\"\n", 0x00}}) {
        const std::string folder = ConfigFolder("sane-test", "test\n", device);
        EXPECT_EQ(InOwnProcess([&folder, expected = expected] {
                      setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
                      std::unique_ptr<CQN_Scanner> scanner = CreateSaneScanner();
                      SCAN_CHECK(scanner->OpenManager());
                      SCAN_CHECK(scanner->SelectSource("test:0"));
                      CQN_ScannedPage page;
                      SCAN_CHECK(scanner->Acquire(page));
                      SCAN_CHECK(!page.rgb.empty());
                      SCAN_CHECK(std::count(page.rgb.begin(), page.rgb.end(), expected) ==
                                 static_cast<std::ptrdiff_t>(page.rgb.size()));
                      scanner->CloseManager();
                      return 0;
                  }),
                  0)
            << device;
        std::filesystem::remove_all(folder);
    }
}

TEST(SaneScannerDeathTest, WithoutABackendOpeningFails)
{
    // SANE reads its configuration folder once per process: the case runs
    // in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = ConfigFolder("sane-none", "");
    EXPECT_EXIT(
        {
            setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
            std::unique_ptr<CQN_Scanner> scanner = CreateSaneScanner();
            const bool opened = scanner->OpenManager();
            const bool listed = !scanner->ListDevices().empty();
            const bool selected = scanner->SelectSource("test:0");
            std::exit(opened || listed || selected ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}
