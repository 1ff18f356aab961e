/*
 * Drives two cutter families whose language, page ends and mark handling vary by model. The first
 * sorts the model number into a group, which selects the texts, the end of a job and whether a jog
 * is sent as a distance or a position. The second speaks HPGL or DMPL and, for an HPGL
 * print-and-cut job written to a file, builds and sends the job twice. Both work on the head
 * position, origin and text buffer of their base driver. In the second, the repetition counter and
 * the model's axis flag must be set before the job is built.
 */
#include "drivers/dialect/DeviceBrondel.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/Progress.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::string_view kDmplInit = ";:H A L0 ECN U ";

// --- Brondel -------------------------------------------------------------------------

constexpr HpglTexts kGroupH = WithHpglMoves({.init = "IN;PA;PU;", .endPage = "PG;"});
constexpr HpglTexts kGroupP = WithHpglMoves({.init = kDmplInit, .endPage = "!PG;"});
constexpr HpglTexts kGroupL{.init = "IN;PA;", .upPrefix = "U", .upSuffix = ";", .downPrefix = "D",
                            .downSuffix = ";", .endPage = "@;"};
// Group R shares the texts of group P; it differs in RelativeMove(), used for its jogs and its
// return home, and in sending no page end after a job.
constexpr HpglTexts kGroupR = kGroupP;
constexpr HpglTexts kGroupD{.init = kDmplInit, .endPage = " U F @ "};
constexpr int kMarkAreaModel[] = {3};

const HpglDialectRow kBrondelRow{.className = "CQN_VeskDeviceBrondel",
                                 .kind = DriverKind::Brondel,
                                 .holder = &CQN_VeskUsb_Brondel,
                                 .texts = kGroupD,
                                 .crossOffset = 1500,
                                 .chunkSize = 64,
                                 .chunkDelay = 10,
                                 .cross = CrossForm::Framed,
                                 .marksOrigin = MarksOrigin::MarkAreaByMachine,
                                 .marksOriginModels = kMarkAreaModel};

/// The camera models, which search the marks with the line scan.
bool SearchesMarks(int model)
{
    return model == 12 || model == 13;
}

// --- Harnel ----------------------------------------------------------------------------

constexpr HpglTexts kHarnelHpgl =
    WithHpglMoves({.init = "IN;SP1;", .endPage = "SP0;!PG;", .jobHome = "U0,0 U F @ ", .jobEnd = "U F @ "});
// Lacks "IN;", which in HPGL returns a plotter to its defaults: the second run in SendCommands()
// asks for this text after its marks have been dealt with.
constexpr HpglTexts kHarnelHpglMarks = [] {
    HpglTexts t = kHarnelHpgl;
    t.init = "SP1;";
    return t;
}();
constexpr HpglTexts kHarnelDmpl{.init = kDmplInit, .endPage = " U F @ ", .jobHome = "U0,0 U F @ ",
                                .jobEnd = "U F @ "};

const HpglDialectRow kHarnelRow{.className = "CQN_VeskDeviceBrondelHarnel",
                                .kind = DriverKind::BrondelHarnel,
                                .holder = &CQN_VeskUsb_BrondelHarnel,
                                .texts = kHarnelDmpl,
                                .crossOffset = 500,
                                .chunkSize = 64,
                                .chunkDelay = 10,
                                .endOfJob = EndOfJobGate::IfInitialised,
                                .endPauses = true,
                                .markPrefix = "TC25,",
                                .markSuffix = ",1,1,1;\n",
                                .cross = CrossForm::Framed,
                                .marksBeforeCut = MarksBeforeCut::ByMachine};

/// The QR number the second repetition of a file cut prints.
constexpr std::uint32_t kQrModulus = 97;

} // namespace

// --- Brondel ---------------------------------------------------------------------------

const HpglDialectRow& CQN_VeskDeviceBrondel::BrondelRow()
{
    return kBrondelRow;
}

CQN_VeskDeviceBrondel::CQN_VeskDeviceBrondel(CQN_VeskCutter& brand, CQN_Clock& c, CQN_TransportFactory& transports)
    : CQN_VeskDeviceLineScan(kBrondelRow, brand, c, transports)
{
}

CQN_VeskDeviceBrondel::Group CQN_VeskDeviceBrondel::GroupOf() const
{
    // No cutter counts as model 0 and so lands in group H, not in the default group.
    switch (cutter ? cutter->GetModelIndex() : 0) {
    case 0: case 8: case 10: case 11: case 12: case 13:
        return Group::H;
    case 2: case 6: case 14:
        return Group::P;
    case 7:
        return Group::L;
    case 9:
        return Group::R;
    default:
        return Group::D;
    }
}

const HpglTexts& CQN_VeskDeviceBrondel::Texts() const
{
    switch (GroupOf()) {
    case Group::H: return kGroupH;
    case Group::P: return kGroupP;
    case Group::L: return kGroupL;
    case Group::R: return kGroupR;
    case Group::D: break;
    }
    return kGroupD;
}

void CQN_VeskDeviceBrondel::RelativeMove(std::int32_t x, std::int32_t y)
{
    // Both distances are taken before MoveTo() is given them in place of a position. From 1000,400
    // to 800,600 they are -200 and 200.
    const std::int32_t dx = x - posX;
    const std::int32_t dy = y - posY;
    SetText(kDmplInit);
    FlushAll();
    // A relative move goes either way: its negative steps are not raised to 0.
    const bool negative = allowNegative;
    allowNegative = true;
    MoveTo(dx, dy);
    allowNegative = negative;
    SetText("!PG;");
    FlushAll();
    // MoveTo() was handed a distance, so the absolute target is stored here; the next relative
    // move is measured from it.
    posX = x;
    posY = y;
}

void CQN_VeskDeviceBrondel::MoveOrRelative(std::int32_t x, std::int32_t y)
{
    if (GroupOf() == Group::R)
        RelativeMove(x, y);
    else
        MoveTo(x, y);
    FlushAll();
}

void CQN_VeskDeviceBrondel::SendEndOfJob(std::int32_t flags)
{
    if (!initialised)
        return;
    panelShiftX = panelShiftY = 0;
    const bool home = flags & kEndJobHome;
    // Home wins when both flags are set, and the panel shift then stays at 0.
    const bool remember = !home && (flags & kEndJobRemember);
    const Group group = GroupOf();
    // Stored ahead of the switch because group R returns from inside it.
    if (remember && group != Group::D)
        panelShiftX = posX, panelShiftY = posY;
    switch (group) {
    // From 1000,500 the way home is a move of -1000,-500. RelativeMove() flushes its own text, so
    // it does not need the flush below.
    case Group::R:
        // The relative machine returns at once: no page end and no pause.
        if (home)
            RelativeMove(0, 0);
        return;
    case Group::H:
        text += home ? "PU0,0;PG;" : "PG;";
        break;
    case Group::P:
        SetText(home ? "U0,0;!PG; " : remember ? "!PG;" : "!PG; ");
        break;
    case Group::L:
        SetText(home ? "U0,0;@; " : remember ? "@;" : "@; ");
        break;
    case Group::D:
        SetText(home ? "U0,0 U F @ " : "U F @ ");
        break;
    }
    FlushAll();
    Sleep(2000);
}

void CQN_VeskDeviceBrondel::ConfigureTransfer()
{
    // Defaults come first, so a model set up earlier leaves nothing behind. Models 3, 10, 11 and
    // 12 enlarge the chunk but keep the delay of 10; only model 7 drops it to 0.
    chunkSize = 64;
    chunkDelay = 10;
    bufferMoves = false;
    switch (cutter ? cutter->GetModelIndex() : 0) {
    case 7:
        chunkSize = 1024, chunkDelay = 0, bufferMoves = true;
        break;
    case 3:
        chunkSize = 1024, bufferMoves = true;
        break;
    case 10: case 11: case 12:
        chunkSize = 512, bufferMoves = true;
        break;
    default:
        break;
    }
}

void CQN_VeskDeviceBrondel::JogLeft(int stepIndex)
{
    // Left and right run along y, with left the rising side; up and down run along x, with up
    // rising. Targets are reckoned from the stored position, which is why RelativeMove() has to
    // leave it absolute.
    MoveOrRelative(posX, posY + GetJogStep(stepIndex));
}
void CQN_VeskDeviceBrondel::JogRight(int stepIndex)
{
    MoveOrRelative(posX, posY - GetJogStep(stepIndex));
}
void CQN_VeskDeviceBrondel::JogUp(int stepIndex)
{
    MoveOrRelative(posX + GetJogStep(stepIndex), posY);
}
void CQN_VeskDeviceBrondel::JogDown(int stepIndex)
{
    MoveOrRelative(posX - GetJogStep(stepIndex), posY);
}

void CQN_VeskDeviceBrondel::MoveHeadTo(std::int32_t x, std::int32_t y)
{
    MoveTo(x, y);
    FlushAll();
}

void CQN_VeskDeviceBrondel::MoveSensorTo(std::int32_t x, std::int32_t y)
{
    MoveOrRelative(x, y);
}

bool CQN_VeskDeviceBrondel::ReadMarksIfNeeded()
{
    // True can also mean there was nothing to read: only model 3 in print-and-cut mode reads its
    // marks at this point.
    if (!printAndCutMode || ModelNumber() != 3)
        return true;
    return ReadModelMarks();
}

bool CQN_VeskDeviceBrondel::CutCalibrationCross()
{
    // The brand's own cross, not the one of the line-scan brands.
    return CQN_VeskDeviceHpglDialect::CutCalibrationCross();
}

void CQN_VeskDeviceBrondel::ComputeMarksOrigin(const double rect[4])
{
    if (!printAndCutMode)
        return;
    const CQN_VeskCutterSettings* model = Model();
    const std::int32_t lx = model ? model->lx : 0;
    const std::int32_t ly = model ? model->ly : 0;
    const int number = ModelNumber();
    if (number == 3) {
        CQN_VeskDeviceHpglDialect::ComputeMarksOrigin(rect);
        return;
    }
    if (!SearchesMarks(number)) {
        originX -= lx;
        originY -= ly;
        return;
    }
    // The camera models: from the far mark of the area through the measured
    // transform, less how far that mark was found from where it was printed.
    // The sensor offset is taken across: x less ly, y less lx.
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    // A non-null marks implies a cutter, so the calls through cutter below need no check of their
    // own. Without marks or context the origin keeps its value and only the sensor offset is taken
    // off.
    if (marks && context) {
        const MarkRect& area = marks->GetMarkArea();
        const auto& printed = marks->ExpectedCorners();
        const auto& found = marks->MeasuredCorners();
        double X = 0, Y = 0;
        if (context->orientation == 1) {
            cutter->TransformMarkPoint((context->matHeight - area.right) * 96,
                                       (context->matWidth - area.bottom) * 96, measured, X, Y);
            // Here the axes swap as well as change sign. With Y = -3000 and a mark printed at 5000
            // but found at 4990, originX is 3000 - 10 = 2990; an ly of 40 then leaves 2950.
            originX = static_cast<std::int32_t>(-Y - (printed[3].y - found[3].y));
            originY = static_cast<std::int32_t>(-X - (printed[3].x - found[3].x));
        } else {
            cutter->TransformMarkPoint((context->matWidth - area.right) * 96, area.top * 96, measured, X, Y);
            originX = static_cast<std::int32_t>(-X - (printed[1].x - found[1].x));
            originY = static_cast<std::int32_t>(-Y - (printed[1].y - found[1].y));
        }
    }
    originX -= ly;
    originY -= lx;
}

// --- Harnel ------------------------------------------------------------------------------

const HpglDialectRow& CQN_VeskDeviceBrondelHarnel::HarnelRow()
{
    return kHarnelRow;
}

CQN_VeskDeviceBrondelHarnel::CQN_VeskDeviceBrondelHarnel(CQN_VeskCutter& brand, CQN_Clock& c,
                                                         CQN_TransportFactory& transports)
    : CQN_VeskDeviceHpglDialect(kHarnelRow, brand, c,
                                std::make_unique<CQN_VeskUsb_Brand>(*kHarnelRow.holder, transports))
{
}

bool CQN_VeskDeviceBrondelHarnel::Hpgl() const
{
    const int model = cutter ? cutter->GetModelIndex() : 0;
    return model >= 1 && model <= 3;
}

const HpglTexts& CQN_VeskDeviceBrondelHarnel::Texts() const
{
    if (!Hpgl())
        return kHarnelDmpl;
    return printAndCutMode ? kHarnelHpglMarks : kHarnelHpgl;
}

void CQN_VeskDeviceBrondelHarnel::EndPage()
{
    CQN_VeskDeviceHpglDialect::EndPage();
    // The job number is cleared after the last segment's page only.
    const bool lastSegment =
        !markSegments || (segmentRow + 1 >= segmentRows && segmentColumn + 1 >= segmentColumns);
    // In a grid of 2 rows and 3 columns only row 1, column 2 passes, both counted from 0. The base
    // has ended the page before this text is added.
    if (printAndCutMode && lastSegment) {
        text += "QR=0;SP0;";
        FlushAll();
    }
}

void CQN_VeskDeviceBrondelHarnel::SendSpeedForce(std::int32_t, std::int32_t cutSpeed, std::int32_t cutForce,
                                                 std::int32_t mask)
{
    const CQN_VeskCutterSettings* model = Model();
    if (!model || !model->use_softsp)
        return;
    if (Hpgl()) {
        // Mask value 2 picks the speed and 4 the force: a mask of 6 with 30 and 80 gives
        // "VS30;!FS80;". DMPL models get neither, though waiting text is still flushed.
        if (mask & 2)
            AppendNumber("VS", cutSpeed, ";");
        if (mask & 4)
            AppendNumber("!FS", cutForce, ";");
    }
    FlushAll();
}

bool CQN_VeskDeviceBrondelHarnel::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    ResetMeasuredMarks();
    if (CQN_VeskCutterSettings* model = Model())
        model->box = model->boy = 0;
    const auto& m = marks.ExpectedCorners();
    const bool turned = context && context->orientation == 1;
    // Corners 0 and 1 are taken apart in x, corners 1 and 3 in y. Orientation 1 trades the two
    // spans, so e then runs along x and d along y.
    const auto e = static_cast<std::int32_t>(turned ? m[1].x - m[0].x : m[3].y - m[1].y);
    const auto d = static_cast<std::int32_t>(turned ? m[3].y - m[1].y : m[1].x - m[0].x);
    // Segment marks stand a pitch apart: the machine reads one segment's
    // span, at the spacing the marks were printed at. Whole steps, allowing
    // for the spacing's round trip through millimetres (3264 steps come back
    // as 3263.99999...). With no pitch worked out no segment marks were laid
    // out, whatever spacing was asked for, and the span stays the one between
    // the corner marks.
    const auto wholeSteps = [](double steps) { return static_cast<std::int32_t>(steps + 1e-6); };
    std::int32_t h = d, g = e;
    // Each span is replaced on its own, and only when that direction has segments and a pitch
    // above 0. A pitch of 254 mm is 10 inches, so 960 goes into UnitsToStepsY().
    if (const double p = marks.GetActualSegmentSpacingY(); marks.GetSegmentsY() && p > 0)
        h = wholeSteps(cutter->UnitsToStepsY(p / 25.4 * 96.0));
    if (const double p = marks.GetActualSegmentSpacingX(); marks.GetSegmentsX() && p > 0)
        g = wholeSteps(cutter->UnitsToStepsX(p / 25.4 * 96.0));
    // Segments are counted from 1, row by row, out of the whole grid.
    const std::int32_t segments = markSegments ? segmentRows * segmentColumns : 1;
    // Row 1, column 0 of a grid of 2 rows and 3 columns gives 1 * 3 + 0 + 1 = 4, sent as segment 4
    // of 6.
    const std::int32_t segment = markSegments ? segmentRow * segmentColumns + segmentColumn + 1 : 1;
    if (ToFile() && segment == 1) {
        std::uint32_t number = marks.GetBarcodeNumber();
        // Integer division drops the remainder, so the second run's number is the multiple of 97
        // at or below the barcode number, plus 2: 1000 becomes 10 * 97 + 2 = 972, sent as
        // "QR=000972;".
        if (repetition > 0)
            number = number / kQrModulus * kQrModulus + 2;
        SetText(fmt::format("QR={:06d};\n", number));
        FlushAll();
    }
    // The request is only sent and no answer is read here, so the true below says nothing about
    // whether marks were found.
    SetText(fmt::format("TC25,{},{},{},{},1;SP1;", h, g, segment, segments));
    FlushAll();
    return true;
}

void CQN_VeskDeviceBrondelHarnel::ConfigureTransfer()
{
    chunkSize = 64;
    chunkDelay = 10;
}

void CQN_VeskDeviceBrondelHarnel::JogLeft(int stepIndex)
{
    MoveHeadTo(posX, posY + GetJogStep(stepIndex));
}
void CQN_VeskDeviceBrondelHarnel::JogRight(int stepIndex)
{
    MoveHeadTo(posX, posY - GetJogStep(stepIndex));
}
void CQN_VeskDeviceBrondelHarnel::JogUp(int stepIndex)
{
    MoveHeadTo(posX + GetJogStep(stepIndex), posY);
}
void CQN_VeskDeviceBrondelHarnel::JogDown(int stepIndex)
{
    MoveHeadTo(posX - GetJogStep(stepIndex), posY);
}

void CQN_VeskDeviceBrondelHarnel::MoveHeadTo(std::int32_t x, std::int32_t y)
{
    MoveTo(x, y);
    FlushAll();
}

void CQN_VeskDeviceBrondelHarnel::MoveSensorTo(std::int32_t x, std::int32_t y)
{
    MoveTo(x, y);
    FlushAll();
}

void CQN_VeskDeviceBrondelHarnel::ComputeMarksOrigin(const double rect[4])
{
    (void)rect;
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    // Outside print-and-cut mode, or without marks or context, the origin is left untouched.
    if (!printAndCutMode || !marks || !context)
        return;
    const MarkRect& area = marks->GetMarkArea();
    double X = 0, Y = 0;
    if (context->orientation == 1) {
        // Only orientation 1 asks for the origin corner: corner 0 starts from the area's left and
        // top, the others from its right and bottom, measured back from the mat's size.
        if (cutter->GetOriginCorner() != 0)
            cutter->TransformMarkPoint((context->matHeight - area.right) * 96,
                                       (context->matWidth - area.bottom) * 96, measured, X, Y);
        else
            cutter->TransformMarkPoint(area.left * 96, area.top * 96, measured, X, Y);
        // The transformed point is negated with its axes swapped: X = 250 and Y = -1200 give an
        // origin of 1200,-250.
        originX = static_cast<std::int32_t>(-Y);
        originY = static_cast<std::int32_t>(-X);
    } else {
        cutter->TransformMarkPoint((context->matWidth - area.right) * 96, area.top * 96, measured, X, Y);
        originX = static_cast<std::int32_t>(-X);
        originY = static_cast<std::int32_t>(-Y);
    }
}

std::int32_t CQN_VeskDeviceBrondelHarnel::GetCutRepeatCount() const
{
    return Hpgl() && printAndCutMode && ToFile() ? 2 : 1;
}

void CQN_VeskDeviceBrondelHarnel::OnJobCommandsStart()
{
    CQN_VeskCutterSettings* model = Model();
    if (!model)
        return;
    // True only in the first of two runs. This reads repetition, so the loop in SendCommands()
    // must set the counter before calling.
    model->axis_flag = GetCutRepeatCount() == 2 && repetition == 0;
}

bool CQN_VeskDeviceBrondelHarnel::SendCommands()
{
    if (rawJob)
        return CQN_VeskDeviceHpglDialect::SendCommands(); // the blocks go once, as they stand
    const std::int32_t count = GetCutRepeatCount();
    bool ok = true;
    // The counter is a member because ReadRegMarks() and OnJobCommandsStart() read it to tell the
    // runs apart. A failed run ends the loop, so the second never follows a failed first.
    for (repetition = 0; repetition < count && ok; ++repetition) {
        OnJobCommandsStart();
        // Each run maps its points onto the machine's axes, orders them and
        // is placed from its own origin corner, so the job is built again
        // once the flag is set; the second run reads the marks again with
        // its own QR number.
        if (count > 1)
            CutJob();
        // The first run skips this block. In the second the marks come before the init text, which
        // in this mode is the form without "IN;".
        if (repetition > 0) {
            if (!ReadMarksIfNeeded()) {
                error = DriverError::MarksNotRead;
                ok = false;
                break;
            }
            (void)GetInitString();
            FlushAll();
        }
        ok = CQN_VeskDeviceHpglDialect::SendCommands();
    }
    // Reached after a failure too, so a later job starts with the counter at 0 and the axis flag
    // off.
    repetition = 0;
    if (CQN_VeskCutterSettings* model = Model())
        model->axis_flag = false;
    return ok;
}
