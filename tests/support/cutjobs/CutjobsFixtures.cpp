/*
 * Builds small shapes with known coordinates, sets up a brand around one model, and turns builder
 * calls into text lines that tests can compare. Calls pile up in one list in the order they
 * arrive, and Only filters that list by prefix without clearing it. Recorded coordinates pass
 * through Num, so lines match when they agree to two decimals.
 */
#include "cutjobs/CutjobsFixtures.h"

#include "cutters/CutterSettingsToolData.h"
#include "imaging/codecs/Png.h"
#include "model/object/ObjectShape.h"
#include "model/pattern/PatternFill.h"

#include <filesystem>

#include <fmt/format.h>

TestCutBrand::TestCutBrand(bool plainAxes, int holders) : plain(plainAxes)
{
    // The member owns the model; AddModel gets only a bare pointer to it.
    model = std::make_unique<CQN_VeskCutterSettings>(this, CQN_WideString("Test"));
    (void)AddModel(model.get());
    model->uid = 96;
    model->uix = 96;
    model->uiy = 96;
    model->tool_holder_count = holders;
    model->ToolData().BuildToolData();
}

TestCutBrand::~TestCutBrand() = default;

// With plain set, x and y stay untouched and x is returned; otherwise the base class maps them by
// the rotation.
double TestCutBrand::FlipPoint(double& x, double& y, const CQN_VeskCutRotation& rotation)
{
    if (plain)
        return x;
    return CQN_VeskCutter::FlipPoint(x, y, rotation);
}

namespace {
// Two decimals are always printed, so 1 becomes 1.00, and a tiny negative such as -0.001 becomes
// -0.00, which differs from 0.00 as text.
std::string Num(double v)
{
    return fmt::format("{:.2f}", v);
}
} // namespace

void RecordingBuilder::EngraveImage(CQN_VeskObject*, const CQN_VeskCutPointMapping&)
{
    calls.push_back("EngraveImage");
}

void RecordingBuilder::MultiCutPass(std::int32_t passes)
{
    calls.push_back(fmt::format("MultiCutPass {}", passes));
}

bool RecordingBuilder::MarkPassStart(std::int32_t pass)
{
    calls.push_back(fmt::format("MarkPassStart {}", pass));
    return markAnswer;
}

void RecordingBuilder::SetMaterialPreset(CQN_VeskCutMaterialPreset* preset)
{
    calls.push_back(preset != nullptr ? "SetMaterialPreset " + preset->name.ToUtf8()
                                      : "SetMaterialPreset null");
}

void RecordingBuilder::SetToolData(CQN_VeskCutterSettingsToolData* toolData)
{
    // The base class gets the tool data as well, unlike in the other overrides here, which only
    // record.
    CQN_VeskCommandBuilderBase::SetToolData(toolData);
    calls.push_back(toolData != nullptr ? fmt::format("SetToolData {}", toolData->holderIndex) : "SetToolData null");
}

void RecordingBuilder::MoveTo(double x, double y)
{
    calls.push_back("MoveTo " + Num(x) + " " + Num(y));
}

void RecordingBuilder::LineTo(double x0, double y0, double x1, double y1)
{
    calls.push_back("LineTo " + Num(x0) + " " + Num(y0) + " " + Num(x1) + " " + Num(y1));
}

void RecordingBuilder::CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                               double y3)
{
    calls.push_back("CurveTo " + Num(x0) + " " + Num(y0) + " " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " +
                    Num(y2) + " " + Num(x3) + " " + Num(y3));
}

void RecordingBuilder::EndPath(bool closed)
{
    calls.push_back(closed ? "EndPath true" : "EndPath false");
}

// Matches plain text from the start of the line: MultiCutPass 1 also finds MultiCutPass 10, and an
// empty prefix returns every call.
std::vector<std::string> RecordingBuilder::Only(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

std::unique_ptr<CQN_VeskObjectShape> LetterO(double cx, double cy, double radius)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    s->GetPathList().AddCircle({cx - radius, cy - radius, cx + radius, cy + radius});
    // For LetterO(3, 3, 1) the outer circle spans 2 to 4 and the hole 2.5 to 3.5 on both axes.
    const double r = radius / 2;
    s->GetPathList().AddCircle({cx - r, cy - r, cx + r, cy + r});
    s->UpdateVisualBounds();
    return s;
}

std::unique_ptr<CQN_VeskObjectShape> Square(double x, double y, double side)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    s->GetPathList().AddRect(x, y, x + side, y + side);
    s->UpdateVisualBounds();
    return s;
}

// Returns null when the picture can't be written or the shape refuses the pattern, so callers
// check before use. The picture file is left in the temporary folder.
std::unique_ptr<CQN_VeskObjectShape> PatternSquare(double x, double y, double side, const unsigned char (&rgb)[6],
                                                   const std::string& fileName)
{
    const auto file = std::filesystem::temp_directory_path() / fileName;
    if (!PngWriteToFile(2, 1, 24, rgb, file.string()))
        return nullptr;
    PatternFill pattern;
    pattern.stored_file = CQN_FilePath(file.string());
    auto s = Square(x, y, side);
    if (!s->SetPatternFill(&pattern))
        return nullptr;
    s->SetFillType(FillType::Pattern);
    return s;
}
