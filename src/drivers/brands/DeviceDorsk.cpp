/*
 * Turns cutting jobs into semicolon-terminated HPGL text for two related machine families,
 * building on a generic HPGL driver that supplies buffering, moves and panel handling. The mark
 * reading appends its escape commands to the shared text buffer, the job's initialisation flushes
 * them ahead of the cut, and the finishing step moves the head, closes the page and flushes the
 * rest. One flag set by the mark reading, segmentedFile, decides whether the panel methods write
 * segment headers and trailers or leave the work to the base class. The second class reuses this
 * flow but opens with its own escape and sends no closing bracket.
 */
#include "drivers/brands/DeviceDorsk.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "foundation/files/AppFolders.h"
#include "foundation/files/FilePath.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Brand.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr std::string_view kEsc = "\x1b";
/// The models whose output is bracketed by escape ".H1:" and ".H0:".
constexpr int kBracketedModels[] = {14, 15, 19, 20, 26, 27};
/// The models with a FlexCut pen.
constexpr int kFlexCutModels[] = {14, 15, 20, 26, 27};
/// The model that selects its pens by number and sends no tool text with
/// the cut action.
constexpr int kPenModel = 27;
/// The model that ends its pages without "PG;" when the two end-of-page
/// settings are 1 and 0.
constexpr int kEndOfPageModel = 17;
/// The catalogue does not name the two end-of-page settings; both count as 0.
constexpr int kEndOfPageSettingA = 0;
constexpr int kEndOfPageSettingB = 0;
/// The largest reply to the limits query.
constexpr std::uint32_t kLimitsReply = 64;
/// Segments of one segmented file at most: the machine numbers them in the
/// file's header, and a mark set laid out over a long roll stays far below.
constexpr std::size_t kMaxSegments = 9999;

bool In(std::span<const int> list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// GetInitString, EndPage and TestConnection share this test, so a model that drops "PG;" at the
// end of its pages also drops the "AB;" of its initialisation.
bool PageEndDropped(int model)
{
    return model == kEndOfPageModel && kEndOfPageSettingA == 1 && kEndOfPageSettingB == 0;
}

} // namespace

// The delegation lets both families share one setup: the protected constructor takes a ready
// connection holder, and the Orbel class passes its own brand's holder through it.
CQN_VeskDeviceDorsk::CQN_VeskDeviceDorsk(CQN_VeskCutter& brand, CQN_Clock& c, CQN_TransportFactory& transports)
    : CQN_VeskDeviceDorsk(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_Dorsk, transports))
{
}

CQN_VeskDeviceDorsk::CQN_VeskDeviceDorsk(CQN_VeskCutter& brand, CQN_Clock& c, std::unique_ptr<CQN_VeskUsb_Base> holder)
    : CQN_VeskDeviceHpglGeneric(brand, c, std::move(holder))
{
    // A starting value that ConfigureTransfer replaces once it looks at the open transport.
    chunkSize = 32;
    bufferMoves = true;
}

// Without a cutter the result is 0, which is in none of the model lists, so such a driver sends no
// brackets and selects no numbered or FlexCut pen.
int CQN_VeskDeviceDorsk::DorskModel() const
{
    return cutter ? cutter->GetDriverModelIndex() : 0;
}

// Opens the bracket that Suffix closes, so a path that sends one has to send the other. Model 20
// gets the escape and ".H1:", model 17 gets an empty string.
std::string CQN_VeskDeviceDorsk::Prefix() const
{
    return In(kBracketedModels, DorskModel()) ? std::string(kEsc) + ".H1:" : std::string();
}

std::string CQN_VeskDeviceDorsk::Suffix() const
{
    return In(kBracketedModels, DorskModel()) ? std::string(kEsc) + ".H0:" : std::string();
}

// The quality text goes before the offset text. A missing record or model gives an empty string,
// so callers can append the result without a check.
std::string CQN_VeskDeviceDorsk::ToolTexts(const CQN_VeskCutterSettingsToolData* tool) const
{
    const CQN_VeskCutterSettings* model = Model();
    if (!tool || !model)
        return {};
    return model->GetQualityCommand(*tool) + model->GetBladeOffsetCommand(*tool);
}

std::string CQN_VeskDeviceDorsk::OffsetText(const CQN_VeskCutterSettingsToolData* tool) const
{
    const CQN_VeskCutterSettings* model = Model();
    return tool && model ? model->GetBladeOffsetCommand(*tool) : std::string();
}

std::string CQN_VeskDeviceDorsk::TestPattern(int passes)
{
    // The count can come straight from a tool record, so 0 or a negative number still gives one
    // pass and a huge one stops at 100.
    passes = std::clamp(passes, 1, 100);
    std::string pattern;
    // The cross strokes run from 86 to 314 through the centre 200,200. They are finished in full
    // before the square, so with two passes both crosses are cut while the piece still hangs in
    // the material.
    for (int i = 0; i < passes; ++i)
        pattern += "PU86,200;PD314,200;PU200,86;PD200,314;";
    pattern += "PU0,0;";
    // A pass starts and ends at 0,0, which lets the passes follow each other with the pen down.
    for (int i = 0; i < passes; ++i)
        pattern += "PD0,400;PD400,400;PD400,0;PD0,0;";
    return pattern + "PU;PG;";
}

// Appends to the text instead of replacing it, so commands that already wait there go out first.
// The position returns to 0 because JogTo computes its absolute targets from posX and posY.
void CQN_VeskDeviceDorsk::SendInit()
{
    initialised = true;
    posX = posY = 0;
    text += Prefix() + "IN;PA;SP0;";
    Flush(true, false);
    SetText("VS15;");
    Flush(true, false);
}

void CQN_VeskDeviceDorsk::SendEndOfJob(std::int32_t flags)
{
    if (!initialised)
        return;
    // Cleared before the connection is looked at, so the session counts as ended even when no
    // transport is open, and a second call does nothing.
    initialised = false;
    if (!connection || !connection->IsAnyOpen())
        return;
    SetText(flags & kEndJobHome ? "PU0,0;NR;" : "NR;");
    Flush(true, false);
}

// Takes the spacings from corners 0, 1 and 3, and exchanges them when the orientation is 1. With
// corners 0,0 then 1000,0 and corner 3 at 1000,2000, f is 1000 and g is 2000; turned, f is 2000
// and g is 1000.
void CQN_VeskDeviceDorsk::MarkDistances(const CQN_VeskRegMarksBase& marks, std::int32_t& f, std::int32_t& g) const
{
    const auto& m = marks.ExpectedCorners();
    const bool turned = context && context->orientation == 1;
    g = TruncateToStep(turned ? m[1].x - m[0].x : m[3].y - m[1].y);
    f = TruncateToStep(turned ? m[3].y - m[1].y : m[1].x - m[0].x);
}

// Callers reset the measured marks first, so the origin is mapped through fresh values and not
// through those of an earlier reading.
std::string CQN_VeskDeviceDorsk::MarkOriginCommand(const CQN_VeskRegMarksBase& marks) const
{
    double ox = 0, oy = 0;
    if (cutter)
        cutter->TransformMarkPoint(0, 0, measured, ox, oy);
    const CQN_VeskCutterSettings* model = Model();
    // Without a model the scale is 1016 steps per inch, which is 40 per millimetre, so a mark size
    // of 5 mm comes to about 200 steps.
    const double stepsPerInch = model ? model->uix : 1016.0;
    const std::int32_t size = TruncateToStep(marks.GetSize() / 25.4 * stepsPerInch);
    return fmt::format("{}.D4;{};{};{}:", kEsc, TruncateToStep(ox), TruncateToStep(oy), size);
}

// Neither branch talks to the machine: both append commands to the text, so the true returned here
// means that the sequence is prepared, not that marks were found. The flag is set anew at each
// reading and steers SetupMarksArea, ComputePanels, BeginPanel and EndPanel.
bool CQN_VeskDeviceDorsk::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    segmentedFile = marks.GetSegmentsX() || marks.GetSegmentsY();
    if (segmentedFile) {
        LayOutSegments(marks);
        return true;
    }
    return ReadMarkSequence(marks);
}

bool CQN_VeskDeviceDorsk::ReadMarkSequence(const CQN_VeskRegMarksBase& marks)
{
    ResetMeasuredMarks();
    std::int32_t f = 0, g = 0;
    MarkDistances(marks, f, g);
    // The bracket opens here because GetInitString adds no prefix in print-and-cut mode; it just
    // flushes this text ahead of "IN;".
    text += Prefix();
    // The machine takes an offset of the marks, millimetres on each axis,
    // when the mark set asks for one. The mark sets keep no such offset, so
    // both are 0 and the offset command stays out of the sequence.
    constexpr double kOffsetMmX = 0, kOffsetMmY = 0;
    if (kOffsetMmX != 0 || kOffsetMmY != 0) {
        double px = 0, py = 0;
        if (cutter)
            cutter->TransformMarkPoint(kOffsetMmX / 25.4 * 96, kOffsetMmY / 25.4 * 96, measured, px, py);
        text += fmt::format("{}.D2;{};{};{};{}:", kEsc, f, g, TruncateToStep(py), TruncateToStep(px));
    }
    // The order matters to the reader of the stream: the origin and size go first, and the two
    // distances follow them.
    text += MarkOriginCommand(marks);
    text += fmt::format("{}.D1;{};{}:", kEsc, f, g);
    markSegments = false;
    return true;
}

// Fills the panel fields that the base class would otherwise compute, which is why ComputePanels
// leaves them alone afterwards. The mark commands go into the text first, and the panel limits are
// derived after them from the same lengths.
void CQN_VeskDeviceDorsk::LayOutSegments(const CQN_VeskRegMarksBase& marks)
{
    ResetMeasuredMarks();
    std::int32_t d1 = 0, d2 = 0;
    MarkDistances(marks, d1, d2);
    text += Prefix();
    text += fmt::format("{}.S0;0:{}.D17;0:", kEsc, kEsc);
    text += MarkOriginCommand(marks);

    // A segment runs between two rows of segment marks; it is as wide as
    // the marks' area across them. Millimetres; the machine counts 1/40 mm.
    const bool alongX = marks.GetSegmentsX();
    const MarkRect& area = marks.GetMarkArea();
    const double length = alongX ? marks.GetSegmentSpacingX() : marks.GetSegmentSpacingY();
    // The area is held in inches, the spacing above in millimetres; the factor brings both to
    // millimetres before they are scaled by 40.
    const double width = (alongX ? area.bottom - area.top : area.right - area.left) * 25.4;
    const std::size_t rows = marks.GetSegmentMarks(alongX ? 0 : 2).size();
    // The fraction is kept here, while the command below sends the rounded value. A spacing of 300
    // mm gives 12000 steps.
    panelLength = length * 40;
    // Rows of marks divide the material, so there is one segment more than there are rows: three
    // rows give four segments, and no rows give a single one.
    panelCount = static_cast<std::int32_t>(std::min<std::size_t>(rows, kMaxSegments)) + 1;
    text += fmt::format("{}.D10;{};{};{};{};{};0;1;0:\n", kEsc, d1, d2, RoundToStep(length * 40),
                        RoundToStep(width * 40), panelCount);

    // The segments follow each other along the material from the marks'
    // near edge, where the machine's origin lies; across, the window holds
    // the whole job. The limits leave the origin out: BeginPanel adds it.
    double rect[4];
    GetJobBounds(rect);
    // The window is widened by the job's own extent on both sides. A job from 100 to 500 has an
    // extent of 400, so the limits become -300 and 900.
    const double across = std::fabs(rect[3] - rect[1]);
    panelLow = std::min(rect[1], rect[3]) - across;
    panelHigh = std::max(rect[1], rect[3]) + across;
    panelStart = markAreaTop;
    panelEnd = panelStart + panelLength;
    markWindowX0 = markAreaLeft, markWindowX1 = markAreaRight;
    // The first window is one segment long, but it stops at the far edge when the marks' area is
    // shorter than that.
    markWindowY0 = markAreaTop, markWindowY1 = std::min(markAreaBottom, markAreaTop + panelLength);
    segmentPitchY = panelLength;
    segmentPitchX = d2;
    // A segment shorter than one step would leave the panel loop without progress, so the panels
    // stay off.
    panelsActive = panelLength >= 1;

    // The document's own panels, when shorter, cut each segment in pieces.
    panelsTwoWay = false;
    secondPanelCount = 1;
    secondPanelStep = 0;
    if (context && cutter && context->panelFlagA && context->panelFlagB) {
        const double own = cutter->UnitsToStepsX(context->panelLength * 96.0);
        // The order of the tests matters: a value that is not finite must not reach lround, and
        // one that rounds to 0 would make the modulo below divide by zero.
        if (std::isfinite(own) && std::lround(own) >= 1 && own < panelLength) {
            panelsTwoWay = true;
            secondPanelStep = own;
            // The division drops the remainder, and the next test adds a piece for it. A segment
            // of 12000 steps with panels of 5000 gives 2 full pieces and a rest of 2000, so 3
            // pieces.
            secondPanelCount = static_cast<std::int32_t>(panelLength / own);
            if (std::llround(panelLength) % std::lround(own) != 0)
                ++secondPanelCount;
        }
    }
    markSegments = false;
}

// True also means that there was nothing to read: outside print-and-cut mode, without marks, or
// with another way of reading them. False can come from ReadModelMarks alone.
bool CQN_VeskDeviceDorsk::ReadMarksIfNeeded()
{
    const CQN_VeskCutterSettings* model = Model();
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    if (!printAndCutMode || !model || !marks || model->GetRegMarkKind() != MarkReading::BySensor)
        return true;
    // Either condition is enough to go on: marks scanned by the machine, or bit 0 of the model's
    // read flags.
    if (marks->GetScanKind() != kScanKindByMachine && !(model->mark_read_flags & 1))
        return true;
    return ReadModelMarks();
}

// The base class runs first so that the values set here win.
void CQN_VeskDeviceDorsk::SetupMarksArea(const CQN_VeskRegMarksBase* marks)
{
    CQN_VeskDeviceHpglGeneric::SetupMarksArea(marks);
    if (!segmentedFile && cutter && context) {
        // The axes are crossed: the mat's height, in inches times 96 units, gives the X limit and
        // its width gives the Y limit.
        markWindowX0 = markWindowY0 = 0;
        markWindowX1 = cutter->UnitsToStepsY(context->matHeight * 96.0);
        markWindowY1 = cutter->UnitsToStepsX(context->matWidth * 96.0);
    }
    // One cell with no shift, so that nothing left from an earlier grid moves the job.
    segmentRows = segmentColumns = 1;
    segmentRow = segmentColumn = 0;
    panelShiftX = panelShiftY = 0;
    markSegments = false;
}

void CQN_VeskDeviceDorsk::ComputePanels(const CQN_VeskRegMarksBase* marks)
{
    if (!segmentedFile)
        CQN_VeskDeviceHpglGeneric::ComputePanels(marks);
}

// Panels count from 0 here and from 1 in the file. With four segments of 12000 steps, panel 1 is
// announced as segment 2, runs from 12000 to 24000 and carries 0 as its last-segment field.
void CQN_VeskDeviceDorsk::BeginPanel(std::int32_t panel, std::int32_t rect[4])
{
    if (!segmentedFile)
        return;
    if (panel == 0)
        text += fmt::format("\n@SEGMENTEDFILESTART{};\n", panelCount);
    const bool last = panel + 1 >= panelCount;
    // The last segment ends at the edge of the marks' area instead of a full pitch further, so it
    // may be shorter than the others.
    const std::int32_t from = TruncateToStep(panel * segmentPitchY);
    const std::int32_t to =
        last ? TruncateToStep(markAreaBottom - markAreaTop) : TruncateToStep(from + segmentPitchY);
    text += fmt::format("\n@SEGMENTSTART{};\nAL5,{},0,{},{},0,{},{};\n", panel + 1, panel + 1, last ? 1 : 0, from,
                        to, TruncateToStep(segmentPitchX));
    // The origin is added crosswise, originY to entries 0 and 2 and originX to entries 1 and 3,
    // matching LayOutSegments, where entries 1 and 3 run across the material. This happens once
    // per panel, since the limits were computed without the origin.
    rect[0] += originY;
    rect[2] += originY;
    rect[1] += originX;
    rect[3] += originX;
}

void CQN_VeskDeviceDorsk::EndPanel(std::int32_t panel, const std::int32_t rect[4])
{
    (void)rect;
    if (!segmentedFile)
        return;
    // The pen is raised and put away before the trailer, so nothing is drawn on the way to the
    // next segment. The last panel also closes the file that panel 0 opened.
    text += fmt::format("\nPU;SP0;\nAL5,2;\n@SEGMENTEND{};\n", panel + 1);
    if (panel + 1 >= panelCount)
        text += "\n@SEGMENTEDFILEEND;\n";
}

// Takes effect for the Orbel class too, which does not override it.
void CQN_VeskDeviceDorsk::ConfigureTransfer()
{
    chunkSize = TransportOpen(TransportPlace::AirPrint) ? 32 : 65536;
}

// Bit value 2 of the mask sends the speed and bit value 4 the force; models without use_softsp get
// neither. The stored values are scaled for the machine: a speed of 10 goes out as "VS30;" and a
// force of 8 as "FS40;".
void CQN_VeskDeviceDorsk::SendSpeedForce(std::int32_t up, std::int32_t cutSpeed, std::int32_t cutForce,
                                         std::int32_t mask)
{
    (void)up; // the up speed is not sent
    const CQN_VeskCutterSettings* model = Model();
    if (!model || !model->use_softsp)
        return;
    if (mask & 2)
        AppendNumber("VS", cutSpeed * 3, ";");
    if (mask & 4)
        AppendNumber("FS", cutForce * 5, ";");
    FlushAll();
}

// The first jog starts the session, which sets the position to 0. The initialisation selects
// absolute coordinates, so the step is added to the known position before the move.
void CQN_VeskDeviceDorsk::JogTo(std::int32_t dx, std::int32_t dy)
{
    if (!initialised)
        SendInit();
    MoveTo(posX + dx, posY + dy);
    FlushAll();
}

// Left and right change the second coordinate, up and down the first. With a step of 100, left is
// an offset of 0,-100 and up is -100,0.
void CQN_VeskDeviceDorsk::JogLeft(int stepIndex)
{
    JogTo(0, -GetJogStep(stepIndex));
}
void CQN_VeskDeviceDorsk::JogRight(int stepIndex)
{
    JogTo(0, GetJogStep(stepIndex));
}
void CQN_VeskDeviceDorsk::JogUp(int stepIndex)
{
    JogTo(-GetJogStep(stepIndex), 0);
}
void CQN_VeskDeviceDorsk::JogDown(int stepIndex)
{
    JogTo(GetJogStep(stepIndex), 0);
}

bool CQN_VeskDeviceDorsk::TestConnection()
{
    RememberModelIndex();
    // Both ways out call UseTestLog again with an empty name, so that this log name lasts no
    // longer than the test.
    UseTestLog("VESK_DORSK.txt");
    // The test opens the machine itself: through a connection that is not
    // open it would deliver nothing and still report success.
    if (!OpenForTest()) {
        UseTestLog({});
        return false;
    }
    CQN_FilePath custom;
    custom.SetOnDesktop("dorsktest.txt");
    // Opened as binary so that escape bytes and line ends go out unchanged. Prefix and Suffix are
    // not added: such a file has to carry its own brackets.
    std::ifstream in(custom.c_str(), std::ios::binary);
    if (in) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        text += bytes.str();
    } else {
        text += Prefix() + "IN;VS10;PA;PU0,500;PU500,500;PU0,0;";
        if (!PageEndDropped(DorskModel()))
            text += "PG;";
        text += Suffix();
    }
    FlushAll();
    const bool ok = EndTest();
    UseTestLog({});
    return ok;
}

// The speed, up speed and force of the first holder's record are copied into the driver and stay
// there after the test. Without a record the pattern is cut with the values the driver already
// had.
bool CQN_VeskDeviceDorsk::TestCut()
{
    if (!OpenForTest())
        return false;
    CQN_VeskCutterSettings* model = Model();
    const CQN_VeskCutterSettingsToolData* tool = model->GetCutToolData(0);
    text += Prefix() + "IN;PA;SP0;" + ToolTexts(tool);
    if (tool) {
        speed = tool->spc, upSpeed = tool->spu, force = tool->prs;
    }
    // Uses the same factors as SendSpeedForce, but is sent whatever the model's use_softsp says.
    text += fmt::format("VS{};FS{};", speed * 3, force * 5);
    text += TestPattern(1) + Suffix();
    FlushAll();
    return EndTest();
}

bool CQN_VeskDeviceDorsk::ParseLimits(std::string_view reply, double& x, double& y)
{
    std::vector<long> numbers;
    std::string item;
    const auto take = [&] {
        // Empty items are skipped, so "\r\n" or a doubled comma does not count as a number. An
        // item that does not start with a number is dropped too, and the ones after it move up one
        // place.
        if (item.empty())
            return;
        long v = 0;
        if (std::from_chars(item.data(), item.data() + item.size(), v).ec == std::errc{})
            numbers.push_back(v);
        item.clear();
    };
    for (const char c : reply) {
        if (c == ',' || c == '\r' || c == '\n')
            take();
        else if (c != ' ' && c != '\t')
            item += c;
    }
    // The last number may have no separator after it, so it is taken once more here.
    take();
    if (numbers.size() < 4)
        return false;
    y = numbers[2] / 40.0 / 25.4; // 1/40 mm to inches
    x = numbers[3] / 40.0 / 25.4;
    return true;
}

bool CQN_VeskDeviceDorsk::ReadMachineLimits(double& x, double& y)
{
    if (!connected)
        return false;
    SetText("OH;");
    FlushAll();
    // The query has to be flushed first, and the machine gets time to answer before the single
    // read.
    Sleep(200);
    std::uint8_t buffer[kLimitsReply] = {};
    std::uint32_t count = 0;
    if (!ReadBytes(buffer, kLimitsReply, count) || count == 0)
        return false;
    // The view is limited to the bytes received, so the zeros in the rest of the buffer are not
    // parsed.
    return ParseLimits(std::string_view(reinterpret_cast<const char*>(buffer), count), x, y);
}

// Leaves the opening commands in the text without flushing them, except for a mark sequence.
// Outside print-and-cut mode the bracket opens here, and EndPage or FinishJob closes it.
bool CQN_VeskDeviceDorsk::GetInitString()
{
    CQN_VeskCutterSettings* model = Model();
    relativeMoves = model && model->relative_moves;
    if (printAndCutMode) {
        Flush(true, false); // the mark sequence goes out before the job
    } else {
        // For a job written to a file, whatever waited in the text is dropped so that the file
        // begins with the prefix.
        if (outputPath)
            text.clear();
        text += Prefix();
    }
    text += relativeMoves ? "IN;PR;" : "IN;PA;";
    if (CQN_VeskCutterSettingsToolData* tool = model ? model->GetCutToolData(0) : nullptr) {
        // Written through the pointer into the model's record and not restored here, so later
        // users of the record see 0 as well.
        tool->bl_off = 0; // the machine applies the offset itself
        // With several holders the texts depend on the tool in use and are left to SelectTool and
        // the cut and draw actions.
        if (model->tool_holder_count == 1)
            text += ToolTexts(tool);
    }
    if (!PageEndDropped(DorskModel()))
        text += "AB;";
    return true;
}

void CQN_VeskDeviceDorsk::PenUp(std::int32_t x, std::int32_t y)
{
    AppendPoint("PU", x, y, ";");
}

void CQN_VeskDeviceDorsk::PenDown(std::int32_t x, std::int32_t y)
{
    AppendPoint("PD", x, y, ";");
}

void CQN_VeskDeviceDorsk::ComputeMarksOrigin(const double rect[4])
{
    (void)rect;
    MarkAreaOrigin(true);
}

// Works for the numbered-pen model alone, where the cut and draw actions send no texts. Two paths
// in a row from the same holder select it once, and the tool's texts follow the selection they
// belong to.
void CQN_VeskDeviceDorsk::SelectTool(CQN_VeskCutterSettingsToolData* tool)
{
    if (!tool || DorskModel() != kPenModel || tool->holderIndex == lastPen)
        return;
    lastPen = tool->holderIndex;
    AppendNumber("SP", lastPen, ";");
    text += ToolTexts(tool);
    FlushAll();
}

void CQN_VeskDeviceDorsk::EndPage()
{
    if (!PageEndDropped(DorskModel()))
        text += "PG;";
    // The closing bracket comes last, after the page end.
    text += Suffix();
}

void CQN_VeskDeviceDorsk::FinishJob()
{
    if (Cancelled()) {
        CQN_VeskDeviceHpglGeneric::FinishJob();
        return;
    }
    const CQN_VeskCutterSettings* model = Model();
    // Without a model the head rewinds. The advance lambda below reads the model, and the cases
    // that call it cannot be reached without one.
    const auto after = model ? static_cast<AfterCut>(model->aftercut) : AfterCut::Rewind;
    const auto advance = [&] {
        // The feed is measured from the furthest X of the job, not from the origin: an advance
        // that converts to 1016 steps after a job reaching 5000 moves to 6016.
        return static_cast<std::int32_t>(cutter->UnitsToStepsX(model->aftercut_adv * 96.0)) + maxX;
    };
    switch (after) {
    case AfterCut::Nothing:
        text += "PU;";
        downCount = 0;
        // Flushed before the page end is added, so the pen-up goes out ahead of "PG;".
        FlushAll();
        EndPage();
        break;
    case AfterCut::Rewind:
        MoveTo(0, 0);
        text += Suffix();
        break;
    case AfterCut::Advance:
        MoveTo(advance(), 0);
        downCount = 0;
        text += Suffix();
        break;
    case AfterCut::AdvanceCutoff:
        MoveTo(advance(), 0);
        // The cut-off goes after the feed and before the suffix, which keeps it inside the
        // bracket.
        SendCutOff();
        text += Suffix();
        break;
    default:
        MoveTo(0, 0);
        EndPage();
        break;
    }
    FlushAll();
}

// The texts are sent at the start and on the return from FlexCut or creasing, which select other
// pens. A change from drawing to cutting keeps the pen, so nothing is sent.
void CQN_VeskDeviceDorsk::BeginCutAction()
{
    const bool fresh = action == CutAction::None || action == CutAction::FlexCutDorsk || action == CutAction::Creasing;
    CQN_VeskCutterSettings* model = Model();
    if (fresh && model && DorskModel() != kPenModel)
        text += "SP0;" + OffsetText(model->GetCutToolData(0));
    action = CutAction::Cut;
}

void CQN_VeskDeviceDorsk::BeginDrawAction()
{
    const bool fresh = action == CutAction::None || action == CutAction::FlexCutDorsk || action == CutAction::Creasing;
    CQN_VeskCutterSettings* model = Model();
    if (fresh && model && DorskModel() != kPenModel)
        text += "SP0;" + OffsetText(model->GetDrawToolData(0));
    action = CutAction::Draw;
}

// For a model without the pen the current action stays as it was, so the path goes on with the pen
// already selected.
void CQN_VeskDeviceDorsk::BeginFlexCutDorsk()
{
    if (!In(kFlexCutModels, DorskModel()) || action == CutAction::FlexCutDorsk)
        return;
    action = CutAction::FlexCutDorsk;
    text += "SP2;";
}

void CQN_VeskDeviceDorsk::SendCutOff()
{
    text += "ZT;";
}

void CQN_VeskDeviceDorsk::BeginCreasing()
{
    if (action == CutAction::Creasing)
        return;
    // Creasing sets the tool offset to zero. The cut and draw actions treat a return from creasing
    // as a fresh start, and so send the tool's own offset again.
    text += "SP1;TO0.000;";
    action = CutAction::Creasing;
}

// --- the Orbel variant ------------------------------------------------------------------

CQN_VeskDeviceDorskOrbel::CQN_VeskDeviceDorskOrbel(CQN_VeskCutter& brand, CQN_Clock& c,
                                                   CQN_TransportFactory& transports)
    : CQN_VeskDeviceDorsk(brand, c, std::make_unique<CQN_VeskUsb_Brand>(CQN_VeskUsb_DorskOrbel, transports))
{
    // Set after the base constructor has run, so it replaces the 32 given there.
    chunkSize = 64;
}

void CQN_VeskDeviceDorskOrbel::SendInit()
{
    initialised = true;
    posX = posY = 0;
    // Replaces the text instead of appending to it, so the reset escape is the first thing sent.
    SetText(std::string(kEsc) + ".R99:IN;PA;SP0;");
    Flush(true, false);
    SetText("VS15;");
    Flush(true, false);
}

bool CQN_VeskDeviceDorskOrbel::ReadRegMarks(CQN_VeskRegMarksBase& marks)
{
    // Cleared on each reading so that the inherited panel methods take their ordinary, unsegmented
    // path.
    segmentedFile = false;
    return ReadMarkSequence(marks);
}

bool CQN_VeskDeviceDorskOrbel::TestConnection()
{
    if (!OpenForTest())
        return false;
    SendEach({std::string(kEsc) + ".R99:IN;PA;AB;SP0;", "PU0,500;PU0,0;PG;"});
    return EndTest();
}

bool CQN_VeskDeviceDorskOrbel::TestCut()
{
    if (!OpenForTest())
        return false;
    CQN_VeskCutterSettings* model = Model();
    const CQN_VeskCutterSettingsToolData* tool = model->GetCutToolData(0);
    text += std::string(kEsc) + ".R99:IN;PA;SP0;";
    if (tool) {
        speed = tool->spc, upSpeed = tool->spu, force = tool->prs;
    }
    if (model->use_softsp) {
        text += ToolTexts(tool);
        text += fmt::format("VS{};FS{};", speed * 3, force * 5);
    }
    // The number of passes comes from the tool record, and TestPattern brings it into the range 1
    // to 100.
    text += TestPattern(tool ? tool->multic : 1);
    FlushAll();
    return EndTest();
}

bool CQN_VeskDeviceDorskOrbel::GetInitString()
{
    // Three openings: waiting mark commands are flushed, a file starts empty and without the
    // escape, and a direct job overwrites the text with the escape. The job is in absolute
    // coordinates in each case.
    if (printAndCutMode)
        Flush(true, false);
    else if (outputPath)
        text.clear();
    else
        text = std::string(kEsc) + ".R99:";
    text += "IN;PA;AB;";
    return true;
}

void CQN_VeskDeviceDorskOrbel::ComputeMarksOrigin(const double rect[4])
{
    (void)rect;
    const CQN_VeskRegMarksBase* marks = cutter ? cutter->GetModelRegMarks() : nullptr;
    CQN_VeskCutterSettings* model = Model();
    if (!printAndCutMode || !marks || !cutter || !model)
        return;
    // The first mark, from steps to internal units, through the measured marks.
    const MarkPoint& first = marks->ExpectedCorners()[0];
    double tx = 0, ty = 0;
    // Steps divided by steps per inch, times 96: a mark at 2032 steps with 1016 per inch is at 192
    // units. The lower bound of 1 avoids a division by zero.
    cutter->TransformMarkPoint(first.x / std::max(1, model->uix) * 96.0, first.y / std::max(1, model->uiy) * 96.0,
                               measured, tx, ty);
    // Negated, so that adding the origin to a point takes the mark's position off it. The cast
    // drops the fraction: 12.7 becomes -12.
    originX = static_cast<std::int32_t>(-tx);
    originY = static_cast<std::int32_t>(-ty);
    // When the first holder's pen record carries its offset flag, the
    // origin also takes off the model's tool offset (steps).
    if (const CQN_VeskCutterSettingsToolData* pen = model->GetDrawToolData(0); pen && pen->optionByte) {
        originX -= model->rtox;
        originY -= model->rtoy;
    }
}

void CQN_VeskDeviceDorskOrbel::EndPage()
{
    text += "PG;";
}

void CQN_VeskDeviceDorskOrbel::FinishJob()
{
    // Cleared ahead of the cancel test, so a cancelled job does not pass its origin or copy offset
    // on to the next one.
    originX = originY = copyOffsetX = copyOffsetY = 0;
    if (Cancelled()) {
        CancelCut();
        return;
    }
    const CQN_VeskCutterSettings* model = Model();
    const auto after = model ? static_cast<AfterCut>(model->aftercut) : AfterCut::Rewind;
    // The value -999999 stands for no recorded pen-down position, and the test keeps the head from
    // being sent there. Settings other than these two end the page without a move.
    if (after == AfterCut::Nothing && lastDownX != -999999 && lastDownY != -999999)
        MoveTo(lastDownX, lastDownY);
    else if (after == AfterCut::Advance)
        MoveTo(static_cast<std::int32_t>(cutter->UnitsToStepsX(model->aftercut_adv * 96.0)) + maxX, 0);
    EndPage();
    FlushAll();
}

void CQN_VeskDeviceDorskOrbel::BeginCutAction()
{
    const bool fresh = action == CutAction::None || action == CutAction::FlexCutDorsk || action == CutAction::Creasing;
    CQN_VeskCutterSettings* model = Model();
    if (fresh && model) {
        text += "SP0;";
        if (model->use_softsp)
            text += ToolTexts(model->GetCutToolData(0));
    }
    action = CutAction::Cut;
}

void CQN_VeskDeviceDorskOrbel::BeginDrawAction()
{
    // Has to run before the action is changed, because it compares the previous action to decide
    // whether to send the texts.
    BeginCutAction(); // both actions send the cut tool's texts
    action = CutAction::Draw;
}
