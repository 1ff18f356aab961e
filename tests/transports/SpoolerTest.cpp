/*
 * Drives the printer side of the program: the raw spooler transport, the USB printer nodes, the
 * port listings and the choice of queue and paper. In the fake-backed tests a call goes through
 * the access record to a fake that keeps what it was given, so the test reads the jobs or the log
 * back from it. The two CUPS tests send the same calls through the system spooler to a scheduler
 * and are skipped when that scheduler reports a problem. Port, log and settings have to be in
 * place before Open, and a job's bytes are complete once Close has returned.
 */
#include "transports/FakeDevices.h"
#include "transports/FakeTransports.h"
#include "transports/Printer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct SpoolerFixture : ::testing::Test
{
    // Members are built in this order: access takes the spooler's address and transport takes
    // brand and access. Destruction runs the other way, so the transport goes first, while the
    // things it was given still exist.
    CQN_FakeSpooler spooler;
    CQN_DeviceAccess access{.spooler = &spooler};
    CQN_FakeOwner brand;
    CQN_VeskDevice_GenericPrinterRaw transport{&brand, access};

    void SetUp() override
    {
        // With two queues, the check on job.printer shows that the port's name picks the queue and
        // not its place in the list.
        spooler.printers = {"Office", "Cutter"};
        CQN_DevicePort port;
        port.kind = ConnectionKind::Printer;
        port.name = "Cutter";
        transport.SetPort(&port);
    }

    // A failed ASSERT leaves just this helper, not the test that called it, so such a test still
    // goes on to its own checks.
    void Write(const std::string& bytes)
    {
        std::uint32_t written = 0;
        ASSERT_TRUE(transport.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    static_cast<std::uint32_t>(bytes.size()), written));
        EXPECT_EQ(written, bytes.size());
    }
};

TEST_F(SpoolerFixture, OneDocumentPerWriteMakesOneJobPerWrite)
{
    CQN_CommSettings settings;
    settings.documentPerWrite = true;
    ASSERT_TRUE(transport.Open(settings));
    Write("IN;");
    Write("PU0,0;");
    Write("PD10,10;");
    ASSERT_TRUE(transport.Close());
    // Three writes give exactly three jobs, so neither Open nor Close adds an empty one.
    ASSERT_EQ(spooler.jobs.size(), 3u);
    for (const CQN_FakeSpooler::Job& job : spooler.jobs) {
        EXPECT_EQ(job.title, "VESK");
        EXPECT_EQ(job.printer, "Cutter");
        EXPECT_TRUE(job.finished);
    }
    // The middle job shows that bytes of its neighbours do not leak into it.
    EXPECT_EQ(spooler.jobs[1].bytes, "PU0,0;");
}

TEST_F(SpoolerFixture, WithoutTheFlagTheOpeningIsOneJob)
{
    ASSERT_TRUE(transport.Open(CQN_CommSettings{}));
    Write("IN;");
    Write("PU0,0;");
    Write("PD10,10;");
    ASSERT_EQ(spooler.jobs.size(), 1u);
    // The job stays open across the writes and Close finishes it, so a plot sent in pieces is not
    // cut up in the queue.
    EXPECT_FALSE(spooler.jobs[0].finished);
    ASSERT_TRUE(transport.Close());
    EXPECT_TRUE(spooler.jobs[0].finished);
    // The pieces are joined in order with nothing between them: 3 + 6 + 8 = 17 bytes.
    EXPECT_EQ(spooler.jobs[0].bytes, "IN;PU0,0;PD10,10;");
}

TEST_F(SpoolerFixture, ClearingTheFlagWhileOpenStartsTheJobAtOnce)
{
    CQN_CommSettings settings;
    settings.documentPerWrite = true;
    ASSERT_TRUE(transport.Open(settings));
    // With the flag set, Open starts no job, as there is no document until a write comes.
    EXPECT_TRUE(spooler.jobs.empty());
    settings.documentPerWrite = false;
    ASSERT_TRUE(transport.SetCommSettings(settings));
    // The job is there before any byte is written, so it was SetCommSettings that started it.
    ASSERT_EQ(spooler.jobs.size(), 1u);
    Write("A");
    Write("B");
    ASSERT_TRUE(transport.Close());
    ASSERT_EQ(spooler.jobs.size(), 1u);
    EXPECT_EQ(spooler.jobs[0].bytes, "AB");
}

TEST_F(SpoolerFixture, MissingQueueFailsAndListsNumberQueues)
{
    CQN_DevicePort port;
    port.kind = ConnectionKind::Printer;
    port.name = "Gone";
    transport.SetPort(&port);
    EXPECT_FALSE(transport.Open(CQN_CommSettings{}));
    std::uint32_t written = 0;
    // A write after the failed Open fails too, so a caller who ignores Open's answer still learns
    // of it here.
    EXPECT_FALSE(transport.Write(reinterpret_cast<const std::uint8_t*>("x"), 1, written));
    EXPECT_FALSE(transport.Find(0x0483, 0x5448, {}));

    spooler.printers = {"A", "B", "C"};
    CQN_DevicePortList list;
    ASSERT_TRUE(ListSpoolerPrinterPorts(access, list));
    ASSERT_EQ(list.Count(), 3u);
    // Port numbers count from 1 while the list is indexed from 0, so entry 2 has number 3.
    EXPECT_EQ(list[2].number, 3);
    EXPECT_EQ(list[2].name.ToUtf8(), "C");
}

TEST(PrinterClass, ListsMatchingNodesWithTheirSerials)
{
    CQN_FakeDeviceEnumerator devices;
    // The serial is set on the record that Add answers; the checks on usbSerial and the display
    // name read it back.
    devices.Add(DeviceClass::UsbPrinter, "/dev/usb/lp0", 0x0B4D, 0x112B, "usblp").serial = "S1";
    devices.Add(DeviceClass::UsbPrinter, "/dev/usb/lp1", 0x0B4D, 0x1137, "usblp").serial = "S2";
    devices.Add(DeviceClass::UsbPrinter, "/dev/usb/lp2", 0x0483, 0x5750, "usblp").serial = "S3";
    CQN_DeviceAccess access{.devices = &devices};
    CQN_DevicePortList first;
    auto filter = std::make_unique<CQN_UsbIdList>();
    // Product id 0 matches any product of the vendor: 0x112B and 0x1137 both pass, while the node
    // of vendor 0x0483 does not.
    filter->Add(0x0B4D, 0);
    first.SetUsbIdFilter(std::move(filter));
    ASSERT_TRUE(ListUsbPrinterPortsById(access, first));
    // Two nodes match, yet this listing ends with the first one; ListAllUsbPrinterPortsById below
    // answers both.
    ASSERT_EQ(first.Count(), 1u);
    EXPECT_EQ(first[0].name.ToUtf8(), "/dev/usb/lp0");
    EXPECT_EQ(first[0].usbSerial.ToUtf8(), "S1");
    EXPECT_EQ(first[0].FormatDisplayName().ToUtf8(), "USB_S1");

    CQN_DevicePortList all;
    // The first filter was moved into its list, which owns it now, so the second list needs one of
    // its own.
    auto both = std::make_unique<CQN_UsbIdList>();
    both->Add(0x0B4D, 0);
    all.SetUsbIdFilter(std::move(both));
    ASSERT_TRUE(ListAllUsbPrinterPortsById(access, all));
    ASSERT_EQ(all.Count(), 2u);
    // The instance id is put together from the ids as four hex digits and the serial: 0x0B4D,
    // 0x1137 and "S2".
    EXPECT_EQ(all[1].instanceId.ToUtf8(), "USB\\VID_0B4D&PID_1137\\S2");

    CQN_FakeOwner brand;
    CQN_VeskDevice_GenericPrinter printer(&brand, access);
    ASSERT_TRUE(printer.Find(0x0B4D, 0, {}));
    EXPECT_EQ(printer.GetPort().name.ToUtf8(), "/dev/usb/lp0");
    // The vendor is present but the product is not, so a product id other than 0 has to match as
    // well.
    EXPECT_FALSE(printer.Find(0x0B4D, 0x9999, {}));
}

TEST(PrinterClass, FailedOpenLogsTheNodeTheLineAndTheErrorOnce)
{
    CQN_FakeDeviceEnumerator devices;
    CQN_DeviceAccess access{.devices = &devices};
    CQN_FakeOwner brand;
    CQN_VeskDevice_GenericPrinter printer(&brand, access);
    CQN_TestLog log;
    printer.SetLog(log.Log());
    const std::string node = ::testing::TempDir() + "no-such-lp9";
    CQN_DevicePort port;
    port.kind = ConnectionKind::Printer;
    port.name = CQN_WideString(node);
    printer.SetPort(&port);
    // The log is compared as a whole, which fixes the order of the lines and shows that the error
    // is logged once.
    EXPECT_FALSE(printer.Open(CQN_CommSettings{}));
    // ENOENT is 2; the default line is 38400 baud with handshake 4.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Opening: " + node, "Br 38400", "Fl 4",
                                                     "Opening failed; 2", "Not found: " + node}));
}

} // namespace

#include "platform/devices/Spooler.h"
#include "transports/TestCupsScheduler.h"

namespace {

TEST(CupsSpooler, RawJobsReachARealSchedulerUnchanged)
{
    CQN_TestCupsScheduler scheduler;
    if (!scheduler.Problem().empty())
        GTEST_SKIP() << scheduler.Problem();
    CQN_DeviceAccess access{.spooler = &SystemSpooler()};
    CQN_DevicePortList queues;
    ASSERT_TRUE(ListSpoolerPrinterPorts(access, queues));
    ASSERT_NE(queues.Find([] {
        CQN_DevicePort port;
        port.kind = ConnectionKind::Printer;
        port.name = "Cutter";
        return port;
    }()),
              nullptr);

    CQN_FakeOwner brand;
    CQN_DevicePort port;
    port.kind = ConnectionKind::Printer;
    port.name = "Cutter";
    // The length is given because the text holds a zero byte, where a plain C string would end. It
    // counts 4 bytes up to the line feed, 6 for the move, then 0x00, 0xFF, CR and LF: 14.
    const std::string job("IN;\nPU0,0;\0\xff\r\n", 14);
    {
        // The inner scope destroys this transport before the second one opens the same queue.
        CQN_VeskDevice_GenericPrinterRaw transport(&brand, access);
        transport.SetPort(&port);
        ASSERT_TRUE(transport.Open(CQN_CommSettings{}));
        std::uint32_t written = 0;
        ASSERT_TRUE(transport.Write(reinterpret_cast<const std::uint8_t*>(job.data()), 14, written));
        ASSERT_TRUE(transport.Close());
    }
    // The scheduler works through its jobs in its own time, so the test waits before it counts
    // them.
    ASSERT_TRUE(scheduler.WaitForJobs());
    EXPECT_EQ(scheduler.CompletedJobs("VESK"), 1);
    EXPECT_EQ(scheduler.SpooledDocument(1), job);

    CQN_CommSettings perWrite;
    perWrite.documentPerWrite = true;
    CQN_VeskDevice_GenericPrinterRaw transport(&brand, access);
    transport.SetPort(&port);
    ASSERT_TRUE(transport.Open(perWrite));
    for (const char* piece : {"IN;", "PU0,0;", "PD1,1;"}) {
        std::uint32_t written = 0;
        // The length is 3 for each piece, so "PU0,0;" goes out as "PU0" and "PD1,1;" as "PD1".
        ASSERT_TRUE(transport.Write(reinterpret_cast<const std::uint8_t*>(piece), 3, written));
    }
    ASSERT_TRUE(transport.Close());
    ASSERT_TRUE(scheduler.WaitForJobs());
    // The count goes on from the first part: 1 job there and 3 here. Document 3 is therefore the
    // second piece, after the whole job and "IN;".
    EXPECT_EQ(scheduler.CompletedJobs("VESK"), 4);
    EXPECT_EQ(scheduler.SpooledDocument(3), "PU0");
}

TEST(CupsSpooler, AQueueThatNamesNoPaperGivesTheLocalesPaperEdgeToEdge)
{
    CQN_TestCupsScheduler scheduler;
    if (!scheduler.Problem().empty())
        GTEST_SKIP() << scheduler.Problem();
    const char* before = std::getenv("LC_ALL");
    // The value is copied because setenv may invalidate the pointer from getenv; afterwards that
    // pointer is compared with null and not read through.
    const std::string saved = before != nullptr ? before : "";
    setenv("LC_ALL", "C", 1); // whose paper is A4, 210 x 297 mm
    CQN_PrinterProperties paper;
    // The margins start at 0.5 so that the zeros below must have been written by GetProperties.
    paper.leftMargin = paper.topMargin = paper.rightMargin = paper.bottomMargin = 0.5;
    std::string error;
    // The result is kept and asserted later, since an ASSERT here would leave the test before
    // LC_ALL is restored.
    const bool read = SystemSpooler().GetProperties("Cutter", paper, error);
    if (before != nullptr)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
    ASSERT_TRUE(read) << error;
    // Sizes are in inches: 210 / 25.4 = 8.2677 and 297 / 25.4 = 11.6929.
    EXPECT_NEAR(paper.paperWidth, 8.2677, 1e-4);
    EXPECT_NEAR(paper.paperHeight, 11.6929, 1e-4);
    for (const double margin : {paper.leftMargin, paper.topMargin, paper.rightMargin, paper.bottomMargin})
        EXPECT_EQ(margin, 0.0);
    EXPECT_FALSE(SystemSpooler().GetProperties("Missing", paper, error));
}

} // namespace

#include "transports/SystemPrinter.h"

namespace {

TEST(SystemPrinter, TakesTheDefaultQueueAndItsPaper)
{
    CQN_FakeSpooler spooler;
    CQN_Printer printer(spooler);
    // Without any queue the selection fails and the properties keep their starting values, 300 dpi
    // and a width of 1.
    EXPECT_FALSE(printer.SelectDefaultPrinter());
    EXPECT_DOUBLE_EQ(printer.Properties().horizontalDpi, 300.0);
    EXPECT_DOUBLE_EQ(printer.Properties().paperWidth, 1.0);

    spooler.printers = {"Office", "Photo"};
    spooler.defaultPrinter = "Office";
    spooler.properties.paperWidth = 21000 / 2540.0; // A4, as the spooler reports it
    spooler.properties.paperHeight = 29700 / 2540.0;
    spooler.properties.horizontalDpi = 600;
    ASSERT_TRUE(printer.SelectDefaultPrinter());
    EXPECT_EQ(printer.GetPrinterName(), "Office");
    EXPECT_NEAR(printer.Properties().paperWidth, 8.27, 0.005);
    EXPECT_NEAR(printer.Properties().paperHeight, 11.69, 0.005);
    EXPECT_DOUBLE_EQ(printer.Properties().horizontalDpi, 600.0);

    EXPECT_FALSE(printer.RunPrintSetupDialog({})); // no setup offered
    // A setup that answers false counts as cancelled. The next one answers true but names a queue
    // that is not in the list, which is refused as well; the name stays "Office" after both.
    EXPECT_FALSE(printer.RunPrintSetupDialog([](CQN_Printer::Choice&) { return false; }));
    EXPECT_FALSE(printer.RunPrintSetupDialog([](CQN_Printer::Choice& choice) {
        choice.printer = "Gone";
        return true;
    }));
    EXPECT_EQ(printer.GetPrinterName(), "Office");
    ASSERT_TRUE(printer.RunPrintSetupDialog([](CQN_Printer::Choice& choice) {
        EXPECT_EQ(choice.printer, "Office");
        choice.printer = "Photo";
        return true;
    }));
    EXPECT_EQ(printer.GetPrinterName(), "Photo");
}

TEST(SystemPrinter, KeepsTheChosenPaperWhileTheQueueOffersIt)
{
    CQN_FakeSpooler spooler;
    spooler.printers = {"Office", "Photo"};
    spooler.properties.paperName = "na_letter_8.5x11in";
    spooler.properties.paperWidth = 8.5;
    spooler.properties.paperHeight = 11;
    // The last four numbers are margins: the checks below find the legal paper's second one, 0.75,
    // as the top and its fourth, 1, as the bottom.
    spooler.paperSizes = {{"na_letter_8.5x11in", "US Letter", 8.5, 11, 0.25, 0.5, 0.25, 0.5},
                          {"na_legal_8.5x14in", "US Legal", 8.5, 14, 0.25, 0.75, 0.25, 1}};
    CQN_Printer printer(spooler);
    ASSERT_TRUE(printer.RunPrintSetupDialog([](CQN_Printer::Choice& choice) {
        choice = {"Office", "na_legal_8.5x14in"};
        return true;
    }));
    EXPECT_EQ(printer.Properties().paperName, "na_legal_8.5x14in");
    EXPECT_DOUBLE_EQ(printer.Properties().paperHeight, 14);
    EXPECT_DOUBLE_EQ(printer.Properties().topMargin, 0.75);
    EXPECT_DOUBLE_EQ(printer.Properties().bottomMargin, 1);
    // The queue still reports letter as its default, 11 high, so the chosen legal paper has to be
    // applied again over what is read.
    ASSERT_TRUE(printer.UpdateProperties()); // as after each print
    EXPECT_DOUBLE_EQ(printer.Properties().paperHeight, 14);

    // A paper the queue no longer offers gives way to its default.
    spooler.paperSizes.pop_back();
    ASSERT_TRUE(printer.UpdateProperties());
    // An empty paper name means the queue's default. The update still succeeds, although the
    // choice was dropped.
    EXPECT_EQ(printer.GetPaperName(), "");
    EXPECT_EQ(printer.Properties().paperName, "na_letter_8.5x11in");
    EXPECT_DOUBLE_EQ(printer.Properties().paperHeight, 11);

    // Another queue starts on its own default.
    ASSERT_TRUE(printer.RunPrintSetupDialog([](CQN_Printer::Choice& choice) {
        choice.paper = "na_letter_8.5x11in";
        return true;
    }));
    EXPECT_EQ(printer.GetPaperName(), "na_letter_8.5x11in");
    // The choice goes with the queue: it is cleared here although the list of sizes still holds
    // the letter paper.
    printer.SetPrinterName("Photo");
    EXPECT_EQ(printer.GetPaperName(), "");
}

} // namespace
