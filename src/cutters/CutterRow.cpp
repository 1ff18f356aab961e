/*
 * Turns one constant table row into a working cutter brand, so brands differ by data and not by a
 * class each. The constructor copies the row's plain values, while the model objects wait until
 * something calls EnsureModels. From then on modelIndex_ steers the answers: CurrentEntry maps it
 * to an entry of the row's models, and most getters take that entry's own value where it has one
 * and the row's value otherwise. The later methods convert speeds between steps and values, format
 * them, and map points to the device's axes. The row is referred to and never copied, so it must
 * outlive the brand.
 */
#include "cutters/CutterRow.h"

#include "cutters/CutterSettingsRow.h"
#include "cutters/MarkPerspective.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

/// The Black Cat speed scale: millimetres per second by model.
/// Step + 1 below 10, then 5 mm/s per step from 15 at step 10.
int FivePerStepToValue(int step)
{
    // The two halves leave no gap: step 9 gives 10, step 10 gives 15 and step 11 gives 20.
    return step < 10 ? step + 1 : 5 * step - 35;
}

// The inverse of FivePerStepToValue for the values that function yields: 10 gives step 9 and 15
// gives step 10. Values between two steps round down, so 19 also gives step 10.
int FivePerStepToStep(int value)
{
    return value <= 10 ? value - 1 : (value - 10) / 5 + 9;
}

/// The Black Cat speed scale: the Lynx (model 1) in fifties, the others five per step.
int BlackCatStepToValue(int model, int step)
{
    // Steps 1 to 12 give 50 to 600; a step outside that range gives 200 instead of being clamped
    // to the nearer end.
    if (model == 1)
        return step >= 1 && step <= 12 ? 50 * step : 200;
    return FivePerStepToValue(step);
}

int BlackCatValueToStep(int model, int value)
{
    // Values below 50 would divide to step 0, which this scale does not have, so step 1 is the
    // floor.
    if (model == 1)
        return std::max(1, value / 50);
    return FivePerStepToStep(value);
}

/// The company name, as one file name, and the entry's preset file text.
std::string OwnPresetFilesText(const BrandRow& row, const ModelEntry& entry)
{
    // Slashes in the company name would split the path into folders, so a company "A/B" yields
    // "A_B_" followed by the entry's text. Only the company part is cleaned this way. BuildModels
    // uses the same function for the keeper's list of other names and for the others' own names,
    // so the two agree.
    std::string text = row.company;
    for (char& c : text)
        if (c == '/' || c == '\\')
            c = '_';
    return text.append("_").append(PresetFilesText(entry));
}

} // namespace

// Keeps a pointer to the row, so the row has to live as long as the brand. No model object is made
// here; what the table-only getters need, listed_ and modelIndex_, is ready once the constructor
// ends.
CQN_VeskCutterRow::CQN_VeskCutterRow(const BrandRow& row) : row_(&row)
{
    brandId_ = row.id;
    companyName_ = CQN_WideString(row.company);
    shownCompany_ = row.shownCompany != nullptr ? CQN_WideString(row.shownCompany) : companyName_;
    key_ = CQN_WideString(row.key);
    // listed_ translates a position in the visible model list to an index in row.models. With
    // entries 0, 1 and 2 of which entry 1 is unlisted, it holds 0 and 2, so list position 1 means
    // entry 2.
    for (std::size_t i = 0; i < row.models.size(); ++i)
        if (row.models[i].listed)
            listed_.push_back(static_cast<int>(i));
    std::copy(std::begin(row.margins), std::end(row.margins), margins_);
    // A fixed index beats the start index, and SetModelIndex keeps it that way afterwards.
    modelIndex_ = row.fixedIndex.value_or(row.startIndex);
}

// Works in two passes: the first makes an object for every entry, the second adds the listed ones
// to the brand's model list. objects_ therefore runs parallel to row.models, unlisted entries
// included, and Object relies on that when it takes an entry index.
void CQN_VeskCutterRow::BuildModels()
{
    // The model objects neither read the brand as they are made nor as they
    // take their defaults, so building them late gives the same models.
    const BrandRow& row = *row_;
    for (const ModelEntry& entry : row.models) {
        objects_.push_back(CQN_VeskCutterSettingsRow::Make(*this, *entry.row, entry.key));
        objects_.back()->single_cut_job = row.singleCutJob;
        if (entry.presetFiles != nullptr)
            objects_.back()->RenamePresetFiles(CQN_WideString(entry.presetFiles));
        // Where another brand's model keeps the files of the same name, this
        // model's are named after the company too; the keeper hands the others
        // the files as they stood before it changes them.
        const std::span<const BrandRow* const> sharing = SharedPresetFilesBrands(entry);
        // The first brand in the sharing list is the keeper of the common file name. The brands
        // after it take names of their own, and the keeper is told exactly those names. Changing
        // the order of that list changes which brand keeps the plain name.
        if (!sharing.empty() && sharing.front() != &row) {
            objects_.back()->TakeOwnPresetFiles(CQN_WideString(OwnPresetFilesText(row, entry)));
        } else if (!sharing.empty()) {
            std::vector<CQN_WideString> others;
            for (const BrandRow* other : sharing.subspan(1))
                others.emplace_back(OwnPresetFilesText(*other, entry));
            objects_.back()->KeepSharedPresetFiles(std::move(others));
        }
    }
    // Models are added in table order, the order of listed_, so one position serves both listed_
    // and the names. An unlisted model does not go through AddModel; it gets its defaults here
    // only when the entry asks for it.
    for (std::size_t i = 0; i < row.models.size(); ++i) {
        const ModelEntry& entry = row.models[i];
        if (entry.listed)
            AddModel(objects_[i].get());
        else if (entry.resetByBrand)
            objects_[i]->ResetDefaults(kResetAll);
    }
    if (row.noNameList)
        modelNames_.clear();
}

CQN_VeskCutterRow::~CQN_VeskCutterRow() = default;

// Takes an index into row.models, not a list position. EnsureModels comes first because objects_
// is empty until the models are built. An index out of range, such as a negative fallback, gives
// null; the brand keeps ownership of what is returned.
CQN_VeskCutterSettings* CQN_VeskCutterRow::Object(int entry) const
{
    EnsureModels();
    return entry >= 0 && entry < static_cast<int>(objects_.size()) ? objects_[static_cast<std::size_t>(entry)].get()
                                                                    : nullptr;
}

// Resolves modelIndex_ to an index in row.models: through currentMap when the row has one,
// otherwise through listed_. An index outside the table used gives the row's fallback, which may
// itself be no valid entry, so callers check the result. It reads only the tables and does not
// build the models.
int CQN_VeskCutterRow::CurrentEntry() const
{
    const int index = modelIndex_;
    if (!row_->currentMap.empty()) {
        if (index >= 0 && index < static_cast<int>(row_->currentMap.size()))
            return row_->currentMap[static_cast<std::size_t>(index)];
        return row_->fallback;
    }
    if (index >= 0 && index < static_cast<int>(listed_.size()))
        return listed_[static_cast<std::size_t>(index)];
    return row_->fallback;
}

// Must choose between currentMap and listed_ just as CurrentEntry does: false means that
// CurrentEntry answered with the fallback.
bool CQN_VeskCutterRow::IndexInList() const
{
    const std::size_t count = !row_->currentMap.empty() ? row_->currentMap.size() : listed_.size();
    return modelIndex_ >= 0 && static_cast<std::size_t>(modelIndex_) < count;
}

const ModelEntry* CQN_VeskCutterRow::CurrentModelEntry() const
{
    const int entry = CurrentEntry();
    if (entry < 0 || entry >= static_cast<int>(row_->models.size()))
        return nullptr;
    const ModelEntry& model = row_->models[static_cast<std::size_t>(entry)];
    // An entry marked this way does not lend its values when it was reached only as the fallback.
    // The getters then use the row's values, although GetCurrentSettings still returns that
    // entry's object.
    return model.answersAtOwnIndexOnly && !IndexInList() ? nullptr : &model;
}

CQN_VeskCutterSettings* CQN_VeskCutterRow::GetCurrentSettings()
{
    return Object(CurrentEntry());
}

// A model whose row sets marksForBrand answers with its stored mark set directly; otherwise, and
// when there is no current model, the base class decides.
CQN_VeskRegMarksBase* CQN_VeskCutterRow::GetModelRegMarks()
{
    auto* model = dynamic_cast<CQN_VeskCutterSettingsRow*>(GetCurrentSettings());
    if (model != nullptr && model->Row().marksForBrand)
        return model->GetStoredRegMarks();
    return CQN_VeskCutter::GetModelRegMarks();
}

int CQN_VeskCutterRow::GetOriginCorner()
{
    // A value of 0 or more is the corner for the whole brand. -2 makes it follow the current
    // model's axis_flag: 0 when set, 3 when clear or when there is no model. Any other negative
    // value leaves it to the current entry, again with 3 as the default.
    if (row_->originCorner >= 0)
        return row_->originCorner;
    if (row_->originCorner == -2) {
        CQN_VeskCutterSettings* m = GetCurrentSettings();
        return m != nullptr && m->axis_flag ? 0 : 3;
    }
    const ModelEntry* entry = CurrentModelEntry();
    return entry != nullptr ? entry->originCorner.value_or(3) : 3;
}

int CQN_VeskCutterRow::GetMarkSensorKind()
{
    const ModelEntry* entry = CurrentModelEntry();
    return entry != nullptr && entry->markSensorKind ? *entry->markSensorKind : row_->markSensorKind;
}

std::uint32_t CQN_VeskCutterRow::GetBrandId() const
{
    // A model can carry its own brand id, so the answer can change when another model is selected;
    // brandId_ itself stays the row's id.
    const ModelEntry* entry = CurrentModelEntry();
    return entry != nullptr && entry->brandId ? *entry->brandId : brandId_;
}

CQN_WideString CQN_VeskCutterRow::GetCompanyName() const
{
    return shownCompany_;
}

std::unique_ptr<CQN_UsbIdList> CQN_VeskCutterRow::CreateUsbIdList() const
{
    // Null tells the caller that the row has no such list. This table is separate from usbIds,
    // which GetUsbIds reads, so filling one does not affect the other.
    if (row_->usbIdList.empty())
        return nullptr;
    auto list = std::make_unique<CQN_UsbIdList>();
    for (const UsbPair& p : row_->usbIdList)
        AddUsbIdEntry(*list, p.vendor, static_cast<std::int32_t>(p.product));
    return list;
}

bool CQN_VeskCutterRow::GetUsbIds(CQN_UsbIdList& list) const
{
    // With an empty table the base class answers. Otherwise the row's pairs are added to the
    // caller's list and the base is not asked.
    if (row_->usbIds.empty())
        return CQN_VeskCutter::GetUsbIds(list);
    for (const UsbPair& p : row_->usbIds)
        AddUsbIdPair(list, p.vendor, p.product);
    return true;
}

bool CQN_VeskCutterRow::GetBrandOptionB() const
{
    const ModelEntry* entry = CurrentModelEntry();
    return row_->optionB || (entry != nullptr && entry->optionB);
}

void CQN_VeskCutterRow::SetModelIndex(int index)
{
    // A fixed index overrides whatever is passed. Otherwise 0 is replaced by indexZeroMeans, and
    // other values are stored without a range check, because CurrentEntry sends an index outside
    // its table to the fallback.
    modelIndex_ = row_->fixedIndex.value_or(index == 0 ? row_->indexZeroMeans : index);
}

int CQN_VeskCutterRow::GetModelIndex() const
{
    // A brand with a fixed index reports 0, while modelIndex_ keeps the real value for the table
    // lookups. With a fixed index of 3, callers see 0 but CurrentEntry still resolves 3.
    return row_->fixedIndex ? 0 : modelIndex_;
}

// The row's nameLookup decides what counts as a name. A refused name leaves modelIndex_ as it was
// in the branches handled here. Matches store the position directly, without the replacement of 0
// that SetModelIndex makes.
bool CQN_VeskCutterRow::SelectModelByName(const CQN_WideString& name)
{
    if (row_->nameLookup == NameLookup::None)
        return false;
    // This kind of lookup accepts any text and returns to the start index; the fixed index below
    // likewise accepts any text.
    if (row_->nameLookup == NameLookup::StartIndex) {
        modelIndex_ = row_->startIndex;
        return true;
    }
    if (row_->fixedIndex) {
        modelIndex_ = *row_->fixedIndex;
        return true;
    }
    if (row_->nameLookup != NameLookup::Key) {
        const auto names = IndexNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (name.Equals(CQN_WideString(names[i]), true)) {
                modelIndex_ = static_cast<int>(i);
                return true;
            }
        // The entries' shown texts are tried only when the row has no name table. The stored index
        // is the position in listed_, not the entry index.
        for (std::size_t i = 0; names.empty() && i < listed_.size(); ++i) {
            const char* shown = row_->models[static_cast<std::size_t>(listed_[i])].shown;
            if (shown != nullptr && name.Equals(CQN_WideString(shown), true)) {
                modelIndex_ = static_cast<int>(i);
                return true;
            }
        }
        if (row_->nameLookup == NameLookup::Shown)
            return false;
        // The stored lists name the model by its key, which selects as well;
        // a name that is neither keeps the model and is refused.
        if (row_->nameLookup == NameLookup::KeyOrShown) {
            const int index = IndexOfModel(name);
            if (index < 0)
                return false;
            modelIndex_ = index;
            return true;
        }
    }
    return CQN_VeskCutter::SelectModelByName(name);
}

// Names by model index: indexNames when given, else shownNames, and possibly an empty span.
// FillModelNames reads shownNames alone, so a row with only indexNames still lists its entries'
// names there.
std::span<const char* const> CQN_VeskCutterRow::IndexNames() const
{
    return row_->indexNames.empty() ? row_->shownNames : row_->indexNames;
}

int CQN_VeskCutterRow::GetDriverModelIndex()
{
    const ModelEntry* entry = CurrentModelEntry();
    // Falls back to the raw modelIndex_, not to GetModelIndex, so a brand with a fixed index
    // passes on that index and not 0.
    return entry != nullptr && entry->driverModel ? *entry->driverModel : modelIndex_;
}

// The first range row for the current index, or null. The pointer refers into the brand's row and
// is not owned by the caller.
const IndexRanges* CQN_VeskCutterRow::CurrentIndexRanges() const
{
    for (const IndexRanges& r : row_->indexRanges)
        if (r.index == modelIndex_)
            return &r;
    return nullptr;
}

DriverKind CQN_VeskCutterRow::GetDriverKind()
{
    const ModelEntry* entry = CurrentModelEntry();
    return entry != nullptr && entry->driver ? *entry->driver : row_->driver;
}

CQN_WideString CQN_VeskCutterRow::GetModelName()
{
    // modelNames_ is filled while the models are built, so they must exist before a name is read
    // from it.
    EnsureModels();
    if (!row_->modelNameShown)
        return CQN_VeskCutter::GetModelName();
    // Uses the reported index, so a brand with a fixed index takes the name at position 0. An
    // index outside the names gives an empty text.
    const int i = GetModelIndex();
    const auto names = IndexNames();
    if (!names.empty())
        return i >= 0 && i < static_cast<int>(names.size()) ? CQN_WideString(names[static_cast<std::size_t>(i)])
                                                            : CQN_WideString();
    if (i < 0 || i >= static_cast<int>(listed_.size()))
        return {};
    const ModelEntry& entry = row_->models[static_cast<std::size_t>(listed_[static_cast<std::size_t>(i)])];
    return entry.shown != nullptr ? CQN_WideString(entry.shown) : modelNames_[static_cast<std::size_t>(i)];
}

ChoiceTexts CQN_VeskCutterRow::FillModelNames() const
{
    EnsureModels();
    ChoiceTexts texts;
    if (!row_->shownNames.empty()) {
        for (const char* name : row_->shownNames)
            texts.emplace_back(name);
        return texts;
    }
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        const ModelEntry& entry = row_->models[static_cast<std::size_t>(listed_[i])];
        texts.push_back(entry.shown != nullptr ? CQN_WideString(entry.shown) : modelNames_[i]);
    }
    return texts;
}

StepRange CQN_VeskCutterRow::GetSpeedRange()
{
    // Ranges given for the model index replace the row's and the entry's altogether. Without them
    // each end is overridden on its own: a row range of 1 to 30 and an entry with only a high of
    // 20 give 1 to 20. GetForceRange follows the same order.
    if (const IndexRanges* byIndex = CurrentIndexRanges())
        return byIndex->speed;
    const ModelEntry* entry = CurrentModelEntry();
    StepRange r = row_->speed;
    if (entry != nullptr) {
        r.low = entry->speedLow.value_or(r.low);
        r.high = entry->speedHigh.value_or(r.high);
    }
    return r;
}

StepRange CQN_VeskCutterRow::GetForceRange()
{
    if (const IndexRanges* byIndex = CurrentIndexRanges())
        return byIndex->force;
    const ModelEntry* entry = CurrentModelEntry();
    StepRange r = row_->force;
    if (entry != nullptr) {
        r.low = entry->forceLow.value_or(r.low);
        r.high = entry->forceHigh.value_or(r.high);
    }
    return r;
}

// Must stay the counterpart of SpeedValueToStep: a scale changed in one has to change in the
// other. Houston gives 50, 100, 200 for steps 1, 2, 3. Knk at model index 2 counts by ones up to
// 10 and then by fives, so step 10 gives 10 and step 11 gives 15; its other models use fifties.
int CQN_VeskCutterRow::SpeedStepToValue(int step)
{
    switch (row_->speedScale) {
    case SpeedScale::BlackCat: return BlackCatStepToValue(modelIndex_, step);
    case SpeedScale::Times50: return step * 50;
    case SpeedScale::FivePerStep: return FivePerStepToValue(step);
    case SpeedScale::Houston: return step == 1 ? 50 : 100 * (step - 1);
    case SpeedScale::Knk:
        if (modelIndex_ == 2)
            return step <= 9 ? step : 5 * step - 40;
        return step * 50;
    case SpeedScale::Identity: break;
    }
    return step;
}

int CQN_VeskCutterRow::MmPerSecToSpeed(int mmPerSecond)
{
    // Only on the Knk scale is the stored speed a step that needs converting; on the other scales
    // the number passes through unchanged, here and in SpeedToMmPerSec.
    return row_->speedScale == SpeedScale::Knk ? SpeedValueToStep(mmPerSecond) : mmPerSecond;
}

int CQN_VeskCutterRow::SpeedToMmPerSec(int speedValue)
{
    return row_->speedScale == SpeedScale::Knk ? SpeedStepToValue(speedValue) : speedValue;
}

// Integer division rounds values between steps down: on the Times50 scale 120 gives step 2. On the
// Houston scale 50 needs no rounding but 100 gives 2 and 200 gives 3, matching SpeedStepToValue.
int CQN_VeskCutterRow::SpeedValueToStep(int value)
{
    switch (row_->speedScale) {
    case SpeedScale::BlackCat: return BlackCatValueToStep(modelIndex_, value);
    case SpeedScale::Times50: return value / 50;
    case SpeedScale::FivePerStep: return FivePerStepToStep(value);
    case SpeedScale::Houston: return value == 50 ? 1 : value / 100 + 1;
    case SpeedScale::Knk:
        if (modelIndex_ == 2)
            return value <= 9 ? value : value / 5 + 8;
        return value / 50;
    case SpeedScale::Identity: break;
    }
    return value;
}

CQN_WideString CQN_VeskCutterRow::FormatSpeed(int value)
{
    // The Zing models show the bare step.
    const bool ofStep =
        row_->speedFormatOfStep || (row_->speedScale == SpeedScale::Knk && (modelIndex_ == 4 || modelIndex_ == 5));
    if (ofStep && row_->speedScale == SpeedScale::Knk)
        return CQN_WideString::Formatted("%d", value);
    // The value passed in is a step. It is converted to a speed first unless the row formats the
    // step itself; the text scale applies in both cases.
    const int shown = ofStep ? value : SpeedStepToValue(value);
    return CQN_WideString::Formatted(row_->speedFormat, shown * row_->speedTextScale);
}

CQN_WideString CQN_VeskCutterRow::FormatForce(int value)
{
    // Here the converted force counts tenths, so 25 is shown as 2.5; forceFormat and
    // forceTextScale are not used.
    if (row_->forceTenths)
        return CQN_WideString::Formatted("%0.1f", ForceStepToValue(value) / 10.0);
    return CQN_WideString::Formatted(row_->forceFormat, ForceStepToValue(value) * row_->forceTextScale);
}

// Craftwell runs its X axis the other way, so the sign is turned here and again in UnitsToStepsX.
// Both must change together, or a round trip would mirror the point.
double CQN_VeskCutterRow::StepsToUnitsX(double steps)
{
    const double units = CQN_VeskCutter::StepsToUnitsX(steps);
    return row_->axes == AxisMap::Craftwell ? -units : units;
}

double CQN_VeskCutterRow::UnitsToStepsX(double units)
{
    const double steps = CQN_VeskCutter::UnitsToStepsX(units);
    return row_->axes == AxisMap::Craftwell ? -steps : steps;
}

void CQN_VeskCutterRow::TransformMarkPoint(double x, double y, const MarkReadings& readings, double& outX,
                                           double& outY)
{
    const ModelEntry* entry = CurrentModelEntry();
    const MarkTransform transform =
        entry != nullptr && entry->markTransform ? *entry->markTransform : row_->markTransform;
    // Only the mark maps start from device steps; every point of a cut passes here.
    if (transform == MarkTransform::Perspective || transform == MarkTransform::PointSets) {
        const double u = UnitsToStepsX(x);
        const double v = UnitsToStepsY(y);
        // A mapping that reports failure does not end the method: control reaches the base class's
        // transform at the bottom, so the point still gets a result.
        if (transform == MarkTransform::Perspective
                ? MapThroughMarks(readings, u, v, outX, outY)
                : MapThroughPoints(readings.setA, readings.setB, u, v, outX, outY))
            return;
    }
    if (transform == MarkTransform::Vimmer) {
        CQN_VeskCutterSettings* m = GetCurrentSettings();
        const double ux = m != nullptr ? m->uix : 1016.0;
        const double uy = m != nullptr ? m->uiy : 1016.0;
        const MarkAlignment& c = readings.correction;
        // Converts 1/96 inch to device steps and the shift from millimetres to the same steps.
        // With 1016 steps per inch, x = 96 gives 1016, and a shift of 25.4 adds another 1016.
        const double px = x / 96.0 * ux + c.shiftX / 25.4 * ux;
        const double py = y / 96.0 * uy + c.shiftY / 25.4 * uy;
        // The order is shift, then rotate, then scale, and swapping them gives other points. The
        // angle is in degrees and turns from X towards Y: at 90 degrees with scales of 1, (1016,
        // 0) becomes (0, 1016).
        const double t = -c.angle * std::numbers::pi / 180.0;
        outX = c.scaleX * (px * std::cos(t) + py * std::sin(t));
        outY = c.scaleY * (-px * std::sin(t) + py * std::cos(t));
        return;
    }
    CQN_VeskCutter::TransformMarkPoint(x, y, readings, outX, outY);
}

// Changes x and y in place and returns the new x. The axis map decides how the point is mirrored
// or swapped, with one rule for angle 0 and usually another for a rotated job. The media size
// times the steps per inch gives the far edge to mirror against.
double CQN_VeskCutterRow::FlipPoint(double& x, double& y, const CQN_VeskCutRotation& o)
{
    CQN_VeskCutterSettings* m = GetCurrentSettings();
    const double ux = m != nullptr ? m->uix : 1016.0;
    const double uy = m != nullptr ? m->uiy : 1016.0;
    const double w = o.mediaWidth;
    const double h = o.mediaHeight;
    // The swaps write x before they compute y, so both formulas must read these copies.
    const double oldX = x;
    const double oldY = y;
    const ModelEntry* entry = CurrentModelEntry();
    const AxisMap axes = entry != nullptr && entry->axes ? *entry->axes : row_->axes;
    switch (axes) {
    case AxisMap::Graphtec:
        // With width 10, height 20 and 1016 steps per inch both ways, the point (1016, 2032)
        // becomes (2032, 9144) at angle 0 and (19304, 8128) at another angle.
        if (o.angle == 0) {
            x = oldY;
            y = w * ux - oldX;
        } else {
            x = h * ux - oldX;
            y = w * uy - oldY;
        }
        return x;
    case AxisMap::Roland:
        // With origin corner 0 the point is already in device orientation and stays as it is.
        if (GetOriginCorner() == 0)
            return x;
        if (o.angle == 0) {
            x = h * ux - oldY;
            y = w * uy - oldX;
        } else {
            y = w * uy - oldY;
        }
        return x;
    case AxisMap::DorskOrbel:
        if (o.angle == 0) {
            y = h * uy - oldY;
        } else {
            x = oldY;
            y = oldX;
        }
        return x;
    case AxisMap::QuarterTurn:
        if (o.angle == 0) {
            x = h * uy - oldY;
            y = oldX;
        }
        return x;
    case AxisMap::Pazzles:
        if (o.angle == 0) {
            // Mirrors against a fixed 12 inches, whatever the media width. A negative angle
            // matches neither branch and leaves the point unchanged.
            x = 12 * ux - oldX;
        } else if (o.angle > 0) {
            x = oldY;
            y = oldX;
        }
        return x;
    case AxisMap::PazzlesVue:
        if (o.angle == 0) {
            x = h * ux - oldX;
        } else {
            x = oldY;
            y = oldX;
        }
        return x;
    case AxisMap::Siser:
        if (o.angle == 0) {
            x = w * ux - oldX;
            y = h * uy - oldY;
        } else {
            x = w * ux - oldY;
            y = oldX;
        }
        return x;
    case AxisMap::Harnel:
        // Without a model or with axis_flag clear, the break leads to the base class's mapping at
        // the end.
        if (m == nullptr || !m->axis_flag)
            break;
        if (o.angle == 0) {
            x = h * uy - oldY;
            y = oldX;
        } else {
            x = oldY;
            y = oldX;
        }
        return x;
    case AxisMap::Janome:
        if (GetOriginCorner() == 2) {
            if (o.angle == 0) {
                x = w * ux - oldX;
                y = h * uy - oldY;
            } else {
                x = w * ux - oldY;
                y = oldX;
            }
        } else if (o.angle == 0) {
            y = h * uy - oldY;
        } else {
            x = oldY;
            y = oldX;
        }
        return x;
    case AxisMap::KnkForce:
        if (o.angle == 0) {
            x = oldY;
            y = w * uy - oldX;
        } else {
            x = h * ux - oldX;
            y = w * uy - oldY;
        }
        return x;
    case AxisMap::Base:
    case AxisMap::Craftwell: break;
    }
    // Handled after the switch and without the base class: angle 0 leaves the point alone, and a
    // rotated job gets negative coordinates for points inside the media.
    if (axes == AxisMap::Craftwell) {
        if (o.angle != 0) {
            x = oldY - h * uy;
            y = -oldX;
        }
        return x;
    }
    return CQN_VeskCutter::FlipPoint(x, y, o);
}

// The caller owns the brand, but the row is only borrowed, so pass one that outlives it, never a
// temporary.
std::unique_ptr<CQN_VeskCutter> MakeBrand(const BrandRow& row)
{
    return std::make_unique<CQN_VeskCutterRow>(row);
}
