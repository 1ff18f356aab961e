/*
 * Keeps the parameters and marks of a registration mark set, works out the rectangle the marks
 * stand on, and creates sets by kind. Layout goes through LayoutIfChanged, which compares a text
 * key of the input and parameters with the key of the last run and calls ComputeLayout only if
 * they differ or a change was flagged. ComputeMarkArea discards the old marks, then sets area_ in
 * inches and expected_, the same corners in machine steps. The base class lays out nothing itself,
 * so a derived set has to supply the marks.
 */
#include "regmarks/MarkSetBase.h"

#include "foundation/prefs/PrefsManager.h"
#include "foundation/xml/XmlWriter.h"
#include "model/object/ObjectShape.h"

#include <fmt/format.h>

#include <array>

namespace {

struct LayoutWord
{
    int code;
    const char* word;
};
// The codes have gaps (9, 10 and 12 carry no word), so both lookups search by content and the
// position in the table means nothing.
constexpr LayoutWord kLayoutWords[] = {
    {0, "2"},    {1, "3t"},  {2, "3b"},  {3, "4"},     {4, "1tl"},   {5, "1tr"},   {6, "1bl"},
    {7, "1br"},  {8, "paper"}, {11, "3ta"}, {13, "3tbr"}, {14, "3bbr"}, {15, "4c"},
};

// Indexed by the value of MarkSetKind, so the order must follow that enumeration. The assertion
// below catches a missing or surplus name but not two that are swapped.
constexpr const char* kMarkSetNames[] = {
    "CQN_VeskRegMarks",
    "CQN_VeskRegMarks_AutoScan",
    "CQN_VeskRegMarksYstrom",
    "CQN_VeskRegMarksGazelle",
    "CQN_VeskRegMarksRoland",
    "CQN_VeskRegMarks_Graphtec",
    "CQN_VeskRegMarks_Pemmick",
    "CQN_VeskRegMarksKnkForce",
    "CQN_VeskRegMarksSilhouette",
    "CQN_VeskRegMarksSkyCut",
    "CQN_VeskRegMarksSkyCutCircle",
    "CQN_VeskRegMarksSkyCutA3",
    "CQN_VeskRegMarksSkyCutA3Circle",
    "CQN_VeskRegMarksVevorCircle",
    "CQN_VeskRegMarks_AutoScanBrondelHarnel",
    "CQN_VeskRegMarks_AutoScanCircleKaspel",
    "CQN_VeskRegMarks_AutoScanDorsk",
    "CQN_VeskRegMarks_AutoScanDorsk2",
    "CQN_VeskRegMarks_AutoScanDorskOrbel",
    "CQN_VeskRegMarks_AutoScanKaspel",
    "CQN_VeskRegMarks_AutoScanKaspelSheet",
    "CQN_VeskRegMarks_AutoScanKnkForce",
    "CQN_VeskRegMarks_AutoScanMimaki",
    "CQN_VeskRegMarks_AutoScanMutoh",
    "CQN_VeskRegMarks_AutoScanPazzles",
    "CQN_VeskRegMarks_AutoScanSumma",
    "CQN_VeskRegMarks_AutoScanSummaOposXY",
    "CQN_VeskRegMarks_AutoScanTresswick3",
    "CQN_VeskRegMarks_AutoScanVevorSmart",
    "CQN_VeskRegMarks_AutoScanVimmer",
    "CQN_VeskRegMarks_AutoScanVimmer4",
    "CQN_VeskRegMarks_AutoScanVimmerorbel",
    "CQN_VeskRegMarks_AutoScanVossel3",
};
static_assert(std::size(kMarkSetNames) == static_cast<std::size_t>(MarkSetKind::Count));

using MakerTable = std::array<CQN_VeskRegMarksFactory::Maker, static_cast<std::size_t>(MarkSetKind::Count)>;
// A function-local static is built on first use, so a Register call made while another source file
// initialises its globals still finds the table, with its empty slots null.
MakerTable& Makers()
{
    static MakerTable table{};
    return table;
}

const char* OffsetWordForList(int type)
{
    switch (type) {
    case 0: return "o";
    case 1: return "p";
    case 2: return "g";
    default: return "";
    }
}

/// Mat dimension in inches: whole thousandths plus the remainder.
double MatInches(std::int32_t thousandths)
{
    // For example, 12345 gives 12 + 0.345 = 12.345 inches.
    return thousandths / 1000 + (thousandths % 1000) / 1000.0;
}

} // namespace

// A code without a word, such as 9, gives an empty string rather than null.
const char* MarkLayoutWord(int code)
{
    for (const auto& w : kLayoutWords)
        if (w.code == code)
            return w.word;
    return "";
}

// The whole word must match, case included: "3t" gives 1 and is not mistaken for "3ta", which is
// 11. An unknown word gives no value, because 0 is itself a valid code.
std::optional<int> MarkLayoutFromWord(std::string_view word)
{
    for (const auto& w : kLayoutWords)
        if (word == w.word)
            return w.code;
    return std::nullopt;
}

// Without an alignment the readings stay as they were. If only the point fit fails, the correction
// is still stored and the result is true, but both point sets are cleared so that no stale or
// half-written points remain beside it.
bool StoreMarkReading(const CQN_VeskRegMarksBase& marks, MarkReadings& readings)
{
    const std::optional<MarkAlignment> alignment = marks.ComputeAlignment();
    if (!alignment)
        return false;
    readings.correction = *alignment;
    if (!marks.FitPoints(readings.setA, readings.setB))
        readings.setA = readings.setB = {};
    return true;
}

void ResetMarkAlignment(MarkReadings& readings)
{
    readings = MarkReadings{};
}

const char* MarkSetClassName(MarkSetKind kind)
{
    // A negative value becomes a huge unsigned one, so the single comparison covers both ends of
    // the range.
    const auto i = static_cast<std::size_t>(kind);
    return i < std::size(kMarkSetNames) ? kMarkSetNames[i] : "";
}

// The last registration for a kind wins, and a kind outside the table is ignored. Registering a
// null maker makes the kind count as unregistered again.
void CQN_VeskRegMarksFactory::Register(MarkSetKind kind, Maker maker)
{
    const auto i = static_cast<std::size_t>(kind);
    if (i < Makers().size())
        Makers()[i] = maker;
}

bool CQN_VeskRegMarksFactory::IsRegistered(MarkSetKind kind)
{
    const auto i = static_cast<std::size_t>(kind);
    return i < Makers().size() && Makers()[i] != nullptr;
}

// An unregistered kind yields a plain base set, not null. Such a set accepts parameters, but its
// ComputeLayout returns false.
std::unique_ptr<CQN_VeskRegMarksBase> CQN_VeskRegMarksFactory::Create(MarkSetKind kind)
{
    if (IsRegistered(kind))
        return Makers()[static_cast<std::size_t>(kind)]();
    return std::make_unique<CQN_VeskRegMarksBase>();
}

// --- the set -----------------------------------------------------------------

CQN_VeskRegMarksBase::CQN_VeskRegMarksBase()
{
    // While the base part is being constructed an override in a derived class cannot be reached,
    // so a derived set that wants its own defaults has to apply them in its own constructor.
    CQN_VeskRegMarksBase::SetDefaults();
}

CQN_VeskRegMarksBase::~CQN_VeskRegMarksBase() = default;

// Margin, size, thickness and spacings come from the default members, the rest from fixed values.
// The layout code, the bar code settings and any marks already laid out are left alone.
void CQN_VeskRegMarksBase::SetDefaults()
{
    shown_ = false;
    sensitivity_ = 19;
    edge_ = {0.625, 0.625, 0.625, 0.625};
    segSec_ = segmentsX_ = segmentsY_ = false;
    margin_ = defaultMargin_;
    size_ = defaultSize_;
    thickness_ = defaultThickness_;
    familyFlag_ = false;
    familyValueA_ = 1;
    familyValueB_ = 1;
    spacingX_ = defaultSpacingX_;
    spacingY_ = defaultSpacingY_;
    offsetType_ = 0;
}

bool CQN_VeskRegMarksBase::ComputeLayout(const MarkLayoutInput&)
{
    return false;
}

namespace {

// Flattens the input into text so that two inputs can be compared as strings. Optional parts are
// written only when present, which makes adding or removing one a change as well.
std::string InputKey(const MarkLayoutInput& in)
{
    std::string key;
    // Plain {} prints the shortest text that reads back as the same double, so even the smallest
    // move of a rectangle alters the key.
    const auto rect = [&](const MarkRect& r) { key += fmt::format("{};{};{};{};", r.left, r.top, r.right, r.bottom); };
    if (in.designBounds)
        rect(*in.designBounds);
    key += fmt::format("|{};{};{};{};{};{};{};{}|", in.matX, in.matY, in.orientation, in.pageMode, in.stepsPerInchX,
                       in.stepsPerInchY, in.originCorner, in.scanDirection);
    if (in.paper)
        key += fmt::format("{};{};{};{};{};{}|", in.paper->width, in.paper->height, in.paper->marginLeft,
                           in.paper->marginTop, in.paper->marginRight, in.paper->marginBottom);
    rect(in.relativeMargins);
    rect(in.absoluteArea);
    for (const MarkPoint& p : in.absoluteCorners)
        key += fmt::format("{};{};", p.x, p.y);
    if (in.pageSegments)
        key += fmt::format("|{};{};{};{}", in.pageSegments->segmentsX, in.pageSegments->spacingX,
                           in.pageSegments->segmentsY, in.pageSegments->spacingY);
    if (in.cutter)
        key += fmt::format("|{};{}", in.cutter->brandId, in.cutter->modelIndex);
    key += in.scannedSheet ? "|s" : "|-";
    return key;
}

} // namespace

// A parameter that influences the layout has to appear in this key, or a change to it goes
// unnoticed until something else differs.
std::string CQN_VeskRegMarksBase::LayoutKey(const MarkLayoutInput& input) const
{
    // The parameters as the set stores them, and those it keeps elsewhere.
    return InputKey(input) + FormatXmlAttributes() +
           fmt::format("|{};{};{};{};{};{};{};{};{}", layout_, shown_, edge_[0], edge_[1], edge_[2], edge_[3],
                       barcodeText_.ToUtf8String(), barcodeKind_, rebuild_);
}

bool CQN_VeskRegMarksBase::HasChanged(const MarkLayoutInput& input) const
{
    // An empty key means no layout has run yet. The cheap tests come first, so the key is built
    // only when they leave the question open.
    return changed_ || layoutKey_.empty() || LayoutKey(input) != layoutKey_;
}

// Returns the stored result when nothing changed. That holds for failures too: a layout that
// failed is not tried again until the input or a parameter differs.
bool CQN_VeskRegMarksBase::LayoutIfChanged(const MarkLayoutInput& input)
{
    if (!HasChanged(input))
        return layoutResult_;
    layoutResult_ = ComputeLayout(input);
    changed_ = false;
    // Taken after the layout: a job number the layout chose is part of it.
    layoutKey_ = LayoutKey(input);
    return layoutResult_;
}

bool CQN_VeskRegMarksBase::SetMargin(double inches)
{
    // Written as a negated range test so that NaN, for which each comparison is false, is refused
    // too. Both limits are allowed. A refused value leaves the old one in place, and an accepted
    // one needs no change flag because the layout key contains it.
    if (!(inches >= marginRange_.min && inches <= marginRange_.max))
        return false;
    margin_ = inches;
    return true;
}

bool CQN_VeskRegMarksBase::SetSize(double mm)
{
    // Tested as in SetMargin, but in millimetres.
    if (!(mm >= sizeRange_.min && mm <= sizeRange_.max))
        return false;
    size_ = mm;
    return true;
}

bool CQN_VeskRegMarksBase::SetThickness(double mm)
{
    if (!(mm >= thicknessRange_.min && mm <= thicknessRange_.max))
        return false;
    thickness_ = mm;
    return true;
}

bool CQN_VeskRegMarksBase::SetSegmentSpacingX(double mm)
{
    // There is no upper limit here; zero is accepted, while negative values and NaN are refused.
    if (!(mm >= 0))
        return false;
    spacingX_ = mm;
    return true;
}

bool CQN_VeskRegMarksBase::SetSegmentSpacingY(double mm)
{
    if (!(mm >= 0))
        return false;
    spacingY_ = mm;
    return true;
}

bool CQN_VeskRegMarksBase::SetBarcodeText(const CQN_WideString& text)
{
    // Only a text that differs requests a rebuild; setting an equal one leaves rebuild_ as it was.
    // The result is true in both cases.
    if (!barcodeText_.Equals(text, true)) {
        barcodeText_ = text;
        rebuild_ = true;
    }
    return true;
}

bool CQN_VeskRegMarksBase::SetEdge(int index, double inches)
{
    // The limits come from GetEdgeMarginRange and not from marginRange_, which governs the common
    // margin.
    const Range range = GetEdgeMarginRange();
    if (!(inches >= range.min && inches <= range.max))
        return false;
    edge_[static_cast<std::size_t>(index)] = inches;
    return true;
}

void CQN_VeskRegMarksBase::SetSensitivity(int value)
{
    // A value outside -24 to 24 is dropped without notice: after 25 the earlier setting still
    // stands.
    if (value >= -24 && value <= 24)
        sensitivity_ = value;
}

// Touching a side still counts as fitting, and a corner without a mark is passed over, so a set
// with no corner marks fits in any rectangle.
bool CQN_VeskRegMarksBase::FitsInRect(const MarkRect& rect) const
{
    // Each corner mark is tested only against the two sides it faces.
    struct Box { double left, top, right, bottom; };
    const auto box = [](CQN_VeskObjectShape& m) {
        double x = 0, y = 0, w = 0, h = 0;
        m.GetPosition(x, y);
        m.GetSize(w, h);
        return Box{x, y, x + w, y + h};
    };
    if (const auto& m = corners_[0]) {
        const Box b = box(*m);
        if (b.left < rect.left || b.top < rect.top)
            return false;
    }
    if (const auto& m = corners_[1]) {
        const Box b = box(*m);
        if (b.right > rect.right || b.top < rect.top)
            return false;
    }
    if (const auto& m = corners_[2]) {
        const Box b = box(*m);
        if (b.left < rect.left || b.bottom > rect.bottom)
            return false;
    }
    if (const auto& m = corners_[3]) {
        const Box b = box(*m);
        if (b.right > rect.right || b.bottom > rect.bottom)
            return false;
    }
    return true;
}

// Indexes run top left, top right, bottom left, bottom right. The set keeps ownership, and the
// pointer dies with the next ClearMarks, which ComputeMarkArea also calls. Null means a bad index
// or no mark at that corner.
CQN_VeskObjectShape* CQN_VeskRegMarksBase::GetCornerMark(int index) const
{
    return index >= 0 && index < 4 ? corners_[static_cast<std::size_t>(index)].get() : nullptr;
}

CQN_VeskObject* CQN_VeskRegMarksBase::GetExtraMark(int index) const
{
    return index >= 0 && index < 8 ? extras_[static_cast<std::size_t>(index)].get() : nullptr;
}

const std::vector<std::unique_ptr<CQN_VeskObject>>& CQN_VeskRegMarksBase::GetSegmentMarks(int list) const
{
    // Unlike the corner and extra getters, a bad index throws std::out_of_range here; a negative
    // one does too, since the cast makes it huge.
    return segmentMarks_.at(static_cast<std::size_t>(list));
}

const std::vector<MarkPoint>& CQN_VeskRegMarksBase::GetSegmentPoints(int edge) const
{
    return segmentPoints_.at(static_cast<std::size_t>(edge));
}

// Gives borrowed pointers in the order corners, extras, segment marks. The bar code extras are
// included even while the bar code is switched off.
std::vector<CQN_VeskObject*> CQN_VeskRegMarksBase::AllMarkObjects() const
{
    std::vector<CQN_VeskObject*> all;
    for (const auto& c : corners_)
        if (c)
            all.push_back(c.get());
    for (const auto& e : extras_)
        if (e)
            all.push_back(e.get());
    for (const auto& list : segmentMarks_)
        for (const auto& m : list)
            all.push_back(m.get());
    return all;
}

// Bit 0 of flags spares extras 0, 1, 4 and 5; corners, segment marks and their points, and the
// other extras go regardless. The computed area is not reset.
void CQN_VeskRegMarksBase::ClearMarks(int flags)
{
    for (auto& c : corners_)
        c.reset();
    const bool keep = (flags & 1) != 0;
    for (std::size_t i = 0; i < extras_.size(); ++i) {
        const bool keptKind = i == 0 || i == 1 || i == 4 || i == 5;
        if (!keptKind || !keep)
            extras_[i].reset();
    }
    for (auto& list : segmentMarks_)
        list.clear();
    for (auto& points : segmentPoints_)
        points.clear();
}

bool CQN_VeskRegMarksBase::ComputeMarkArea(const MarkLayoutInput& in)
{
    return ComputeMarkArea(in, AreaOptions{});
}

// On a false result the old marks are already gone and lastInput_ is replaced, but area_ and
// expected_ still hold their previous values.
bool CQN_VeskRegMarksBase::ComputeMarkArea(const MarkLayoutInput& in, const AreaOptions& options)
{
    ClearMarks(0);
    lastInput_ = in;
    MarkRect area;
    if (in.pageMode == 'a') {
        // Absolute mode takes the rectangle as given: neither the margins nor the outward extra
        // apply to it.
        area = in.absoluteArea;
    } else {
        const double normal = options.normalMargin.value_or(margin_);
        MarkRect m{normal, normal, normal, normal};
        if (in.pageMode == 'r')
            m = in.relativeMargins;
        // Moves each margin one side round, for a quarter turn: left 1, top 2, right 3, bottom 4
        // become left 2, top 3, right 4, bottom 1.
        if (options.turnMargins)
            m = {m.top, m.right, m.bottom, m.left};
        // Margins push outward around objects but inward from paper and mat. With bounds 2, 2, 6,
        // 5 and margins of 0.625 the area around objects is 1.375, 1.375, 6.625, 5.625.
        switch (static_cast<MarkOffsetType>(offsetType_)) {
        case MarkOffsetType::AroundObjects:
            if (!in.designBounds)
                return false;
            area = {in.designBounds->left - m.left, in.designBounds->top - m.top, in.designBounds->right + m.right,
                    in.designBounds->bottom + m.bottom};
            break;
        case MarkOffsetType::PrintableArea: {
            if (!in.paper)
                return false;
            const MarkPaper& p = *in.paper;
            if (options.wholeSheet) {
                const double matHeight = MatInches(in.matY);
                // When turned, the sheet's height runs along x and its width ends at the mat's
                // lower edge: a sheet of 8.5 by 11 on a mat 12 high covers 0, 3.5 to 11, 12.
                area = in.orientation == 1 ? MarkRect{0, 0, p.width, p.height}
                                           : MarkRect{0, matHeight - p.width, p.height, matHeight};
            } else if (in.orientation == 1) {
                area = {p.marginLeft, p.marginTop, p.width - p.marginRight, p.height - p.marginBottom};
            } else {
                // The paper turned a quarter onto the mat along its bottom
                // edge, as the print command lays it: paper x runs up mat y.
                const double matHeight = MatInches(in.matY);
                area = {p.marginTop, matHeight - p.width + p.marginLeft, p.height - p.marginBottom,
                        matHeight - p.marginRight};
            }
            area = {area.left + m.left, area.top + m.top, area.right - m.right, area.bottom - m.bottom};
            break;
        }
        case MarkOffsetType::InsideMat: {
            double first = MatInches(in.matX);
            double second = MatInches(in.matY);
            // Orientation 1 exchanges the mat's sides: 12 by 24 with margins of 0.5 gives 0.5,
            // 0.5, 23.5, 11.5.
            if (in.orientation == 1)
                std::swap(first, second);
            area = {m.left, m.top, first - m.right, second - m.bottom};
            break;
        }
        default:
            // No place of its own: an empty rectangle at the origin, grown
            // outward by the margins as around objects.
            area = {-m.left, -m.top, m.right, m.bottom};
            break;
        }
        // Applied last and outward on all four sides, even where the margins went inward.
        area = {area.left - options.outwardExtra, area.top - options.outwardExtra, area.right + options.outwardExtra,
                area.bottom + options.outwardExtra};
    }
    area_ = area;
    // Leaves the expected corner positions of an earlier run untouched while area_ is already the
    // new one.
    if (options.keepExpected)
        return true;
    const auto steps = [&](double xIn, double yIn) {
        return MarkPoint{in.stepsPerInchX * xIn, in.stepsPerInchY * yIn};
    };
    // The same corner order as corners_. At 1000 steps per inch a left edge at 1.375 becomes 1375.
    expected_ = {steps(area.left, area.top), steps(area.right, area.top), steps(area.left, area.bottom),
                 steps(area.right, area.bottom)};
    return true;
}

// Also part of LayoutKey, so whatever is written here takes part in the test for a changed layout.
std::string CQN_VeskRegMarksBase::FormatXmlAttributes() const
{
    return fmt::format("ty=\"{}\" mg=\"{:g}\" sz=\"{:g}\" th=\"{:g}\" usx=\"{}\" sx=\"{:g}\" usy=\"{}\" sy=\"{:g}\" "
                       "scc=\"{}\" sen=\"{}\" ubc=\"{}\" bc=\"{}",
                       OffsetWordForList(offsetType_), margin_, size_, thickness_, segmentsX_, spacingX_, segmentsY_,
                       spacingY_, segSec_, sensitivity_, barcodeEnabled_, barcodeNumber_);
}

void CQN_VeskRegMarksBase::WriteXmlAttributes(CQN_XmlWriter& writer) const
{
    writer.PutString(FormatXmlAttributes());
}

// The key suffixes must stay the same as in LoadPrefs. Sensitivity may be negative and is stored
// through an unsigned cast: -5 is written as 4294967291, and the cast back on loading restores -5.
void CQN_VeskRegMarksBase::SavePrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs) const
{
    const std::string p = prefix.ToUtf8();
    (void)prefs.WriteDouble(p + "_offset", margin_);
    (void)prefs.WriteDouble(p + "_size", size_);
    (void)prefs.WriteDouble(p + "_thick", thickness_);
    (void)prefs.WriteBool(p + "_seg_marks", segmentsX_);
    (void)prefs.WriteDouble(p + "_segx", spacingX_);
    (void)prefs.WriteDouble(p + "_segy", spacingY_);
    (void)prefs.WriteDword(p + "_sens", static_cast<std::uint32_t>(sensitivity_));
    (void)prefs.WriteDword(p + "_offset_type", static_cast<std::uint32_t>(offsetType_));
}

void CQN_VeskRegMarksBase::LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs)
{
    const std::string p = prefix.ToUtf8();
    (void)prefs.ReadDouble(p + "_offset", margin_);
    (void)prefs.ReadDouble(p + "_size", size_);
    (void)prefs.ReadDouble(p + "_thick", thickness_);
    (void)prefs.ReadBool(p + "_seg_marks", segmentsX_);
    (void)prefs.ReadDouble(p + "_segx", spacingX_);
    (void)prefs.ReadDouble(p + "_segy", spacingY_);
    // Read through a temporary because the field is signed; the field is assigned only when the
    // read succeeds, so a failed read keeps the current sensitivity. The offset type below works
    // the same way.
    std::uint32_t value = static_cast<std::uint32_t>(sensitivity_);
    if (prefs.ReadDword(p + "_sens", value))
        sensitivity_ = static_cast<int>(value);
    value = static_cast<std::uint32_t>(offsetType_);
    if (prefs.ReadDword(p + "_offset_type", value))
        offsetType_ = static_cast<int>(value);
}
