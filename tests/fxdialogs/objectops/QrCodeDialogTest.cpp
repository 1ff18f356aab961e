// Effects > QR Code: what OK puts on the page for a typed URL, the contact
// boxes shared by the three contact kinds, and a payload no code can hold.
#include "ObjectOpsTest.h"

#include "barcodes/QrCodeData.h"
#include "document/Document.h"
#include "fxdialogs/objectops/QrCodeDialog.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

namespace {

using D = CQN_VeskQRCodeGeneratorDialog;

/// The host's AddObject as the window's: onto the current page, as one step.
class QrHost : public panelfixtures::FakePanelHost
{
public:
    bool AddObject(std::unique_ptr<CQN_VeskObject> object, unsigned /*flags*/, double, double) override
    {
        CQN_VeskPage* page = GetCurrentPage();
        return page != nullptr && page->AddObject(std::move(object));
    }
};

class QrCodeDialogTest : public UiTest
{
protected:
    documentfixtures::CodecGuard codec;
    QrHost host;
};

/// Whether the point (inches) lies inside the shape by the even-odd rule.
bool Filled(CQN_VeskObject& shape, double x, double y)
{
    int inside = 0;
    CQN_VeskPathList& paths = shape.GetPathList();
    for (std::size_t i = 0; i < paths.GetCount(); ++i)
        inside += paths.GetPath(i)->ContainsPoint(x * 96, y * 96) ? 1 : 0;
    return inside % 2 == 1;
}

TEST_F(QrCodeDialogTest, ATypedUrlBecomesOneWeldedShapeOfItsModulesWithoutAPreview)
{
    host.GetCurrentDocument()->units = DocumentUnit::Centimetre;
    D dialog(host);
    ASSERT_EQ(RunModal(dialog, D::Template(),
                       [](CQN_DialogDriver& driver) {
                           driver.Type(D::FirstValueBox, "https://example.com/vinyl");
                           driver.ClearText(D::WidthBox);
                           driver.Type(D::WidthBox, "3");
                           driver.ClearText(D::HeightBox);
                           driver.Type(D::HeightBox, "3");
                           driver.Click(D::Ok);
                       }),
              kIdOk);
    CQN_VeskPage& page = *host.GetCurrentPage();
    ASSERT_EQ(page.root->GetChildCount(), 1u) << "the modules alone, no background";
    CQN_VeskObject& qr = *page.root->GetChild(0);
    EXPECT_EQ(qr.name.ToUtf8String(), "QR");
    EXPECT_FALSE(qr.HasChildren());
    const CQN_VeskBounds b = qr.GetBounds();
    EXPECT_NEAR(b.Width() / 96, 1.1811, 1e-4);
    EXPECT_NEAR(b.Height() / 96, 1.1811, 1e-4);

    // Every module's centre is filled exactly where the code is dark.
    QrCodeData expected;
    InitQrCodeData(expected);
    expected.url = CQN_WideString("https://example.com/vinyl");
    CQN_WideString payload;
    ASSERT_TRUE(BuildQrPayload(expected, payload, expected.kind));
    const auto modules = EncodeQrModules(payload.ToUtf8String());
    ASSERT_TRUE(modules.has_value());
    const double step = b.Width() / 96 / modules->size;
    int wrong = 0;
    for (int y = 0; y < modules->size; ++y)
        for (int x = 0; x < modules->size; ++x)
            wrong += Filled(qr, b.x0 / 96 + (x + 0.5) * step, b.y0 / 96 + (y + 0.5) * step) !=
                     modules->IsDark(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST_F(QrCodeDialogTest, ContactBoxesServeTheThreeContactKindsAndAnOverlongPayloadKeepsTheDialogOpen)
{
    D dialog(host);
    std::string wrote;
    bool stayed = false;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.Choose(D::KindList, 0);
        EXPECT_TRUE(driver.IsShown(D::FirstContactBox));
        EXPECT_FALSE(driver.IsShown(D::FirstValueBox));
        driver.Type(D::FirstContactBox, "Ada");
        driver.Choose(D::KindList, 1);
        EXPECT_FALSE(driver.IsShown(D::FirstContactBox + 3)) << "meCard has no title";
        driver.Choose(D::KindList, 2);
        wrote = driver.Text(D::FirstContactBox).ToUtf8String();
        driver.Click(D::UpdateButton);
        // Three fields of 511 two-byte letters pass what the largest code holds.
        std::string field;
        for (int i = 0; i < 511; ++i)
            field += "\xC3\xA9";
        for (int box : {D::FirstContactBox + 1, D::FirstContactBox + 2, D::FirstContactBox + 4})
            driver.Type(box, field.c_str());
        driver.Click(D::Ok);
        stayed = driver.IsShown(D::KindList);
        driver.Click(D::Cancel);
    });
    EXPECT_EQ(wrote, "Ada");
    EXPECT_EQ(dialog.Record().contacts[2].firstName.ToUtf8String(), "Ada")
        << "vCard reads the boxes into its block";
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(host.GetCurrentPage()->root->GetChildCount(), 0u);
}

// Every kind's data boxes stand in the column of the size boxes above them,
// whatever the labels beside them read.
TEST_F(QrCodeDialogTest, DataBoxesLineUpWithTheSizeBoxes)
{
    D dialog(host);
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) {
        for (int kind = 0; kind < 9; ++kind) {
            driver.Choose(D::KindList, kind);
            const int column = driver.Left(D::WidthBox);
            EXPECT_EQ(driver.Left(D::KindList), column);
            int shown = 0;
            for (int box = D::FirstContactBox; box < D::FirstValueBox + 3; ++box) {
                if (!driver.IsShown(box))
                    continue;
                ++shown;
                EXPECT_EQ(driver.Left(box), column) << "kind " << kind << ", box " << box;
            }
            EXPECT_GT(shown, 0) << kind;
        }
        driver.Click(D::Cancel);
    });
}

} // namespace
