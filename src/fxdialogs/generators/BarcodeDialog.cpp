/*
 * Turns typed data into a bar code object and hands it to the host. MakeBarcodeGroup has the
 * symbol written to an SVG file, imports that file and lets MergeBarcodeShapes join bars in pairs;
 * the dialog owns the result in generated_ and shows it through the plain pointer in shown_. The
 * flag changed_ links the boxes to the result: edits set it, a run without an error clears it, and
 * OK makes the code anew only while it is set. The preview must release the object before it is
 * replaced or given away.
 */
#include "fxdialogs/generators/BarcodeDialog.h"

#include "formats/svg/ImporterSvg.h"
#include "fxdialogs/SizeBoxes.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "panels/PanelHost.h"
#include "ui/core/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

// The position in this list is the type number stored in params_.type, so the order must not
// change and a new type needs its matching number.
constexpr const char* kTypes[] = {"Code 39", "Code 128", "EAN", "EAN 128", "UPC", "UPC E"};

} // namespace

// Returns string literals, which the caller must not free. A code without its own case gets the
// general text.
const char16_t* BarcodeErrorText(std::int32_t code)
{
    switch (static_cast<BarcodeError>(code)) {
    case BarcodeError::TooLong: return u"Too LOng";
    case BarcodeError::InvalidData: return u"Invalid data";
    case BarcodeError::InvalidCheckDigit: return u"Invalid check";
    case BarcodeError::InvalidOption: return u"Invalid option";
    case BarcodeError::EncodingProblem: return u"Encoding problem";
    default: return u"Failed to create code";
    }
}

namespace {

/// The box of the base positions of every node of a path, control points
/// included.
void AddPathBox(const CQN_VeskPath& path, CQN_VeskBounds& box, bool& any)
{
    for (std::size_t i = 0; i < path.GetNodeCount(); ++i) {
        const CQN_VeskPathNode& node = *path.GetNode(i);
        // The first node sets all four sides, so whatever the box held before does not count. The
        // caller passes the same flag for a second path, which then widens the box and does not
        // start it again.
        if (!any) {
            box = {node.bx, node.by, node.bx, node.by};
            any = true;
        }
        box.x0 = std::min(box.x0, node.bx);
        box.y0 = std::min(box.y0, node.by);
        box.x1 = std::max(box.x1, node.bx);
        box.y1 = std::max(box.y1, node.by);
    }
}

} // namespace

// Joins shapes that begin at the same left position, two at a time, into one rectangle around
// both, and returns the number of joins. The first shape of a pair survives with the new outline;
// the second is removed from the group.
int MergeBarcodeShapes(CQN_VeskObject& group)
{
    // Shapes still waiting for a partner, by left position. The match is exact: positions that
    // differ in the last digit do not pair.
    std::map<double, CQN_VeskObject*> byLeft;
    // Collected here and removed after the loop, because removing a child during it would shift
    // the indices still to be visited.
    std::vector<CQN_VeskObject*> joined;
    int merges = 0;
    for (std::size_t i = 0; i < group.GetChildCount(); ++i) {
        CQN_VeskObject* shape = group.GetChild(static_cast<int>(i));
        if (shape->GetKind() != ObjectKind::Shape)
            continue;
        double left = 0, top = 0;
        shape->GetPosition(left, top);
        const auto found = byLeft.find(left);
        if (found == byLeft.end()) {
            byLeft.emplace(left, shape);
            continue;
        }
        CQN_VeskObject& first = *found->second;
        // The pair is used up, joined or not, so a third shape at this position waits for a
        // fourth. Four bars at left 10 give two joins, not one.
        byLeft.erase(found);
        CQN_VeskPathList& firstPaths = first.GetPathList();
        CQN_VeskPathList& secondPaths = shape->GetPathList();
        if (firstPaths.GetCount() == 0 || firstPaths.GetPath(0)->GetNodeCount() <= 1 || secondPaths.GetCount() == 0)
            continue; // nothing joined: both bars stay
        // Only the first path of each shape counts. Boxes from (10, 0) to (12, 40) and from (10,
        // 40) to (12, 50) give one bar from (10, 0) to (12, 50).
        CQN_VeskBounds box;
        bool any = false;
        AddPathBox(*firstPaths.GetPath(0), box, any);
        AddPathBox(*secondPaths.GetPath(0), box, any);
        // The box has to be complete before this, since clearing removes the path it was measured
        // from.
        firstPaths.Clear();
        (void)firstPaths.AddRect(box.x0, box.y0, box.x1, box.y1);
        first.ApplyIdentity(0);
        first.UpdateVisualBounds();
        joined.push_back(shape);
        ++merges;
    }
    (void)group.RemoveChildren(joined, true);
    // A group in which nothing was joined is left as it was.
    if (merges > 0)
        group.ApplyIdentity(0);
    return merges;
}

Layout CQN_VeskBarCodeGeneratorDialog::Template()
{
    return Window(
        "Barcode Generator",
        Column({
            Row({Group("Settings",
                       Column({
                           Form({{"Width:", Measure(WidthBox).Chars(10)},
                                 {"Height:", Measure(HeightBox).Chars(10)},
                                 {"Type:", DropDown(TypeList)}}),
                           Label(DataLabel, "Data:"),
                           Edit(DataBox).Chars(28).Name("Data"),
                           Row({Label(SecondLabel, "val 2:").Hidden(), Edit(SecondBox).Chars(20).Name("val 2").Hidden()}),
                           Row({Label(ThirdLabel, "val 3:").Hidden(), Edit(ThirdBox).Chars(20).Name("val 3").Hidden()}),
                           Stretch(),
                       })),
                 Column({Canvas(Preview, "preview").MinSize(280, 160).Name("Barcode preview").Grow(1),
                         Button(UpdateButton, "Update Preview")})
                     .Grow(1)}),
            OkCancel(),
        }));
}

CQN_VeskBarCodeGeneratorDialog::CQN_VeskBarCodeGeneratorDialog(CQN_VeskPanelHost& host) : host_(host) {}

CQN_VeskBarCodeGeneratorDialog::~CQN_VeskBarCodeGeneratorDialog() = default;

bool CQN_VeskBarCodeGeneratorDialog::AttachControls()
{
    Bind(width_, WidthBox);
    Bind(height_, HeightBox);
    Bind(type_, TypeList);
    Bind(data_, DataBox);
    Bind(second_, SecondBox);
    Bind(third_, ThirdBox);
    Bind(secondLabel_, SecondLabel);
    Bind(thirdLabel_, ThirdLabel);
    Bind(preview_, Preview);
    return true;
}

bool CQN_VeskBarCodeGeneratorDialog::LoadControls()
{
    for (const char* type : kTypes)
        type_.AddString(CQN_WideString(type));
    // Keeps the factor between the stored size and the number shown; ReadValues divides by it to
    // get back.
    unitFactor_ = ShowSizeInDocumentUnit(host_.GetDocumentUnits(), width_, height_, params_.width, params_.height);
    // The list must be filled first, or there is no entry to select.
    type_.SetCurSel(params_.type);
    for (CQN_Control* hidden : std::initializer_list<CQN_Control*>{&second_, &third_, &secondLabel_, &thirdLabel_})
        hidden->Show(false);
    return true;
}

// Copies the boxes into params_. False means a size that is not finite or not above 0; a width
// accepted before a bad height stays stored.
bool CQN_VeskBarCodeGeneratorDialog::ReadValues()
{
    for (auto [box, size] : {std::pair{&width_, &params_.width}, std::pair{&height_, &params_.height}}) {
        double value = 0;
        if (!box->TryGetDouble(value))
            continue; // a box without a number keeps the size
        // The check is made on the converted size, the one that is stored. With a factor of 25.4,
        // an entry of 50.8 is stored as 2.
        if (!std::isfinite(value) || value / unitFactor_ <= 0)
            return false;
        *size = value / unitFactor_;
    }
    params_.type = type_.GetCurSel(nullptr);
    const CQN_WideString text = data_.GetFullText();
    params_.text = text;
    // Longer data is cut to its first kMaxDataLength characters and not refused; the box keeps the
    // full text.
    if (text.Length() > kMaxDataLength)
        (void)params_.text.Assign(text.View().substr(0, kMaxDataLength));
    return true;
}

// On failure the group is null and error holds the writer's code. An import that yields nothing
// also gives null, but with error 0, so callers must test both.
std::unique_ptr<CQN_VeskObject> MakeBarcodeGroup(const CQN_ZintBarcodeParams& params, std::int32_t& error)
{
    // Each generation overwrites the run's one symbol file; it stays on disk.
    CQN_ZintBarcodeParams symbol = params;
    symbol.outputPath.SetInTempFolder("bar.svg", true);
    CQN_ZintBarcode barcode;
    if (!barcode.WriteSymbolFile(symbol)) {
        error = barcode.GetLastError();
        return nullptr;
    }
    error = 0;
    CQN_VeskObjectImporterSvg importer;
    std::unique_ptr<CQN_VeskObject> group = importer.Import(symbol.outputPath, 0);
    if (group != nullptr)
        (void)MergeBarcodeShapes(*group);
    return group;
}

void CQN_VeskBarCodeGeneratorDialog::GenerateBarcode()
{
    // The preview is emptied before generated_ is reset, because shown_ points at that object and
    // would be left dangling.
    shown_.clear();
    (void)preview_.SetObjects(nullptr, 0);
    generated_.reset();
    std::int32_t error = 0;
    generated_ = MakeBarcodeGroup(params_, error);
    // Leaves changed_ as it was: if an edit had set it, the next OK tries again. There is no
    // object at this point, as the old one is already gone.
    if (error != 0) {
        (void)ShowErrorBoxFormatted(this, CQN_WideString(u"Error"), CQN_WideString(BarcodeErrorText(error)));
        return;
    }
    if (generated_ != nullptr) {
        shown_.push_back(generated_.get());
        (void)preview_.SetObjects(&shown_, 0);
    }
    changed_ = false;
}

bool CQN_VeskBarCodeGeneratorDialog::SaveControls() { return ApplyBarcode(); }

bool CQN_VeskBarCodeGeneratorDialog::ApplyBarcode()
{
    // Without an edit since the last run, the object from the preview is used as it is.
    if (changed_) {
        if (!ReadValues())
            return false;
        GenerateBarcode();
    }
    if (generated_ == nullptr)
        return false;
    // The host takes the object over next, so the preview must stop pointing at it first.
    // Afterwards generated_ is empty.
    shown_.clear();
    (void)preview_.SetObjects(nullptr, 0);
    return host_.AddObject(std::move(generated_), 0);
}

bool CQN_VeskBarCodeGeneratorDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id == TypeList && info.code == CommandCode::SelectionChanged) {
        params_.type = type_.GetCurSel(nullptr);
        // Only marks the result as out of date; the preview keeps the old code until the update
        // button or OK.
        changed_ = true;
        return true;
    }
    if (id == UpdateButton) {
        // When a size is refused, the old preview stays, and the click still counts as handled.
        if (ReadValues())
            GenerateBarcode();
        return true;
    }
    // Every edit counts, so that OK makes the code of what the boxes say.
    if (info.code == CommandCode::TextChanged && (id == DataBox || id == WidthBox || id == HeightBox)) {
        changed_ = true;
        return true;
    }
    return false;
}

bool CQN_VeskBarCodeGeneratorDialog::OnControlNotify(int code, CQN_Control* sender)
{
    if (code != kNotifyFocusLost || (sender != &width_ && sender != &height_))
        return false;
    auto* box = static_cast<CQN_ControlEditBoxMeasure*>(sender);
    if (double value = 0; box->TryGetDouble(value) && std::isfinite(value)) {
        // On leaving a size box its number is rewritten with three decimals: 2.34567 becomes
        // 2.346. Text that is no finite number is left for ReadValues to judge.
        box->SetDouble(value, 0, 3, true);
        changed_ = true;
    }
    return true;
}
