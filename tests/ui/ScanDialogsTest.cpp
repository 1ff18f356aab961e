// Scanning for a dialog: the chooser lists what the scanner found, the
// scan becomes a 24-bit picture, and without a device nothing else is asked.
#include "UiTest.h"

#include "imaging/Image.h"
#include "support/platform/FakeScanner.h"
#include "ui/core/Gallery.h"
#include "ui/scan/ScanDialogs.h"

using ScanDialogs = UiTest;

TEST_F(ScanDialogs, TheChosenDeviceScansIntoAPictureAtItsResolution)
{
    platformfixtures::FakeScanner scanner;
    // The second device has nothing but its id, so choosing it shows that a scan does not depend
    // on the descriptive texts.
    scanner.devices = {{"test:0", "Noname", "frontend-tester", "virtual device"}, {"test:1", "", "", ""}};
    scanner.page.width = 3;
    scanner.page.height = 2;
    scanner.page.dpi = 150;
    // Three bytes for each of the 3 x 2 pixels, top row first: pixel (1, 0) is bytes 3 to 5, which
    // are 0, 255, 0 and read back as 0x00FF00.
    scanner.page.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Posted beforehand because AcquireScan stays in the modal chooser until it is answered.
    PostToInterfaceThread([] {
        CQN_Dialog* chooser = GetActiveModalDialog();
        ASSERT_NE(chooser, nullptr);
        CQN_DialogDriver driver(*chooser);
        EXPECT_EQ(driver.Text(100).ToUtf8String(), "Noname frontend-tester");
        driver.Choose(100, 1);
        driver.Click(kIdOk);
    });
    CQN_Image picture;
    ASSERT_TRUE(AcquireScan(nullptr, scanner, picture));
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);
    EXPECT_EQ(picture.BitsPerPixel(), 24);
    EXPECT_EQ(picture.DpiX(), 150);
    std::uint32_t colour = 0;
    ASSERT_TRUE(picture.GetPixel(1, 0, colour));
    EXPECT_EQ(colour, 0x00FF00u);
    // The order matters: the source is selected before the scan, and the manager is closed after
    // it.
    EXPECT_EQ(scanner.calls, (std::vector<std::string>{"OpenManager", "ListDevices", "SelectSource test:1", "Acquire",
                                                        "CloseManager"}));
}

TEST_F(ScanDialogs, WithoutADeviceOrAfterCancelNothingIsScanned)
{
    platformfixtures::FakeScanner none;
    CQN_Image picture;
    // No answer is posted here, so a chooser that opened without devices would leave the test
    // waiting.
    EXPECT_FALSE(AcquireScan(nullptr, none, picture));
    EXPECT_EQ(none.calls, std::vector<std::string>{"OpenManager"}) << "nothing else is called";

    platformfixtures::FakeScanner scanner;
    scanner.devices = {{"test:0", "", "", ""}};
    PostToInterfaceThread([] { CQN_DialogDriver(*GetActiveModalDialog()).Click(kIdCancel); });
    EXPECT_FALSE(AcquireScan(nullptr, scanner, picture));
    // Cancel comes after the manager was opened, so it still has to be closed, with no source
    // selected.
    EXPECT_EQ(scanner.calls, (std::vector<std::string>{"OpenManager", "ListDevices", "CloseManager"}));

    // A scan that fails (or was cancelled in the progress window) gives no picture.
    platformfixtures::FakeScanner failing;
    failing.devices = {{"test:0", "", "", ""}};
    failing.scans = false;
    PostToInterfaceThread([] { CQN_DialogDriver(*GetActiveModalDialog()).Click(kIdOk); });
    EXPECT_FALSE(AcquireScan(nullptr, failing, picture));
    // The same picture object went through all three attempts, so this also shows that none of
    // them left pixels behind.
    EXPECT_FALSE(picture.HasPixels());
}

TEST_F(ScanDialogs, TheChooserOpensUnclippedAndApart)
{
    RegisterScanDialogTemplates();
    std::string found;
    // The problems are gathered into one text, so a failure reports all of them at once.
    for (const std::string& problem : CheckGalleryTemplate(CQN_ScannerChooserDialog::kTemplate))
        found += "\n  " + problem;
    EXPECT_TRUE(found.empty()) << found;
}
