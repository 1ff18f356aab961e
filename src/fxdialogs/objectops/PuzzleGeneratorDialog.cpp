/*
 * Turns sizes, counts and a variance into a jigsaw object, previews it and hands it to the host on
 * OK. LoadControls fills settings_ and the boxes and builds the first puzzle; Update Preview goes
 * through ReadValues and then BuildPreview, which works from settings_ and not from the boxes.
 * puzzle_ owns the object while shown_ lends a raw pointer to the preview, so the preview is
 * emptied before the puzzle is replaced or given away. Lengths are inches in settings_ and are
 * converted by unitFactor_ at the boxes.
 */
#include "fxdialogs/objectops/PuzzleGeneratorDialog.h"

#include "document/Document.h"
#include "model/object/ObjectShape.h"
#include "panels/PanelHost.h"

#include <chrono>
#include <cmath>

namespace {

/// A seed from the wall clock's finest tick, so that every opening, in every
/// run, draws other pieces.
std::uint32_t ClockSeed()
{
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // A seed sequence takes 32-bit words, so the 64-bit tick count goes in as its low and high
    // halves.
    std::seed_seq seeds{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    std::uint32_t seed = 0;
    // The end pointer is one past seed, so exactly one mixed word is written.
    seeds.generate(&seed, &seed + 1);
    return seed;
}

} // namespace

Layout CQN_VeskPuzzleGeneratorDialog::Template()
{
    return Window("Puzzle Generator",
                  Column({
                      Row({Form({{"Width:", Measure(WidthBox).Chars(10)},
                                 {"Height:", Measure(HeightBox).Chars(10)},
                                 {"Corner Radius:", Measure(RadiusBox).Chars(10)},
                                 {"Columns:", Edit(ColumnsBox).Chars(6)},
                                 {"Rows:", Edit(RowsBox).Chars(6)},
                                 {"Variance:", Edit(VarianceBox).Chars(6)}}),
                           Canvas(Preview, "preview").MinSize(240, 240).Name("Puzzle preview").Grow(1)})
                          .Grow(1),
                      Buttons({Button(UpdateButton, "Update Preview"), Button(kIdOk, "OK").Default(),
                               Button(kIdCancel, "Cancel")}),
                  }))
        .Resizable();
}

CQN_VeskPuzzleGeneratorDialog::CQN_VeskPuzzleGeneratorDialog(CQN_VeskPanelHost& host)
    : CQN_VeskPuzzleGeneratorDialog(host, ClockSeed())
{
}

// The clock constructor delegates here, so the two differ in nothing but the seed.
CQN_VeskPuzzleGeneratorDialog::CQN_VeskPuzzleGeneratorDialog(CQN_VeskPanelHost& host, std::uint32_t seed)
    : host_(host), random_(seed)
{
}

CQN_VeskPuzzleGeneratorDialog::~CQN_VeskPuzzleGeneratorDialog() = default;

// The pointer is lent: the next BuildPreview frees the object behind it. Null when the last build
// made no puzzle.
const CQN_VeskObject* CQN_VeskPuzzleGeneratorDialog::Shown() const
{
    return puzzle_.get();
}

bool CQN_VeskPuzzleGeneratorDialog::AttachControls()
{
    Bind(width_, WidthBox);
    Bind(height_, HeightBox);
    Bind(radius_, RadiusBox);
    Bind(columns_, ColumnsBox);
    Bind(rows_, RowsBox);
    Bind(variance_, VarianceBox);
    Bind(preview_, Preview);
    return true;
}

bool CQN_VeskPuzzleGeneratorDialog::LoadControls()
{
    // By default the pieces are about an inch square over the whole mat.
    if (const CQN_VeskDocument* document = host_.GetCurrentDocument()) {
        // The mat is stored in thousandths of an inch: 12000 becomes 12.0.
        double w = std::trunc(document->mat_wu) / 1000.0, h = std::trunc(document->mat_hu) / 1000.0;
        if (document->orientation == MatOrientation::Vertical)
            std::swap(w, h);
        settings_.width = w;
        settings_.height = h;
        // Whole inches give the count, with at least one piece: a width of 11.5 gives 11 columns
        // of about 1.05 inches, a width of 0.8 gives 1.
        settings_.columns = std::max(1, static_cast<int>(std::floor(w)));
        settings_.rows = std::max(1, static_cast<int>(std::floor(h)));
    }
    // Indexed by the document's unit code, with the number of units in one inch. A code outside 0
    // to 2 is shown as inches.
    static constexpr std::pair<MeasureUnit, double> kUnits[] = {
        {MeasureUnit::Inch, 1.0}, {MeasureUnit::Mm, 25.4}, {MeasureUnit::Cm, 2.54}};
    const int code = host_.GetDocumentUnits();
    const auto& [unit, factor] = kUnits[code >= 0 && code <= 2 ? code : 0];
    unitFactor_ = factor;
    for (CQN_ControlEditBoxMeasure* box : {&width_, &height_, &radius_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->SetUnit(unit, false);
        box->precision = 2;
    }
    width_.AddSpinArrows(0.1, 99999, 1);
    height_.AddSpinArrows(0.1, 99999, 1);
    radius_.AddSpinArrows(0.1, 10, 0.5);
    for (CQN_ControlEditBox* box : {&columns_, &rows_}) {
        box->SetInputMode(EditInputMode::UnsignedInteger);
        box->AddSpinArrows(1, 200, 1);
    }
    variance_.SetInputMode(EditInputMode::UnsignedDecimal);
    variance_.AddSpinArrows(0, 100, 0.5);
    variance_.precision = 1;

    width_.SetDouble(settings_.width * unitFactor_, 0, 2, true);
    height_.SetDouble(settings_.height * unitFactor_, 0, 2, true);
    radius_.SetDouble(settings_.cornerRadius * unitFactor_, 0, 2, true);
    columns_.SetInt(settings_.columns, true);
    rows_.SetInt(settings_.rows, true);
    variance_.SetDouble(settings_.variance, 0, 1, true);
    BuildPreview();
    return true;
}

// All or nothing: values are gathered in a copy, and the first one out of range returns false with
// settings_ untouched.
bool CQN_VeskPuzzleGeneratorDialog::ReadValues()
{
    // A box that holds no number keeps its value.
    const auto read = [](const CQN_ControlEditBox& box, double& value) {
        return box.TryGetDouble(value) && std::isfinite(value);
    };
    PuzzleSettings next = settings_;
    double value = 0;
    // The assignment inside the condition converts to inches first and then tests the result: 50.8
    // in a millimetre box gives 2, while 0 is refused.
    if (read(width_, value) && (next.width = value / unitFactor_) <= 0)
        return false;
    if (read(height_, value) && (next.height = value / unitFactor_) <= 0)
        return false;
    // Unlike the width and height, a radius of 0 is accepted and means nothing is refused until
    // the value is negative.
    if (read(radius_, value) && (next.cornerRadius = value / unitFactor_) < 0)
        return false;
    if (int count = 0; columns_.TryGetInt(count) && (next.columns = count) < 1)
        return false;
    if (int count = 0; rows_.TryGetInt(count) && (next.rows = count) < 1)
        return false;
    if (read(variance_, value) && (next.variance = value) < 0)
        return false;
    settings_ = next;
    return true;
}

void CQN_VeskPuzzleGeneratorDialog::BuildPreview()
{
    shown_.clear();
    (void)preview_.SetObjects(nullptr, 0);
    PuzzleGenerator generator(random_);
    puzzle_ = generator.Generate(settings_);
    // When the generator returns nothing the preview stays empty, and SaveControls will try once
    // more.
    if (puzzle_ != nullptr) {
        shown_.push_back(puzzle_.get());
        (void)preview_.SetObjects(&shown_, 0);
    }
}

bool CQN_VeskPuzzleGeneratorDialog::SaveControls()
{
    // The puzzle added is the one shown, with its own piece lines: values
    // typed since the last Update Preview are not read. Only when nothing is
    // shown is a puzzle built, from the settings last read.
    if (puzzle_ == nullptr)
        BuildPreview();
    if (puzzle_ == nullptr)
        return false;
    // The preview lets go of its pointer before ownership passes to the host.
    shown_.clear();
    (void)preview_.SetObjects(nullptr, 0);
    return host_.AddObject(std::move(puzzle_), 0);
}

bool CQN_VeskPuzzleGeneratorDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != UpdateButton)
        return false;
    // A refused value leaves the old puzzle on show; the command still counts as handled.
    if (ReadValues())
        BuildPreview();
    return true;
}

bool CQN_VeskPuzzleGeneratorDialog::OnControlNotify(int code, CQN_Control* sender)
{
    // Width and height show a value left in them again, with 3 decimals and
    // the unit; the preview stays as it is until Update Preview.
    if (code != kNotifyFocusLost || (sender != &width_ && sender != &height_))
        return false;
    // The cast holds because the sender was just matched to width_ or height_, both of this type.
    auto* box = static_cast<CQN_ControlEditBoxMeasure*>(sender);
    if (double value = 0; box->TryGetDouble(value) && std::isfinite(value))
        box->SetDouble(value, 0, 3, true);
    return true;
}
