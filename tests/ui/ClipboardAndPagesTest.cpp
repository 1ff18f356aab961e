// The clipboard and the page viewer.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <filesystem>
#include <fstream>

#include "UiTest.h"
#include "foundation/LoopbackHttpServer.h"
#include "imaging/Image.h"
#include "ui/controls/WebBrowser.h"
#include "ui/core/Clipboard.h"
#include "ui/core/DialogTemplates.h"

using ClipboardTest = UiTest;

TEST_F(ClipboardTest, TheMarkerYieldsToLaterCopies)
{
    CQN_Clipboard clipboard;
    // The marker is stored under the registered format, so before RegisterFormat there is nothing
    // to store it under and the call answers false.
    EXPECT_FALSE(clipboard.SetObjectMarker(kObjectClipboardMarker)) << "the format is not registered yet";
    ASSERT_TRUE(clipboard.RegisterFormat(kObjectClipboardFormat));
    int changes = 0;
    clipboard.StartListening([&] { ++changes; });
    ASSERT_TRUE(clipboard.SetObjectMarker(kObjectClipboardMarker));
    std::string format;
    // The mask 7 takes in the private marker as well as text and bitmap; the mask of those two
    // alone, below, finds nothing.
    EXPECT_EQ(clipboard.FindAvailableFormat(7, &format), ClipboardContent::Private);
    EXPECT_EQ(format, kObjectClipboardFormat);
    EXPECT_EQ(clipboard.FindAvailableFormat(ClipboardKind::Text | ClipboardKind::Bitmap, nullptr), ClipboardContent::None);

    // Another program copies text: the marker is gone.
    QGuiApplication::clipboard()->setText(QStringLiteral("Hello"));
    EXPECT_EQ(clipboard.FindAvailableFormat(7, nullptr), ClipboardContent::Text);
    CQN_WideString text;
    ASSERT_TRUE(clipboard.GetText(text));
    EXPECT_EQ(text.ToUtf8(), "Hello");
    EXPECT_TRUE(clipboard.IsAvailable(ClipboardKind::Text));
    EXPECT_FALSE(clipboard.IsAvailable(3));
    // The marker and the text make two changes. More are allowed, as one copy may be announced
    // more than once.
    EXPECT_GE(changes, 2);
    // The listener counts into a local variable that is destroyed before the clipboard object, so
    // it has to be stopped first.
    clipboard.StopListening();
}

TEST_F(ClipboardTest, PicturesArriveAsImagesAndNumberedFiles)
{
    CQN_Clipboard clipboard;
    CQN_FilePath path;
    CQN_Image image;
    // Text on the clipboard makes sure that no picture from elsewhere is there; both ways of
    // fetching one must then fail.
    clipboard.SetText(CQN_WideString(u"no picture"));
    EXPECT_FALSE(clipboard.GetBitmapAsFile(path)) << "no picture is no success";
    EXPECT_FALSE(clipboard.GetBitmap(image));

    // A width of 3 makes the file's rows need padding, and the odd pixel in the last corner shows
    // swapped rows, columns or colour channels.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    picture.setPixelColor(2, 1, QColor(200, 100, 50));
    picture.setDotsPerMeterX(11811); // 300 dpi
    picture.setDotsPerMeterY(11811);
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_EQ(clipboard.FindAvailableFormat(7, nullptr), ClipboardContent::Bitmap);
    ASSERT_TRUE(clipboard.GetBitmap(image));
    ASSERT_EQ(image.Width(), 3);
    ASSERT_EQ(image.Height(), 2);
    ASSERT_EQ(image.BitsPerPixel(), 32);
    // Row 1, column 2 of rows 3 pixels wide is pixel 5, at byte 20. The image keeps red first,
    // unlike the bitmap file, which keeps blue first.
    const std::uint8_t* last = image.Pixels() + (1 * 3 + 2) * 4;
    EXPECT_EQ(last[0], 200);
    EXPECT_EQ(last[1], 100);
    EXPECT_EQ(last[2], 50);

    ASSERT_TRUE(clipboard.GetBitmapAsFile(path));
    EXPECT_EQ(path.GetFileName(), "cb1.bmp");
    // The file states its own size (headers, then two rows of 9 pixel bytes
    // padded to 12), and an independent reader sees the pixels and the
    // picture's resolution.
    std::ifstream file(path.GetPathUtf8(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    // Reads the low 16 bits of a little-endian header field, enough for the small numbers here.
    // The cast through unsigned char keeps bytes from 0x80 up from turning negative.
    const auto field = [&bytes](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    EXPECT_EQ(field(2), 78u) << "file size";
    EXPECT_EQ(field(10), 54u) << "data offset";
    // The second reading needs ImageMagick; where its identify command does not run, this part is
    // left out.
    if (std::system("identify -version > /dev/null 2>&1") == 0) {
        // std::system answers an exit status and no text, so the output goes through a file beside
        // the picture.
        const std::string read = path.GetPathUtf8() + ".txt";
        const std::string command =
            "identify -units PixelsPerInch -format '%w %h %x %[pixel:p{0,0}] %[pixel:p{2,1}]' '" +
            path.GetPathUtf8() + "' > '" + read + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream seen(read);
        std::string line;
        std::getline(seen, line);
        EXPECT_EQ(line, "3 2 300 srgb(10,20,30) srgb(200,100,50)");
    }
    ASSERT_TRUE(clipboard.GetBitmapAsFile(path));
    // The same picture fetched again gets the next number, so the earlier file is not overwritten.
    EXPECT_EQ(path.GetFileName(), "cb2.bmp");
}

// A picture with transparency, such as a copied logo, lies on white in the
// file, which has no alpha: clear pixels are white, half-clear ones half
// way to white, opaque ones keep their colour.
TEST_F(ClipboardTest, TransparentPixelsOfAPictureFileAreWhite)
{
    CQN_Clipboard clipboard;
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, 0x00000000u);
    picture.setPixel(1, 0, 0xFFFF0000u);
    picture.setPixel(2, 0, 0x800000FFu);
    QGuiApplication::clipboard()->setImage(picture);
    CQN_FilePath path;
    ASSERT_TRUE(clipboard.GetBitmapAsFile(path));
    std::ifstream file(path.GetPathUtf8(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // One row of three blue, green, red triples padded to 12 bytes after the
    // 54 bytes of headers; 0 + 255 x 127 / 255 = 127 for the half-clear blue.
    ASSERT_EQ(bytes.size(), 54u + 12);
    // Builds 0xRRGGBB from the file's blue, green, red order. The offset needs no row term because
    // the picture has one row.
    const auto pixel = [&bytes](int x) {
        const auto at = [&](int i) {
            return static_cast<unsigned>(static_cast<unsigned char>(bytes[54 + 3 * x + i]));
        };
        return at(2) << 16 | at(1) << 8 | at(0);
    };
    EXPECT_EQ(pixel(0), 0xFFFFFFu);
    EXPECT_EQ(pixel(1), 0xFF0000u);
    // Alpha 0x80 is 128, so the blue keeps 128 and gains 127 from the white: 255 again, while red
    // and green become 127, or 0x7F.
    EXPECT_EQ(pixel(2), 0x7F7FFFu);
}

namespace {

Layout PageTemplate() { return Window("Hints", Column({WebView(500).Name("Hint"), CloseButton()})); }

// Ties the browser control to the web view of PageTemplate; the id 500 must be the same in both. A
// failed Bind becomes the answer of OnInitDialog.
class PageDialog : public CQN_Dialog
{
public:
    bool OnInitDialog() override { return Bind(browser, 500); }
    CQN_WebBrowserControl browser;
};

// Keeps the totals and results in the order in which they are reported, which need not be the
// order in which the downloads were started.
class Recording : public CQN_WebBrowserControl
{
public:
    // Downloads report from their own threads, so the records are guarded.
    void OnDownloadBegin(CQN_WebDownload&, double, double total) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        totals.push_back(total);
    }
    void OnDownloadStopped(CQN_WebDownload& download, bool ok, const std::string&) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        results.emplace_back(download.target.GetFileName(), ok);
    }
    std::mutex mutex;
    std::vector<double> totals;
    std::vector<std::pair<std::string, bool>> results;
};

} // namespace

using PageTest = UiTest;

TEST_F(PageTest, LinksOpenOutsideOnlyForWebAddresses)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "Hints";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the browser is sent to it.
    std::ofstream(folder / "x.html") << "<html><body><a href=\"https://example.test/help\">Help</a></body></html>";
    PageDialog dialog;
    // The template has to be registered under its number before the window is created from that
    // number.
    GetDialogTemplates().Register(990500, &PageTemplate);
    ASSERT_TRUE(dialog.CreateModelessWindow(990500, nullptr, 0));
    ASSERT_TRUE(dialog.browser.NavigateToFile(CQN_FilePath((folder / "x.html").string())));
    dialog.browser.OnLinkClicked("https://example.test/help");
    dialog.browser.OnLinkClicked("ftp://example.test/file");
    dialog.browser.OnLinkClicked("javascript:alert(1)");
    dialog.browser.OnLinkClicked("#section");
    EXPECT_TRUE(dialog.browser.Navigate("http://example.test/store"));
    // The whole list is compared, which also shows that the ftp, javascript and "#section" links
    // opened nothing.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.test/help", "http://example.test/store"}));
}

TEST_F(PageTest, DownloadsKeepOnlyTheLastNamePart)
{
    LoopbackHttpServer server([](const LoopbackRequest& request) {
        LoopbackResponse response;
        response.body = request.target == "/a" ? "first file" : "second";
        // Both answers suggest the same name, with parent folders in front of it that must not
        // reach the target path.
        response.headers.emplace_back("Content-Disposition", "attachment; filename=\"../../a b.pdf\"");
        return response;
    });
    Recording browser;
    ASSERT_TRUE(browser.Download(server.Url("/a")));
    ASSERT_TRUE(browser.Download(server.Url("/b")));
    // The records are read below without the mutex, so the downloads have to be joined first.
    browser.JoinDownloads();
    ASSERT_EQ(browser.GetDownloads().size(), 2u);
    const CQN_WebDownload& first = *browser.GetDownloads()[0];
    EXPECT_EQ(first.suggestedName.ToUtf8(), "a b.pdf");
    // The file gets a numbered name of its own, not the suggested one, so two downloads that
    // suggest the same name do not collide.
    EXPECT_EQ(first.target.GetFileName(), "_dlcache_1.bin");
    EXPECT_EQ(browser.GetDownloads()[1]->target.GetFileName(), "_dlcache_2.bin");
    std::ifstream in(first.target.GetPathUtf8(), std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(body, "first file");
    ASSERT_EQ(browser.results.size(), 2u);
    EXPECT_TRUE(browser.results[0].second);
    EXPECT_EQ(browser.totals.size(), 2u);
}
