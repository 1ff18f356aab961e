// Speed goals of the object-operation dialogs, each against the bare work
// underneath it in the same run: a shadow layer preview of ten layers
// against the ten offsets it makes, a duplicate preview against the grid of
// copies it shows, and the QR code's OK on the largest code against welding
// its module squares. The dialogs run modally offscreen and are driven as a
// user drives them.
#include "BenchDialogRuns.h"
#include "BenchSuite.h"

#include "barcodes/QrCodeData.h"
#include "document/ShapeCodec.h"
#include "fxdialogs/objectops/DuplicateDialogs.h"
#include "fxdialogs/objectops/ObjectOpDialogs.h"
#include "fxdialogs/objectops/OffsetDistance.h"
#include "fxdialogs/objectops/QrCodeDialog.h"
#include "fxdialogs/objectops/ShadowLayerDialog.h"
#include "model/object/ObjectShape.h"
#include "pathops/ObjectUtilsBoolOp.h"
#include "pathops/ObjectUtilsOffset.h"
#include "pathops/ops/Duplicates.h"
#include "ui/core/MessageBox.h"

#include <functional>
#include <string>

namespace {

using benchdialogs::AddSelectedText;

/// Runs an object-operation dialog as a user does.
void RunScripted(CQN_Dialog& dialog, int templateNumber, const std::function<void(CQN_DialogDriver&)>& script)
{
    RegisterObjectOpDialogTemplates();
    benchdialogs::RunScripted(dialog, templateNumber, templateNumber, script);
}

// --- shadow layer ------------------------------------------------------------------------

constexpr int kShadowLayers = 10;

/// Seconds of one preview of ten shadow layers, as a changed miter makes it.
double ShadowPreviewSeconds(int glyphs)
{
    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
    AddSelectedText(host, glyphs);
    CQN_VeskShadowLayerDialog dialog(host, *host.GetCurrentPage());
    double seconds = 0;
    RunScripted(dialog, CQN_VeskShadowLayerDialog::kTemplate, [&](CQN_DialogDriver& driver) {
        driver.ClearText(CQN_VeskShadowLayerDialog::LayerCountBox);
        driver.Type(CQN_VeskShadowLayerDialog::LayerCountBox, "10");
        int step = 0;
        seconds = BenchSuite::Seconds(
            [&] {
                driver.ClearText(CQN_VeskShadowLayerDialog::MiterBox);
                driver.Type(CQN_VeskShadowLayerDialog::MiterBox, ++step % 2 == 0 ? "2" : "3");
            },
            3);
    });
    return seconds;
}

/// The ten offsets of that preview alone: the first from the text, each
/// further one from the layer before.
double TenOffsetsSeconds(int glyphs)
{
    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
    AddSelectedText(host, glyphs);
    const std::vector<CQN_VeskObject*> selected = host.GetCurrentPage()->GetSelection().Objects();
    const OffsetSettings settings = DialogOffsetSettings(0, 0.05, false, 3.0, false, false);
    return BenchSuite::Seconds(
        [&] {
            CQN_VeskObjectUtilsOffset first;
            for (CQN_VeskObject* object : selected)
                first.AddObject(object, 0);
            std::unique_ptr<CQN_VeskObjectShape> layer = first.CreateOffset(settings);
            for (int k = 1; k < kShadowLayers && layer != nullptr; ++k) {
                CQN_VeskObjectUtilsOffset next;
                (void)next.CollectItems(layer.get());
                layer = next.CreateOffset(settings);
            }
        },
        3);
}

double ShadowPreviewRatio()
{
    if (!EnsureInterface())
        return 1e9;
    return BenchSuite::Ratio(ShadowPreviewSeconds(200), TenOffsetsSeconds(200));
}

double ShadowPreviewScaling()
{
    if (!EnsureInterface())
        return 1e9;
    return BenchSuite::Ratio(ShadowPreviewSeconds(2000), ShadowPreviewSeconds(200));
}

// --- duplicate ---------------------------------------------------------------------------

/// Seconds of one preview of rows x columns copies of a square; the
/// dialog's settings of that preview go to `used`.
double DuplicatePreviewSeconds(int rows, int columns, GridDuplicateParams* used = nullptr)
{
    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
    CQN_VeskPage& page = *host.GetCurrentPage();
    auto square = documentfixtures::MakeRect(1, 1, 0.05, 0.05);
    CQN_VeskObject* raw = square.get();
    (void)page.AddObject(std::move(square));
    page.GetSelection().Add(raw);
    CQN_VeskDuplicateDialog dialog(host, page);
    double seconds = 0;
    RunScripted(dialog, CQN_VeskDuplicateDialog::kTemplate, [&](CQN_DialogDriver& driver) {
        for (const auto& [item, value] : {std::pair{CQN_VeskDuplicateDialog::RowsBox, rows},
                                          std::pair{CQN_VeskDuplicateDialog::ColumnsBox, columns}}) {
            driver.ClearText(item);
            driver.Type(item, std::to_string(value).c_str());
        }
        seconds = BenchSuite::Seconds([&] { driver.LeaveItem(CQN_VeskDuplicateDialog::ColumnsBox); }, 3);
    });
    if (used != nullptr)
        *used = dialog.Settings();
    return seconds;
}

double DuplicatePreviewRatio()
{
    if (!EnsureInterface())
        return 1e9;
    GridDuplicateParams params;
    const double preview = DuplicatePreviewSeconds(100, 100, &params);
    auto square = documentfixtures::MakeRect(1, 1, 0.05, 0.05);
    const std::vector<CQN_VeskObject*> objects{square.get()};
    const double alone = BenchSuite::Seconds(
        [&] {
            std::vector<std::unique_ptr<CQN_VeskObject>> copies;
            (void)DuplicateObjectsInGrid(objects, copies, params);
        },
        3);
    return BenchSuite::Ratio(preview, alone);
}

double DuplicatePreviewScaling()
{
    if (!EnsureInterface())
        return 1e9;
    return BenchSuite::Ratio(DuplicatePreviewSeconds(1000, 100), DuplicatePreviewSeconds(100, 100));
}

// --- QR code -----------------------------------------------------------------------------

/// The lengths of a business card's thirteen fields, in the order of the
/// dialog's contact boxes (names, company, title, the five parts of the
/// address, phones, e-mail, web site): its payload of about 2,900 bytes takes
/// the largest code (version 40). Each box gives at most 511 characters and
/// each item of the card at most 512, so only a full card reaches that size.
constexpr int kCardFields[] = {250, 250, 500, 500, 90, 90, 90, 90, 90, 500, 500, 500, 500};

/// The card's payload as the dialog builds it.
std::string CardPayload()
{
    QrCodeData data;
    InitQrCodeData(data);
    data.kind = 0;
    QrContactFields& card = data.contacts[0];
    CQN_WideString* fields[] = {&card.firstName, &card.lastName, &card.company, &card.title, &card.streetAddress,
                                &card.city, &card.state, &card.zip, &card.country, &card.workPhone,
                                &card.cellPhone, &card.email, &card.website};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = CQN_WideString::FromUtf8(std::string(static_cast<std::size_t>(kCardFields[i]), 'a'));
    CQN_WideString text;
    return BuildQrPayload(data, text, 0) ? text.ToUtf8String() : std::string();
}

double QrOkRatio()
{
    if (!EnsureInterface())
        return 1e9;
    const std::string payload = CardPayload();
    const std::optional<QrModuleMatrix> modules = EncodeQrModules(payload);
    if (!modules || modules->size != 177)
        return 1e9; // not the largest code: the goal would measure something else
    const std::function<int(const MessageBoxInfo&)> before =
        SetMessageBoxResponder([](const MessageBoxInfo&) { return kIdCancel; });
    double ok = 1e300;
    bool added = true;
    for (int run = 0; run < 2; ++run) {
        panelfixtures::FakePanelHost host;
        CQN_VeskQRCodeGeneratorDialog dialog(host);
        RunScripted(dialog, CQN_VeskQRCodeGeneratorDialog::kTemplate, [&](CQN_DialogDriver& driver) {
            driver.Choose(CQN_VeskQRCodeGeneratorDialog::KindList, 0);
            for (int i = 0; i < CQN_VeskQRCodeGeneratorDialog::kContactFields; ++i)
                driver.Type(CQN_VeskQRCodeGeneratorDialog::FirstContactBox + i,
                            std::string(static_cast<std::size_t>(kCardFields[i]), 'a').c_str());
            driver.Click(CQN_VeskQRCodeGeneratorDialog::UpdateButton);
            ok = std::min(ok, BenchSuite::Seconds([&] { driver.Click(kIdOk); }, 1));
        });
        added = added && host.GetCurrentPage()->GetRoot()->GetChildCount() == 1;
    }
    (void)SetMessageBoxResponder(before);
    if (!added)
        return 1e9; // OK made no code

    // The same code's dark modules as squares, welded alone.
    std::vector<std::unique_ptr<CQN_VeskObject>> squares;
    for (int y = 0; y < modules->size; ++y)
        for (int x = 0; x < modules->size; ++x)
            if (modules->IsDark(x, y))
                squares.push_back(documentfixtures::MakeRect(x * 0.01, y * 0.01, 0.01, 0.01));
    const double weld = BenchSuite::Seconds(
        [&] {
            CQN_VeskObjectUtilsBoolOp union_;
            for (const auto& square : squares)
                union_.AddObject(square.get(), 0);
            CQN_VeskOpResult welded = union_.Union(0);
            (void)welded.Release();
        },
        2);
    return BenchSuite::Ratio(ok, weld);
}

} // namespace

void RegisterBench_ObjectOpDialogs(BenchSuite& suite)
{
    suite.Add("shadow layer: 10-layer preview of 200 glyphs vs its 10 offsets alone", 1.5, ShadowPreviewRatio);
    suite.Add("shadow layer: 10-layer preview, 200 -> 2,000 glyphs", 15.0, ShadowPreviewScaling);
    suite.Add("duplicate: preview of 100 x 100 copies vs the grid of copies alone", 1.5, DuplicatePreviewRatio);
    suite.Add("duplicate: preview, 100 x 100 -> 100 x 1,000 copies", 15.0, DuplicatePreviewScaling);
    suite.Add("QR code: OK on a version-40 code vs welding its module squares", 2.0, QrOkRatio);
}
