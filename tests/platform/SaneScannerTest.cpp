// The SANE scanner over SANE's own "test" backend, the only one its
// configuration names, so no other backend (and no network) is asked.
#include "platform/devices/Scanner.h"

#include <gtest/gtest.h>

#include <sane/sane.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <dlfcn.h>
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

/// SANE unloads its backend at sane_exit, and what the test backend leaves
/// allocated then belongs to no module the leak checker can name. Holding the
/// backend loaded for the whole run lets the checker's suppressions name it.
[[maybe_unused]] const bool kBackendHeld = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&sane_init), &info) == 0 || info.dli_fname == nullptr)
        return false;
    const std::filesystem::path backend =
        std::filesystem::path(info.dli_fname).parent_path() / "sane" / "libsane-test.so.1";
    return dlopen(backend.c_str(), RTLD_LAZY | RTLD_NODELETE) != nullptr;
}();

/// What the backend itself says the page will be, asked without our code.
void BackendPageSize(const std::string& device, int& width, int& height)
{
    SANE_Int version = 0;
    ASSERT_EQ(sane_init(&version, nullptr), SANE_STATUS_GOOD);
    SANE_Handle handle = nullptr;
    ASSERT_EQ(sane_open(device.c_str(), &handle), SANE_STATUS_GOOD);
    SANE_Parameters p{};
    ASSERT_EQ(sane_get_parameters(handle, &p), SANE_STATUS_GOOD);
    width = p.pixels_per_line;
    height = p.lines;
    sane_close(handle);
    sane_exit();
}

} // namespace

TEST(SaneScanner, ListsTheTestDeviceAndScansAPageOfTheSizeItReports)
{
    const std::string folder = ConfigFolder("sane-test", "test\n");
    setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
    int width = 0, height = 0;
    BackendPageSize("test:0", width, height);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);

    std::unique_ptr<CQN_Scanner> scanner = CreateSaneScanner();
    ASSERT_TRUE(scanner->OpenManager());
    const std::vector<CQN_ScannerDevice> devices = scanner->ListDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, "test:0");
    ASSERT_TRUE(scanner->SelectSource(devices[0].name));
    CQN_ScannedPage page;
    ASSERT_TRUE(scanner->Acquire(page));
    EXPECT_EQ(page.width, width);
    EXPECT_EQ(page.height, height);
    EXPECT_EQ(page.rgb.size(), static_cast<std::size_t>(width) * height * 3);
    EXPECT_EQ(page.dpi, 50);

    // A cancel during the scan gives no page.
    int reads = 0;
    EXPECT_FALSE(scanner->Acquire(page, [&reads] { return ++reads > 1; }));
    EXPECT_TRUE(page.rgb.empty());
    EXPECT_EQ(page.width, 0);
    // The device scans again afterwards.
    EXPECT_TRUE(scanner->Acquire(page));
    scanner->CloseManager();
    unsetenv("SANE_CONFIG_DIR");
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
        // The backend reads its settings on every start, from the folder this
        // process was given.
        const std::string folder = ConfigFolder("sane-test", "test\n", device);
        setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
        std::unique_ptr<CQN_Scanner> scanner = CreateSaneScanner();
        ASSERT_TRUE(scanner->OpenManager()) << device;
        ASSERT_TRUE(scanner->SelectSource("test:0")) << device;
        CQN_ScannedPage page;
        ASSERT_TRUE(scanner->Acquire(page)) << device;
        ASSERT_FALSE(page.rgb.empty()) << device;
        EXPECT_EQ(std::count(page.rgb.begin(), page.rgb.end(), expected),
                  static_cast<std::ptrdiff_t>(page.rgb.size()))
            << device;
        scanner->CloseManager();
    }
    unsetenv("SANE_CONFIG_DIR");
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
