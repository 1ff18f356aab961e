/*
 * Edits a payload record, previews it as a code and on OK welds the code's dark squares into one
 * shape for the host. Edits set changed_; Update Preview runs ReadValues and GeneratePreview, and
 * SaveControls repeats that pair when changed_ is set, so what is added matches the boxes. One set
 * of boxes and labels serves all kinds: the first 13 are contact fields, the last three hold
 * single values, and data_.kind decides which are shown and which record fields they fill.
 */
#include "fxdialogs/objectops/QrCodeDialog.h"

#include "formats/svg/ImporterSvg.h"
#include "fxdialogs/SizeBoxes.h"
#include "model/object/Object.h"
#include "panels/PanelHost.h"
#include "pathops/ObjectUtilsBoolOp.h"
#include "pathops/ObjectUtilsBreakApart.h"
#include "ui/core/MessageBox.h"

#include <cmath>

namespace {

// The position here is the field's index everywhere: in the box and label ids, in boxes_ and
// labels_, and in ContactField. Reordering one of them alone would put text into the wrong field.
constexpr const char* kContactLabels[] = {
    "First Name:",   "Last Name:", "Company:",         "Title:",   "Street Address:",
    "City:",         "State:",     "Zip/Postal Code:", "Country:", "Phone (Work):",
    "Phone (Cell):", "Email:",     "Website:"};
// The position in this list is the kind number kept in data_.kind, so the order must agree with
// QrPayloadKind and with kLabels in UpdateKindControls.
constexpr const char16_t* kKinds[] = {u"Contact Information (BIZCARD)",
                                      u"Contact Information (meCard)",
                                      u"Contact Information (vCard)",
                                      u"E-Mail",
                                      u"Geographic Location",
                                      u"Plain Text",
                                      u"SMS",
                                      u"Telephone number",
                                      u"URL"};
constexpr std::size_t kMaxFieldLength = 511;
constexpr const char16_t* kTooLong = u"The data is too long for a QR code. Please shorten it.";

/// The contact field a contact box fills.
CQN_WideString& ContactField(QrContactFields& c, int index)
{
    // Same order as kContactLabels. The result refers into the record itself, so assigning to it
    // stores the text; index must lie in 0 to 12.
    CQN_WideString* fields[] = {&c.firstName, &c.lastName, &c.company, &c.title,   &c.streetAddress,
                                &c.city,      &c.state,    &c.zip,     &c.country, &c.workPhone,
                                &c.cellPhone, &c.email,    &c.website};
    return *fields[index];
}

// These three kinds share the contact boxes, and their numbers also index data_.contacts.
bool IsContactKind(int kind)
{
    return kind >= 0 && kind <= 2;
}

} // namespace

Layout CQN_VeskQRCodeGeneratorDialog::Template()
{
    // The data fields join the settings' form, so that every box starts in
    // the same column; a field's label changes with the data type.
    Layout form = Form({{"Data Type:", DropDown(KindList)},
                        {"Width:", Measure(WidthBox).Chars(10)},
                        {"Height:", Measure(HeightBox).Chars(10)}});
    // Labels, label ids and boxes are parallel lists, so a row must add one entry to each.
    const auto addField = [&form](int labelId, const char* label, Layout box) {
        form.labels.emplace_back(label);
        form.labelIds.push_back(labelId);
        form.children.push_back(std::move(box));
    };
    // Ids run on from the first one: the last contact box is 2017 + 12 = 2029. AttachControls
    // binds with the same sums.
    for (int i = 0; i < kContactFields; ++i)
        addField(FirstContactLabel + i, kContactLabels[i],
                 Edit(FirstContactBox + i).Chars(22).Name(kContactLabels[i]));
    // The label text is a placeholder; UpdateKindControls sets the wording for the kind and hides
    // rows without one.
    for (int i = 0; i < kValueFields; ++i)
        addField(FirstValueLabel + i, "Telephone Number:", Edit(FirstValueBox + i).Chars(22).Name("Value"));
    return Window(
        "QR Code",
        Column({
            Row({Group("Settings", Column({
                                       std::move(form),
                                       Stretch(),
                                   })),
                 Column({Canvas(Preview, "preview").MinSize(240, 240).Name("QR code preview").Grow(1),
                         Button(UpdateButton, "Update Preview")})
                     .Grow(1)}),
            OkCancel(),
        }));
}

CQN_VeskQRCodeGeneratorDialog::CQN_VeskQRCodeGeneratorDialog(CQN_VeskPanelHost& host) : host_(host)
{
    // Must come before LoadControls, which shows the size and kind found in the record.
    InitQrCodeData(data_);
}

CQN_VeskQRCodeGeneratorDialog::~CQN_VeskQRCodeGeneratorDialog() = default;

bool CQN_VeskQRCodeGeneratorDialog::AttachControls()
{
    Bind(width_, WidthBox);
    Bind(height_, HeightBox);
    Bind(kind_, KindList);
    Bind(preview_, Preview);
    for (int i = 0; i < kContactFields; ++i) {
        Bind(boxes_[i], FirstContactBox + i);
        Bind(labels_[i], FirstContactLabel + i);
    }
    // The value fields follow the contact fields in both arrays, at indexes 13 to 15.
    for (int i = 0; i < kValueFields; ++i) {
        Bind(boxes_[kContactFields + i], FirstValueBox + i);
        Bind(labels_[kContactFields + i], FirstValueLabel + i);
    }
    return true;
}

bool CQN_VeskQRCodeGeneratorDialog::LoadControls()
{
    for (const char16_t* kind : kKinds)
        kind_.AddString(CQN_WideString(kind));
    // The factor returned here is what ReadValues divides by to get back to the record's unit.
    unitFactor_ = ShowSizeInDocumentUnit(host_.GetDocumentUnits(), width_, height_, data_.width, data_.height);
    kind_.SetCurSel(data_.kind);
    UpdateKindControls();
    GeneratePreview();
    return true;
}

// Shows the rows that data_.kind uses and hides the others. Text in a hidden box is not cleared,
// so it is there again when its row returns.
void CQN_VeskQRCodeGeneratorDialog::UpdateKindControls()
{
    const int kind = data_.kind;
    for (int i = 0; i < kContactFields; ++i) {
        // meCard has no title and no cell phone.
        const bool shown = IsContactKind(kind) && !(kind == 1 && (i == 3 || i == 10));
        boxes_[i].Show(shown);
        labels_[i].Show(shown);
    }
    struct KindLabels
    {
        const char* first;
        const char* second;
    };
    // One row per kind, in list order; null means no such field. The first three are empty because
    // those kinds use the contact boxes.
    static constexpr KindLabels kLabels[] = {{nullptr, nullptr},
                                             {nullptr, nullptr},
                                             {nullptr, nullptr},
                                             {"Email Address:", "Message:"},
                                             {"Latitude:", "Longitude:"},
                                             {"Text:", nullptr},
                                             {"Telephone Number:", "Message:"},
                                             {"Telphone Number:", nullptr},
                                             {"URL:", nullptr}};
    // A kind outside the table falls back to the last row, URL.
    const KindLabels& labels = kLabels[kind >= 0 && kind <= 8 ? kind : 8];
    // The third value box has no text under any kind, so it stays hidden.
    const char* texts[kValueFields] = {labels.first, labels.second, nullptr};
    for (int i = 0; i < kValueFields; ++i) {
        CQN_ControlStaticText& label = labels_[kContactFields + i];
        if (texts[i] != nullptr)
            label.SetText(CQN_WideString(texts[i]));
        label.Show(texts[i] != nullptr);
        boxes_[kContactFields + i].Show(texts[i] != nullptr);
    }
}

// Gives a box's text cut to kMaxFieldLength: of 520 characters the first 511 are kept.
CQN_WideString CQN_VeskQRCodeGeneratorDialog::BoxText(int index) const
{
    const CQN_WideString text = boxes_[index].GetFullText();
    if (text.Length() <= kMaxFieldLength)
        return text;
    CQN_WideString cut;
    (void)cut.Assign(std::u16string_view(text.Str()).substr(0, kMaxFieldLength));
    return cut;
}

// Copies the boxes into the record. The size is checked first, so a refused size leaves the kind
// and payload fields as they were.
bool CQN_VeskQRCodeGeneratorDialog::ReadValues()
{
    for (auto [box, size] : {std::pair{&width_, &data_.width}, std::pair{&height_, &data_.height}}) {
        double value = 0;
        if (!box->TryGetDouble(value))
            continue; // a box without a number keeps the size
        if (!std::isfinite(value) || value / unitFactor_ <= 0)
            return false;
        *size = value / unitFactor_;
    }
    // A negative answer from the list becomes 0, which keeps the switch and the index into
    // data_.contacts in range.
    data_.kind = std::clamp(kind_.GetCurSel(nullptr), 0, 8);
    const int v = kContactFields;
    switch (static_cast<QrPayloadKind>(data_.kind)) {
    case QrPayloadKind::Bizcard:
    case QrPayloadKind::Mecard:
    case QrPayloadKind::Vcard:
        // Each contact kind has a record of its own, though all are filled from the same boxes.
        // For meCard the two hidden boxes are read as well.
        for (int i = 0; i < kContactFields; ++i)
            ContactField(data_.contacts[data_.kind], i) = BoxText(i);
        break;
    case QrPayloadKind::Email:
        data_.emailAddress = BoxText(v);
        data_.emailMessage = BoxText(v + 1);
        break;
    case QrPayloadKind::Location:
        data_.latitude = BoxText(v);
        data_.longitude = BoxText(v + 1);
        break;
    case QrPayloadKind::PlainText:
        data_.plainText = BoxText(v);
        break;
    case QrPayloadKind::Sms:
        data_.smsNumber = BoxText(v);
        data_.smsMessage = BoxText(v + 1);
        break;
    case QrPayloadKind::Telephone:
        data_.telephone = BoxText(v);
        break;
    case QrPayloadKind::Url:
        data_.url = BoxText(v);
        break;
    }
    return true;
}

// Builds the code from data_ alone, so edits show up only after ReadValues. If the payload yields
// no SVG or the import fails, code_ stays null and the preview is empty.
void CQN_VeskQRCodeGeneratorDialog::GeneratePreview()
{
    code_.reset();
    shown_.clear();
    (void)preview_.SetObjects(nullptr, 0);
    std::string svg;
    if (BuildQrCodeSvg(data_, svg)) {
        CQN_VeskObjectImporterSvg importer;
        code_ = importer.ImportFromMemory(svg.data(), svg.size(), 0);
    }
    if (code_ != nullptr) {
        (void)code_->Resize(data_.width, data_.height);
        shown_.push_back(code_.get());
        (void)preview_.SetObjects(&shown_, 0);
    }
    // Cleared even when no code was made, so that OK without further edits goes straight to the
    // error message instead of building again.
    changed_ = false;
}

bool CQN_VeskQRCodeGeneratorDialog::SaveControls()
{
    if (changed_) {
        if (!ReadValues())
            return false;
        GeneratePreview();
    }
    // Child 0 is the background square and child 1 the module path, so with fewer than two
    // children there is nothing to weld.
    if (code_ == nullptr || code_->GetChildCount() < 2) {
        (void)ShowErrorBoxFormatted(this, CQN_WideString(u"Error"), CQN_WideString(kTooLong));
        return false;
    }
    // The modules, one piece per square, welded into one shape.
    CQN_VeskObjectUtilsBreakApart breaker;
    breaker.AddObject(code_->GetChild(1), 0);
    std::unique_ptr<CQN_VeskObject> pieces = breaker.BreakApart(0);
    shown_.clear();
    (void)preview_.SetObjects(nullptr, 0);
    // The code has to last until BreakApart is done, since the breaker works on one of its
    // children.
    code_.reset();
    if (pieces == nullptr)
        return false;
    CQN_VeskObjectUtilsBoolOp weld;
    // A result without children is itself the only piece; it is passed alone, with the flag for a
    // union of a single object.
    if (pieces->HasChildren()) {
        for (std::size_t i = 0; i < pieces->GetChildCount(); ++i)
            weld.AddObject(pieces->GetChild(static_cast<int>(i)), 0);
    } else {
        weld.AddObject(pieces.get(), 0);
    }
    CQN_VeskOpResult welded = weld.Union(pieces->HasChildren() ? 0u : unsigned(BoolOpSingle));
    std::unique_ptr<CQN_VeskObject> shape = welded.Release();
    if (shape == nullptr)
        return false;
    // The weld is a new object without the background square, so the size is set again; now the
    // dark modules themselves span the chosen width and height.
    shape->name = CQN_WideString(u"QR");
    (void)shape->Resize(data_.width, data_.height);
    return host_.AddGeneratedObject(std::move(shape));
}

bool CQN_VeskQRCodeGeneratorDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    // Picking a kind swaps the rows at once but leaves the old code on show until Update Preview
    // or OK.
    if (id == KindList && info.code == CommandCode::SelectionChanged) {
        data_.kind = std::clamp(kind_.GetCurSel(nullptr), 0, 8);
        UpdateKindControls();
        changed_ = true;
        return true;
    }
    if (id == UpdateButton) {
        if (ReadValues())
            GeneratePreview();
        return true;
    }
    // Every field edit counts, so that OK makes the code of what was typed.
    if (info.code == CommandCode::TextChanged &&
        ((id >= FirstContactBox && id < FirstContactBox + kContactFields + kValueFields) || id == WidthBox ||
         id == HeightBox)) {
        // One range covers both groups of boxes, because the value ids start right after the
        // contact ids: 2017 + 13 = 2030.
        changed_ = true;
        return true;
    }
    return false;
}

bool CQN_VeskQRCodeGeneratorDialog::OnControlNotify(int code, CQN_Control* sender)
{
    if (code != kNotifyFocusLost || (sender != &width_ && sender != &height_))
        return false;
    auto* box = static_cast<CQN_ControlEditBoxMeasure*>(sender);
    if (double value = 0; box->TryGetDouble(value) && std::isfinite(value))
        box->SetDouble(value, 0, 3, true);
    // The rewrite may round what was typed, such as 1.23456 to 1.235, so OK has to read the box
    // again.
    changed_ = true;
    return true;
}
