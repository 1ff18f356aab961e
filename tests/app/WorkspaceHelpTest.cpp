// The Help menu (help document, web pages, system report, language) and the
// tablet server's dialog with its pairing rule over a real local socket.
#include "app/WorkspaceFixture.h"

#include "app/SystemReport.h"
#include "app/TabletServer.h"
#include "app/WorkspaceCut.h"
#include "cutters/CutterList.h"
#include "foundation/files/FilePath.h"
#include "foundation/prefs/PrefsManager.h"
#include "foundation/xml/XmlWriter.h"
#include "options/AppOptions.h"
#include "cutters/Cutter.h"
#include "drivers/Drivers.h"
#include "drivers/ModelRecordingFactory.h"
#include "drivers/SimulatedHpglMachine.h"
#include "platform/time/Clock.h"
#include "transports/FakeDevices.h"
#include "transports/FakeDnsSd.h"
#include "transports/LocalNetworkServer.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Keys.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace {

/// A new, empty folder of the name in the temporary folder: what an earlier
/// test left in one of that name is gone.
std::string TempFolder(const std::string& name)
{
    const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

void Put(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class HelpTest : public WorkspaceFixture
{
protected:

    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        SetExternalOpener([this](const char* address) {
            opened.emplace_back(address);
            return true;
        });
        ScriptDialogs();
    }
    void TearDown() override
    {
        SetExternalOpener({});
        WorkspaceFixture::TearDown();
        SetTabletServer(nullptr);
        DeleteAllCutterLists();
        CQN_VeskAppOptions& o = GetAppOptions();
        o.lang_code = CQN_WideString("");
        o.server_pass = false;
        o.autostart_server = false;
        o.wi_val = CQN_WideString("");
    }

    std::vector<std::string> opened;
    std::vector<std::string> cuts; ///< the companion jobs' chunks that ran
    /// What a test's tablet server announced and found; it outlives the
    /// server, which the tear-down stops after the window has gone.
    CQN_FakeDnsSd::Record discovery;
};

} // namespace

TEST_F(HelpTest, TheHelpDocumentOfTheLanguageElseTheEnglishOne)
{
    // The program ships its English help document; a German one is missing.
    GetAppOptions().lang_code = CQN_WideString("DE");
    const CQN_FilePath shipped = window->FindHelpDocument();
    ASSERT_FALSE(shipped.IsEmpty());
    EXPECT_EQ(shipped.GetFileName(), "Vardeno Help.pdf");

    window->helpFolder = TempFolder("help");
    GetAppOptions().lang_code = CQN_WideString("DE");
    Run(Command::OpenHelpDocument);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes.size(), 1u); // nothing installed is told

    Put(window->helpFolder + "/Vardeno Help.pdf", "%PDF");
    Run(Command::OpenHelpDocument);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), window->helpFolder + "/Vardeno Help.pdf");

    Put(window->helpFolder + "/Vardeno Help DE.pdf", "%PDF");
    Run(Command::OpenHelpDocument);
    EXPECT_EQ(opened.back(), window->helpFolder + "/Vardeno Help DE.pdf");
    GetAppOptions().lang_code = CQN_WideString("EN"); // English takes no suffix
    Run(Command::OpenHelpDocument);
    EXPECT_EQ(opened.back(), window->helpFolder + "/Vardeno Help.pdf");
}

TEST_F(HelpTest, HelpThatNoProgramOpensIsToldWithItsFile)
{
    window->helpFolder = TempFolder("help");
    Put(window->helpFolder + "/Vardeno Help.pdf", "%PDF");
    SetExternalOpener([](const char*) { return false; }); // no PDF viewer installed
    Run(Command::OpenHelpDocument);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "No program could open the help file \"" + window->helpFolder + "/Vardeno Help.pdf\".");
}

TEST_F(HelpTest, HelpThatTheDesktopsOpenerFindsNoProgramForIsToldWhenItAnswers)
{
    // The desktop's opener starts, looks for a PDF program, finds none and
    // says so only by its exit status (3), after the command has returned.
    window->helpFolder = TempFolder("help-opener");
    Put(window->helpFolder + "/Vardeno Help.pdf", "%PDF");
    const std::string bin = TempFolder("help-opener-bin");
    Put(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.asked\"\nexit 3\n");
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin + ":" + path).c_str(), 1);
    SetExternalOpener({});
    Run(Command::OpenHelpDocument);
    // The answer travels back through the event loop.
    for (int turn = 0; turn < 100000 && boxes.empty(); ++turn)
        ProcessPendingEvents();
    ::setenv("PATH", path.c_str(), 1);
    std::string asked;
    std::getline(std::ifstream(bin + "/xdg-open.asked"), asked);
    EXPECT_EQ(asked, window->helpFolder + "/Vardeno Help.pdf") << "the desktop's opener was asked";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "No program could open the help file \"" + window->helpFolder + "/Vardeno Help.pdf\".");
}

TEST_F(HelpTest, WebPagesOpenOnlyWithTheirAddressSet)
{
    Run(Command::OpenSupportPage);
    Run(Command::OpenForumPage);
    EXPECT_TRUE(opened.empty());
    {
        CQN_PrefsManager prefs;
        ASSERT_TRUE(prefs.Open(CQN_WideString(CQN_VeskAppOptions::kKey), PrefsRoot::CurrentUser, PrefsAccess::Write));
        ASSERT_TRUE(prefs.WriteString(CQN_WideString("support_address"), CQN_WideString("https://help.example/")));
        ASSERT_TRUE(prefs.WriteString(CQN_WideString("tutorials_address"), CQN_WideString("https://videos.example")));
        ASSERT_TRUE(prefs.Close());
    }
    Run(Command::OpenSupportPage);
    Run(Command::OpenTutorialsPage);
    Run(Command::OpenForumPage);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://help.example/support.html", "https://videos.example/tutorials"}));
}

TEST_F(HelpTest, TheSystemReportReadsLinuxSources)
{
    const std::string root = TempFolder("sysroot");
    Put(root + "/proc/meminfo", "MemTotal:       8388608 kB\nMemAvailable:   2097152 kB\nSwapTotal: 1048576 kB\n"
                                "SwapFree: 524288 kB\nCommitLimit: 5242880 kB\nCommitted_AS: 1048576 kB\n");
    // A line longer than one 255-character read still comes out whole.
    const std::string longHost = "192.0.2.7 " + std::string(290, 'h');
    Put(root + "/etc/hosts", "# a comment\n127.0.0.1\tlocalhost\n" + longHost + "\n::1 ip6-localhost\n");
    Put(root + "/sys/bus/usb/devices/1-1/idVendor", "0403\n");
    Put(root + "/sys/bus/usb/devices/1-1/idProduct", "6001\n");
    Put(root + "/sys/bus/usb/devices/1-1/product", "FT232R USB UART\n");
    Put(root + "/sys/bus/usb/devices/1-1/serial", "A601XYZ\n");
    Put(root + "/sys/bus/usb/devices/1-2/idVendor", "0403\n"); // another FTDI product
    Put(root + "/sys/bus/usb/devices/1-2/idProduct", "6015\n");
    Put(root + "/sys/bus/usb/devices/1-1:1.0/bInterfaceClass", "ff\n"); // an interface, no device
    fs::create_directories(root + "/sys/class/tty/ttyUSB10/device");
    fs::create_directories(root + "/sys/class/tty/ttyS3"); // no hardware behind it
    fs::create_directories(root + "/sys/class/tty/lp1/device");
    CQN_SysInfoSources sources;
    sources.root = root;
    sources.tempFolder = "/tmp/run";
    const std::string report = BuildSystemReport("/opt/vardeno", "/home/u/Desktop", "", nullptr, sources);

    const auto has = [&](const std::string& text) { return report.find(text) != std::string::npos; };
    EXPECT_EQ(report.rfind("VESK: 6;23\n[App]: /opt/vardeno\n[Desktop] /home/u/Desktop\n[Documents] /tmp/run\n", 0), 0u);
    EXPECT_TRUE(has("Physical Total: 8192 MB\nPhysical Avail: 2048 MB\nVirtual Total: 5120 MB\nVirtual Avail: 4096 MB\n"
                    "Page Total: 1024 MB\nPage Avail: 512 MB\nLoad: 75\nTemp: /tmp/run\n"));
    EXPECT_TRUE(has("\n[HOST]\n127.0.0.1\tlocalhost\n" + longHost + "\n::1 ip6-localhost\n\n[SCREEN]"));
    // The converter on USB is not listed as FTDI's: that section is the library's.
    EXPECT_TRUE(has("\n[DATA]\nCUTTER: NA\n\n[FTDI]\nFTDI Dll not found\n\n[COM]\nPort 10: /dev/ttyUSB10\n"));
    EXPECT_FALSE(has("ttyS3"));
    EXPECT_FALSE(has("lp1"));
    EXPECT_TRUE(has("\n[USB]\n1-1\n"));
    EXPECT_FALSE(has("1-1:1.0"));
    EXPECT_EQ(report.substr(report.size() - 6), "\n[END]");

    // The version line names the system, its kernel and its word size on one
    // line, then the kernel's major and minor number.
    utsname machine{};
    ASSERT_EQ(uname(&machine), 0);
    int major = 0, minor = 0;
    ASSERT_EQ(std::sscanf(machine.release, "%d.%d", &major, &minor), 2);
    const std::size_t line = report.find("\n[SYSTEM]\nSystem: ");
    ASSERT_NE(line, std::string::npos);
    const std::string tail = std::string(", Linux ") + machine.release +
                             (sizeof(void*) == 8 ? ", 64" : ", 32") + "; " + std::to_string(major) + ";" +
                             std::to_string(minor) + "\nVESK_64\n";
    const std::size_t end = report.find(tail, line);
    ASSERT_NE(end, std::string::npos) << tail << " in\n" << report;
    EXPECT_EQ(report.find('\n', line + 18), end + tail.size() - 9) << "one line";
    EXPECT_GT(end, line + 18) << "the system's name comes first";
}

TEST(SystemReportTest, AGuidIsWrittenInUpperCaseWithoutBraces)
{
    const CQN_Guid printing{0x28d78fad, 0x5a12, 0x11d1, {0xae, 0x5b, 0x00, 0x00, 0xf8, 0x03, 0xa8, 0xc2}};
    EXPECT_EQ(FormatGuidText(printing), "28D78FAD-5A12-11D1-AE5B-0000F803A8C2");
    EXPECT_EQ(FormatGuidText(CQN_Guid{}), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(FormatGuidText(BluetoothClassGuid(0x1F00)), "00001F00-0000-1000-8000-00805F9B34FB");
}

// The FTDI section reads FTDI's library: its version, then only the serial
// converters (vendor 0x0403, product 0x6001) by their index in its list, each
// id as one hexadecimal number; a converter that cannot be opened still counts.
TEST(SystemReportTest, TheFtdiSectionListsTheLibrarysSerialConverters)
{
    CQN_FakeFtdiLibrary library;
    library.libraryVersion = 0x10408;
    library.driverVersion = 0x20812;
    library.chips = {{0x04036015, "FT232H", "FT0", 0, 8, 17, 4},
                     {0x04036001, "FT232R USB UART", "A601XYZ", 2, 5, 0x2011, 3},
                     {0x04036001, "Busy", "B2", 1, 5, 18, -1, 3}};
    CQN_SysInfoSources sources;
    sources.ftdiLibrary = &library;
    std::string out;
    WriteSysInfoFtdi(out, sources);
    EXPECT_EQ(out, "\n[FTDI]\nLib Version: 10408, 66568\n"
                   "Device: 1\n\tDescription: FT232R USB UART\n\tSerial: A601XYZ\n\tFlags: 2\n\tType: 5\n"
                   "\tID: 4036001\n\tLocID: 8209\n\tDriver Version: 20812, 133138\n\tCom Port: 3\n"
                   "Device: 2\n\tDescription: Busy\n\tSerial: B2\n\tFlags: 1\n\tType: 5\n"
                   "\tID: 4036001\n\tLocID: 18\nCannot open device: 3\n"
                   "Devices Found: 2\n");
    EXPECT_EQ(library.calls, (std::vector<std::string>{"open 1", "close", "open 2"}));

    // An older library without the optional calls, one that cannot list, none at all.
    library.DropOptional();
    library.chips.pop_back();
    out.clear();
    WriteSysInfoFtdi(out, sources);
    EXPECT_NE(out.find("\tDriver Version: 0, 0\n\tCom Port: 0\nDevices Found: 1\n"), std::string::npos) << out;
    library.listStatus = 4;
    out.clear();
    WriteSysInfoFtdi(out, sources);
    EXPECT_EQ(out, "\n[FTDI]\nLib Version: 10408, 66568\nUnable to get device: 4\n");
    library.present = false;
    out.clear();
    WriteSysInfoFtdi(out, sources);
    EXPECT_EQ(out, "\n[FTDI]\nFTDI Dll not found\n");
}

// The library writes every device it counted into the list it is given, so
// the list must hold them all: up to 1024 are read, a longer list not at all.
TEST(SystemReportTest, TheFtdiListIsReadOnlyIntoAListThatHoldsEveryDevice)
{
    for (const std::size_t chips : {std::size_t{1024}, std::size_t{1025}}) {
        // A serial converter first and last, other chips between.
        CQN_FakeFtdiLibrary library;
        library.chips.push_back({0x04036001, "First", "A1"});
        library.chips.insert(library.chips.end(), chips - 2, {0x04036015, "FT232H"});
        library.chips.push_back({0x04036001, "Last", "A2"});
        CQN_SysInfoSources sources;
        sources.ftdiLibrary = &library;
        std::string out;
        WriteSysInfoFtdi(out, sources);
        if (chips > 1024) {
            EXPECT_EQ(out, "\n[FTDI]\nLib Version: 0, 0\nDevices Found: 0\n");
            EXPECT_EQ(library.calls, std::vector<std::string>{});
            continue;
        }
        EXPECT_NE(out.find("Device: 0\n\tDescription: First\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Device: 1023\n\tDescription: Last\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Devices Found: 2\n"), std::string::npos) << out;
        EXPECT_EQ(library.calls, (std::vector<std::string>{"open 0", "close", "open 1023", "close"}));
    }
}

TEST_F(HelpTest, TheReportGoesToTheDesktopAndAFailureIsTold)
{
    window->systemReportFolder = TempFolder("desktop");
    // A device the inquiry finds: its name in capitals, its class of device as the service class.
    window->bluetoothInquiry = [] { return std::vector<CQN_BluetoothPeer>{{"00:11:22:33:44:55", "Cutter bt", 0x1F00}}; };
    Run(Command::WriteSystemInformation);
    EXPECT_TRUE(fs::exists(window->systemReportFolder + "/VDN_SysInfo.txt"));
    {
        std::ifstream in(window->systemReportFolder + "/VDN_SysInfo.txt");
        const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(report.find("\n[BLUETOOTH]\nCUTTER BT (00001F00-0000-1000-8000-00805F9B34FB)\n\n[END]"),
                  std::string::npos);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The file \"VDN_SysInfo.txt\" was created on your Desktop.");
    EXPECT_EQ(boxIcons[0], MessageBoxStyle::IconInformation);
    EXPECT_EQ(opened, (std::vector<std::string>{window->systemReportFolder}));

    Put(TempFolder("blocked") + "/file", "x"); // a file where the folder should be
    window->systemReportFolder = std::string(std::getenv("TMPDIR")) + "/blocked/file";
    boxes.clear();
    boxIcons.clear();
    Run(Command::WriteSystemInformation);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Failed to write system information to file.");
    EXPECT_EQ(boxIcons[0], MessageBoxStyle::IconError);
}

// The report's "Temp:" line names the program's own temporary folder of this
// run, the one its temporary files go to, not the system's shared one.
TEST_F(HelpTest, TheReportNamesThisRunsOwnTemporaryFolder)
{
    ASSERT_TRUE(!GetRunTempFolder().empty() || CreateRunTempFolder());
    const std::string run = GetRunTempFolder();
    window->systemReportFolder = TempFolder("desktop-temp");
    Run(Command::WriteSystemInformation);
    std::ifstream in(window->systemReportFolder + "/VDN_SysInfo.txt");
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(report.find("\nTemp: " + run + "\n"), std::string::npos) << report.substr(0, 600);
}

TEST_F(HelpTest, ALanguageWithoutItsModuleChangesNothing)
{
    GetAppOptions().lang_code = CQN_WideString("");
    Run(Command::LanguageFrench);
    EXPECT_TRUE(GetAppOptions().lang_code.IsEmpty());
    EXPECT_TRUE(boxes.empty());
    // The built-in English is in use: choosing it asks for no restart.
    Run(Command::LanguageEnglish);
    EXPECT_EQ(GetAppOptions().lang_code.ToUtf8(), "EN");
    EXPECT_TRUE(boxes.empty());
    // A stored code whose module is missing goes back to English with the
    // restart question, since the next start would load that module.
    GetAppOptions().lang_code = CQN_WideString("FR");
    Run(Command::LanguageEnglish);
    EXPECT_EQ(GetAppOptions().lang_code.ToUtf8(), "EN");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Please restart the software for changes to take effect.");
    boxes.clear();
    Run(Command::LanguageEnglish);
    EXPECT_TRUE(boxes.empty()) << "chosen again, it is the language in use";
    EXPECT_EQ(CQN_VeskWorkspaceUI::LanguageCodeOf(Id(Command::LanguageChineseTraditional)), "ZH-HANT");
    setenv("LANG", "de_DE.UTF-8", 1);
    GetAppOptions().lang_code = CQN_WideString("FR");
    Run(Command::LanguageDefault); // German has no code: the built-in English
    EXPECT_TRUE(GetAppOptions().lang_code.IsEmpty());
    EXPECT_EQ(boxes.size(), 1u);
    unsetenv("LANG");
}

TEST_F(HelpTest, TheLanguageMenuMarksOneItemTheOneInUse)
{
    const std::vector<Command> items{Command::LanguageDefault,
                                     Command::LanguageEnglish,
                                     Command::LanguageChineseSimplified,
                                     Command::LanguageChineseTraditional,
                                     Command::LanguageDutch,
                                     Command::LanguageFrench,
                                     Command::LanguageGerman,
                                     Command::LanguageItalian,
                                     Command::LanguageNorwegian,
                                     Command::LanguageJapanese,
                                     Command::LanguagePortuguese,
                                     Command::LanguageRussian,
                                     Command::LanguageSpanish};
    struct Case
    {
        const char* stored;
        Command marked;
    };
    for (const auto& [stored, marked] :
         std::initializer_list<Case>{{"", Command::LanguageDefault},
                                     {"EN", Command::LanguageEnglish},
                                     {"XX", Command::LanguageDefault},
                                     {"FR", Command::LanguageFrench},
                                     {"ZH-HANS", Command::LanguageChineseSimplified},
                                     {"ZH-HANT", Command::LanguageChineseTraditional}}) {
        GetAppOptions().lang_code = CQN_WideString(stored);
        std::vector<int> checked;
        for (const Command item : items)
            if (window->IsCommandChecked(Id(item)))
                checked.push_back(Id(item));
        EXPECT_EQ(checked, std::vector<int>{Id(marked)}) << '"' << stored << '"';
    }
}

namespace {

/// A companion connected to the tablet server over the loopback.
struct Companion
{
    explicit Companion(std::uint16_t port)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Companion() { close(fd); }
    void Send(const std::string& bytes) { ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    int fd = -1;
    bool connected = false;
};

/// A cut job for the catalogue brand of that company and model: "IN", then
/// "PU0,0;" when asked.
std::string CutJobMessage(const std::string& company, const std::string& model = "Pro", bool twoBlocks = false)
{
    const std::string document = "<xml version=\"1.0\" encoding=\"UTF-8\">\n<vesk_cut_session>\n"
                                 "<cutter company=\"" + company + "\" model=\"" + model + "\" >\n</cutter>\n"
                                 "<data c=\"SU4=\" />\n" + (twoBlocks ? "<data c=\"UFUwLDA7\" />\n" : "") +
                                 "</vesk_cut_session>\n</xml>\n";
    return "cmd:cutjob;" + std::to_string(document.size()) + ";" + document;
}

std::string AuthMessage(const char* password)
{
    CQN_VeskLocalNetworkCommand_Auth proof;
    proof.Compute(CQN_WideString(password), 4321);
    return "cmd:auth;" + std::to_string(proof.Payload().size()) + ";" + proof.Payload();
}

/// Runs the event loop until the condition holds or ten seconds passed.
bool Await(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < end)
        ProcessPendingEvents();
    return condition();
}

} // namespace

TEST_F(HelpTest, StartServerSavesNothingAndTheServerPairsByThePasswordTyped)
{
    (void)window->GetCut(); // the catalogue the jobs name their cutter in
    const CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
    ASSERT_TRUE(catalogue != nullptr && !catalogue->Brands().empty());
    const std::string company = catalogue->Brands().front()->GetCompanyName().ToUtf8();
    auto server = std::make_unique<CQN_LocalNetworkServerBonjour>(std::make_unique<CQN_FakeDnsSd>(discovery), 0);
    ASSERT_TRUE(server->SetServiceType(CQN_WideString("_veskmobile._tcp")));
    CQN_LocalNetworkServerBonjour* bonjour = server.get();
    SetTabletServer(std::move(server));
    GetAppOptions().wi_val = CQN_WideString("old secret");
    window->companionCutJobs = [&](std::unique_ptr<CQN_VeskLocalNetworkCommand_CutJob> job) {
        cuts.insert(cuts.end(), job->chunks.begin(), job->chunks.end());
        return true;
    };

    using D = CQN_VeskWifiManagerDialog;
    CQN_WideString shownPassword, caption;
    bool passwordEnabled = true;
    scripts[D::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        shownPassword = d.Text(D::Password);
        passwordEnabled = d.IsEnabled(D::Password);
        caption = d.Text(D::StartServer);
        d.Click(D::RequirePassword);
        d.ClearText(D::Password);
        d.Type(D::Password, "new secret");
        d.Click(D::AutoStart);
        d.Click(D::StartServer); // starts and closes, saving nothing
    });
    Run(Command::ShowTabletConnection);
    EXPECT_EQ(shownPassword.ToUtf8(), "old secret"); // the stored password is in its box
    EXPECT_FALSE(passwordEnabled);
    EXPECT_EQ(caption.ToUtf8(), "Start Server");
    EXPECT_FALSE(GetAppOptions().server_pass);
    EXPECT_FALSE(GetAppOptions().autostart_server);
    EXPECT_EQ(GetAppOptions().wi_val.ToUtf8(), "old secret");
    ASSERT_TRUE(bonjour->IsRegistered());

    // The server as started asks for the password typed: a companion that
    // has not paired cuts nothing; the stored password is a wrong proof.
    Companion companion(bonjour->ListeningPort());
    ASSERT_TRUE(companion.connected);
    ASSERT_TRUE(Await([&] { return bonjour->ClientCount() == 1; }));
    companion.Send(CutJobMessage(company));
    companion.Send(AuthMessage("old secret"));
    companion.Send(CutJobMessage(company));
    companion.Send(AuthMessage("new secret"));
    companion.Send(CutJobMessage(company));
    ASSERT_TRUE(Await([&] { return !cuts.empty(); }));
    // The messages arrive in order: only the job after the right proof ran.
    EXPECT_EQ(cuts, (std::vector<std::string>{"IN"}));

    // Reopened while serving it offers a restart; Stop stops; the close box saves nothing.
    scripts[D::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        caption = d.Text(D::StartServer);
        d.Click(D::StopServer);
        shownPassword = d.Text(D::StartServer);
        d.Click(D::AutoStart);
        d.CloseBox();
    });
    Run(Command::ShowTabletConnection);
    EXPECT_EQ(caption.ToUtf8(), "Restart Server");
    EXPECT_EQ(shownPassword.ToUtf8(), "Start Server");
    EXPECT_FALSE(bonjour->IsRegistered());
    EXPECT_FALSE(GetAppOptions().autostart_server);
}

// Without the service that announces it on the network the server cannot
// start: the user is told so and the dialog stays open.
TEST_F(HelpTest, AServerThatCannotStartSaysSoAndKeepsTheDialogOpen)
{
    discovery.available = false; // no DNS-SD daemon
    auto server =
        std::make_unique<CQN_LocalNetworkServerBonjour>(std::make_unique<CQN_FakeDnsSd>(discovery), 0);
    ASSERT_TRUE(server->SetServiceType(CQN_WideString("_veskmobile._tcp")));
    CQN_LocalNetworkServerBonjour* bonjour = server.get();
    SetTabletServer(std::move(server));
    using D = CQN_VeskWifiManagerDialog;
    bool open = false;
    scripts[D::kTemplate].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& d) {
        d.Click(D::StartServer);
        open = !dialog.HasEnded();
        d.CloseBox();
    });
    boxes.clear();
    Run(Command::ShowTabletConnection);
    EXPECT_TRUE(open);
    EXPECT_FALSE(bonjour->IsRegistered());
    ASSERT_EQ(boxes.size(), 1u) << "a failure is not silent";
    EXPECT_NE(boxes[0].find("could not be started"), std::string::npos) << boxes[0];
}

// Ticking "Automatically start server when software starts" and then
// starting the server leaves the stored start-up choice as it was: only
// Enter saves.
TEST_F(HelpTest, StartingTheServerLeavesTheStartUpChoiceAsStored)
{
    auto server = std::make_unique<CQN_LocalNetworkServerBonjour>(std::make_unique<CQN_FakeDnsSd>(discovery), 0);
    ASSERT_TRUE(server->SetServiceType(CQN_WideString("_veskmobile._tcp")));
    CQN_LocalNetworkServerBonjour* bonjour = server.get();
    SetTabletServer(std::move(server));
    GetAppOptions().autostart_server = false;

    using D = CQN_VeskWifiManagerDialog;
    scripts[D::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        d.Click(D::AutoStart);
        d.Click(D::StartServer);
    });
    Run(Command::ShowTabletConnection);
    ASSERT_TRUE(bonjour->IsRegistered());
    EXPECT_FALSE(GetAppOptions().autostart_server);
}

// Enter is the dialog's OK wherever the focus is: it saves the options and
// closes, and starts no server.
TEST_F(HelpTest, EnterInTheTabletDialogSavesAndStartsNoServer)
{
    auto server = std::make_unique<CQN_LocalNetworkServerBonjour>(std::make_unique<CQN_FakeDnsSd>(discovery), 0);
    ASSERT_TRUE(server->SetServiceType(CQN_WideString("_veskmobile._tcp")));
    CQN_LocalNetworkServerBonjour* bonjour = server.get();
    SetTabletServer(std::move(server));
    using D = CQN_VeskWifiManagerDialog;

    // Unchecked, the password box keeps the stored password.
    GetAppOptions().server_pass = true;
    GetAppOptions().wi_val = CQN_WideString("kept");
    scripts[D::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        d.Click(D::AutoStart);
        d.Click(D::RequirePassword);
        d.PressKey(0, kKeyReturn);
    });
    Run(Command::ShowTabletConnection);
    EXPECT_TRUE(GetAppOptions().autostart_server);
    EXPECT_FALSE(GetAppOptions().server_pass);
    EXPECT_EQ(GetAppOptions().wi_val.ToUtf8(), "kept");
    EXPECT_FALSE(bonjour->IsRegistered());

    // Enter in the password box takes the text typed.
    scripts[D::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        d.Click(D::RequirePassword);
        d.Retype(D::Password, "fresh");
        d.PressKey(D::Password, kKeyReturn);
    });
    Run(Command::ShowTabletConnection);
    EXPECT_TRUE(GetAppOptions().server_pass);
    EXPECT_EQ(GetAppOptions().wi_val.ToUtf8(), "fresh");
    EXPECT_FALSE(bonjour->IsRegistered());
}

TEST_F(HelpTest, ACompanionsJobCutsInTheModelItNamesAndTheUsersModelComesBack)
{
    (void)window->GetCut(); // the catalogue, and the drivers over the system's devices
    CQN_SimulatedHpglMachine machine;
    CQN_ManualClock clock;
    CQN_VeskDriversFactory drivers(machine, clock);
    ModelRecordingFactory recording(drivers);
    CQN_VeskDriverFactory::Register(&recording);
    CQN_VeskCutter* brand = nullptr;
    for (CQN_VeskCutter* candidate : FindCutterList(kCatalogueList)->Brands())
        if (candidate->GetCompanyName().ToUtf8() == "Plotter Generic")
            brand = candidate;
    ASSERT_NE(brand, nullptr);
    const CQN_WideStringList& names = brand->ModelNames();
    ASSERT_GE(names.size(), 2u);
    brand->SetModelIndex(0); // the user's model

    auto server = std::make_unique<CQN_LocalNetworkServerBonjour>(std::make_unique<CQN_FakeDnsSd>(discovery), 0);
    ASSERT_TRUE(server->SetServiceType(CQN_WideString("_veskmobile._tcp")));
    CQN_LocalNetworkServerBonjour* bonjour = server.get();
    SetTabletServer(std::move(server));
    ASSERT_TRUE(window->InitLocalNetworkServer(true));
    ASSERT_TRUE(bonjour->IsRegistered());
    Companion companion(bonjour->ListeningPort());
    ASSERT_TRUE(companion.connected);
    companion.Send(CutJobMessage("Plotter Generic", names[1].ToUtf8(), true));
    ASSERT_TRUE(Await([&] { return !boxes.empty(); }));
    EXPECT_EQ(machine.received, "INPU0,0;") << "the blocks as they stand, in order";
    EXPECT_EQ(recording.models, std::vector<int>{1}) << "the driver speaks the model the job names";
    EXPECT_EQ(boxes, std::vector<std::string>{"Cutting data was sent to the cutting machine"});
    EXPECT_EQ(brand->GetModelIndex(), 0) << "the user's model is current again";

    // A job the program itself writes names the brand so that it reads back
    // and cuts, also where the brand's name is not its key.
    CQN_VeskCutter* blackCat = nullptr;
    for (CQN_VeskCutter* candidate : FindCutterList(kCatalogueList)->Brands())
        if (candidate->GetCompanyName().ToUtf8() == "Black Cat Cougar/Lynx")
            blackCat = candidate;
    ASSERT_NE(blackCat, nullptr);
    ASSERT_NE(blackCat->GetKey(), blackCat->GetCompanyName());
    CQN_XmlWriterMemory writer;
    writer.OpenMemory(CQN_XmlWriterOptions{});
    writer.PutString("<vesk_cut_session>\n");
    ASSERT_TRUE(blackCat->WriteCutSessionCutter(writer));
    writer.PutString("<data c=\"SU4=\" />\n</vesk_cut_session>");
    writer.Close();
    const std::string written(writer.Text());
    EXPECT_NE(written.find("company=\"Black Cat\""), std::string::npos) << written;
    machine.received.clear();
    boxes.clear();
    companion.Send("cmd:cutjob;" + std::to_string(written.size()) + ";" + written);
    ASSERT_TRUE(Await([&] { return !boxes.empty(); }));
    EXPECT_EQ(machine.received, "IN");
    EXPECT_EQ(boxes, std::vector<std::string>{"Cutting data was sent to the cutting machine"});

    // A job for a brand the catalogue does not know cuts nothing, and says so.
    machine.received.clear();
    boxes.clear();
    companion.Send(CutJobMessage("No Such Cutter"));
    ASSERT_TRUE(Await([&] { return !boxes.empty(); }));
    EXPECT_TRUE(machine.received.empty());
    EXPECT_EQ(boxes,
              std::vector<std::string>{"A cut job from the tablet names the cutter \"No Such Cutter\", which "
                                       "this program does not know; it was not cut."});
    CQN_VeskDriverFactory::Register(nullptr);
}

// A companion names the brand as the catalogue stores it and the model as
// the brand's own selector takes it; the shown brand name of older files
// still finds the brand. A model the brand does not take keeps its model.
TEST_F(HelpTest, ACompanionsJobFindsTheBrandByItsStoredNameAndTheModelByTheBrandsSelector)
{
    (void)window->GetCut(); // the catalogue
    const auto brandNamed = [](const char* stored) -> CQN_VeskCutter* {
        for (CQN_VeskCutter* candidate : FindCutterList(kCatalogueList)->Brands())
            if (candidate->GetStoredCompanyName().ToUtf8() == stored)
                return candidate;
        return nullptr;
    };
    struct Case
    {
        const char* company;
        const char* model; ///< null: the cutter names no model
        const char* brand; ///< the stored name of the brand found; null for none
        int before, after; ///< the brand's model index before and during the cut
    };
    for (const auto& [company, model, brand, before, after] : std::initializer_list<Case>{
             {"Ramtin", "UK1350", "Ramtin", 0, 2},
             {"Ramtin", "UK720", "Ramtin", 0, 1},
             {"Ramtin", "UK999", "Ramtin", 1, 1},
             {"Plotter Generic", "DMPL", "Plotter Generic", 0, 1},
             {"Plotter Generic", "PlotterGenericHpgl", "Plotter Generic", 1, 0},
             {"Quellmark", "Kelvard", "Quellmark", 1, 1},
             {"Quellmark", "Tollan2000", "Quellmark", 1, 0},
             {"Black Cat", "Lynx", "Black Cat", 0, 1},
             {"Black Cat Cougar/Lynx", "Cougar Pro", "Black Cat", 0, 3},
             {"Pazzles", nullptr, "Pazzles", 0, 0},
             {"Pazzles Inspiration", nullptr, "Pazzles", 0, 0},
             {"pazzles", nullptr, nullptr, 0, 0},
         }) {
        CQN_VeskCutter* expected = brand != nullptr ? brandNamed(brand) : nullptr;
        if (brand != nullptr) {
            ASSERT_NE(expected, nullptr) << brand;
            expected->SetModelIndex(before);
        }
        const std::string document =
            std::string("<xml version=\"1.0\" encoding=\"UTF-8\">\n<vesk_cut_session>\n"
                        "<cutter company=\"") +
            company + "\"" + (model != nullptr ? std::string(" model=\"") + model + "\"" : "") +
            " >\n</cutter>\n<data c=\"SU4=\" />\n</vesk_cut_session>\n</xml>\n";
        CQN_VeskCompanionCatalogue catalogue;
        CQN_VeskLocalNetworkCommand_CutJob job(&catalogue);
        ASSERT_TRUE(job.Parse(reinterpret_cast<const std::uint8_t*>(document.data()), document.size()));
        EXPECT_EQ(catalogue.BrandOf(job.cutter), expected) << company;
        if (expected == nullptr)
            continue;
        job.SelectModel();
        EXPECT_EQ(expected->GetModelIndex(), after) << company << " " << (model != nullptr ? model : "");
        expected->SetModelIndex(0);
    }

    // What the program writes for a companion reads back as the same brand
    // and model.
    CQN_VeskCutter* ramtin = brandNamed("Ramtin");
    CQN_VeskCutter* pazzles = brandNamed("Pazzles");
    ASSERT_NE(ramtin, nullptr);
    ASSERT_NE(pazzles, nullptr);
    ramtin->SetModelIndex(2);
    for (CQN_VeskCutter* brand : {ramtin, pazzles}) {
        CQN_XmlWriterMemory writer;
        writer.OpenMemory(CQN_XmlWriterOptions{});
        writer.PutString("<vesk_cut_session>\n");
        ASSERT_TRUE(brand->WriteCutSessionCutter(writer));
        writer.PutString("</vesk_cut_session>");
        writer.Close();
        const std::string written(writer.Text());
        EXPECT_NE(written.find("company=\"" + brand->GetStoredCompanyName().ToUtf8() + "\""),
                  std::string::npos)
            << written;
        const int model = brand->GetModelIndex();
        brand->SetModelIndex(0);
        CQN_VeskCompanionCatalogue catalogue;
        CQN_VeskLocalNetworkCommand_CutJob job(&catalogue);
        ASSERT_TRUE(job.Parse(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()));
        EXPECT_EQ(catalogue.BrandOf(job.cutter), brand) << written;
        job.SelectModel();
        EXPECT_EQ(brand->GetModelIndex(), model) << written;
    }
    EXPECT_NE(pazzles->GetStoredCompanyName(), pazzles->GetCompanyName()) << "the case that tells them apart";
    ramtin->SetModelIndex(0);
}
