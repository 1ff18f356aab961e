// The page dialog of multi-page PDF imports, and the direct import of
// one-page files.
#include "app/WorkspaceFixture.h"

#include "app/dialogs/ImportPdfDialog.h"
#include "formats/pdf/PdfFixture.h"
#include "options/AppOptions.h"

namespace {

using D = CQN_VeskImportPdfDialog;

// The options outlive a single test, so import_flat is cleared both before and after each one; a
// test may set it without restoring it.
class ImportPdfDialogTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        ScriptDialogs();
        GetAppOptions().import_flat = false;
    }
    void TearDown() override
    {
        GetAppOptions().import_flat = false;
        WorkspaceFixture::TearDown();
    }
    /// The objects of the page, those in layers and those beside them, in order.
    std::vector<CQN_VeskObject*> Objects()
    {
        std::vector<CQN_VeskObject*> out;
        // Looks one level into layers and no deeper: an object with children of its own counts
        // once, and a layer itself is not counted.
        for (const auto& top : Page().GetRoot()->Children()) {
            if (top->kind != ObjectKind::Layer) {
                out.push_back(top.get());
                continue;
            }
            for (const auto& object : top->Children())
                out.push_back(object.get());
        }
        return out;
    }
    size_t ObjectCount() { return Objects().size(); }
    // Null on an empty page. The tests take the last object in page order to be the one just
    // imported, so they check first that the count grew by one.
    CQN_VeskObject* LastObject() { return Objects().empty() ? nullptr : Objects().back(); }

    // At 72 points to the inch the pages measure 1 x 1, 2 x 1 and 1 x 2 inches, so an imported
    // object's size tells which page it came from.
    CQN_FilePath threePages = pdffixture::Write(
        "three.pdf", pdffixture::Pages({"0 0 72 72 re f", "0 0 144 72 re f", "0 0 72 144 re f"}));
};

TEST_F(ImportPdfDialogTest, PagesAreChosenWithinTheFileAndEachPreviewImportsOnce)
{
    // Stays at -1 if the script never runs, which the check for 2 below would catch.
    int previews = -1;
    scripts[D::kTemplate].push_back([&previews](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(D::PageCount).ToUtf8(), "of 3");
        EXPECT_EQ(driver.Text(D::PageNumber).ToUtf8(), "1");
        driver.Click(D::LastPage);
        EXPECT_EQ(driver.Text(D::PageNumber).ToUtf8(), "3");
        driver.Click(D::NextPage);
        EXPECT_EQ(driver.Text(D::PageNumber).ToUtf8(), "3");
        driver.ClearText(D::PageNumber);
        // A number past the end falls back to the last page, 9 to 3; below, 0 rises to 1.
        driver.Type(D::PageNumber, "9");
        EXPECT_EQ(driver.Text(D::PageNumber).ToUtf8(), "3");
        driver.ClearText(D::PageNumber);
        driver.Type(D::PageNumber, "0");
        EXPECT_EQ(driver.Text(D::PageNumber).ToUtf8(), "1");
        // One click is enough: with Preview on, moving to another page imports that page too.
        driver.Click(D::Preview);
        driver.Click(D::NextPage);
        EXPECT_EQ(driver.Text(D::PageNumber).ToUtf8(), "2");
        driver.Click(D::PreviousPage);
        driver.Click(D::NextPage);
        previews = static_cast<D&>(dialog).PreviewImports();
        driver.Click(kIdOk);
    });
    const size_t before = ObjectCount();
    EXPECT_TRUE(window->ImportFile(threePages));
    EXPECT_EQ(shown, std::vector<int>{D::kTemplate});
    EXPECT_EQ(previews, 2); // pages 1 and 2, the second visit from the cache
    // Two pages were previewed but one object is added, so previews leave nothing behind in the
    // document.
    ASSERT_EQ(ObjectCount(), before + 1);
    ASSERT_NE(LastObject(), nullptr);
    // Page 2 came in: two inches by one.
    double w = 0, h = 0;
    LastObject()->GetSize(w, h);
    EXPECT_NEAR(w, 2, 1e-6);
    EXPECT_NEAR(h, 1, 1e-6);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImportPdfDialogTest, CancelAddsNothingAndFlattenAddsOnePicture)
{
    scripts[D::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& driver) {
        // Previewing first makes the dialog import a page before Cancel, so the unchanged count
        // also covers that page.
        driver.Click(D::Preview);
        driver.Click(kIdCancel);
    });
    const size_t before = ObjectCount();
    EXPECT_FALSE(window->ImportFile(threePages));
    EXPECT_EQ(ObjectCount(), before);

    GetAppOptions().import_flat = true;
    // OK without moving takes the first page, the 1 x 1 inch one.
    scripts[D::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& driver) { driver.Click(kIdOk); });
    EXPECT_TRUE(window->ImportFile(threePages));
    ASSERT_EQ(ObjectCount(), before + 1);
    EXPECT_EQ(LastObject()->kind, ObjectKind::Image);
    double w = 0, h = 0;
    LastObject()->GetSize(w, h);
    // A picture is made of whole pixels, so its size gets a wider tolerance than the vector page's
    // 1e-6.
    EXPECT_NEAR(w, 1, 0.02);
    EXPECT_NEAR(h, 1, 0.02);
}

TEST_F(ImportPdfDialogTest, OnePageFilesNeverShowTheDialog)
{
    GetAppOptions().import_flat = true;
    const size_t before = ObjectCount();
    EXPECT_TRUE(window->ImportFile(pdffixture::Write("one.pdf", pdffixture::OnePage("0 0 72 72 re f"))));
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(ObjectCount(), before + 1);
    EXPECT_NE(LastObject()->kind, ObjectKind::Image); // vectors, the option notwithstanding
    // An unreadable file is told, not added.
    EXPECT_FALSE(window->ImportFile(pdffixture::Write("broken.pdf", "%PDF-1.4 nothing else")));
    EXPECT_EQ(boxes, std::vector<std::string>{kImageLoadFailed});
    // The list still covers both imports, the good file and the broken one.
    EXPECT_TRUE(shown.empty());
}

} // namespace
