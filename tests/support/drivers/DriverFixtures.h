#pragma once
/// What the driver tests, the probe and the benches share: a test brand that
/// may carry a mark set, and the triangle that every example cuts.
#include "cutjobs/CutjobsFixtures.h"
#include "cutjobs/commands/CommandBase.h"
#include "document/Progress.h"

#include <string>

class CQN_VeskRegMarksBase;

/// The cut record of the model's first holder, with no blade offset and no
/// overcut, so that the points reach the wire as drawn.
CQN_VeskCutterSettingsToolData* PlainTool(CQN_VeskCutterSettings& model);

/// The triangle of the examples, in steps of a 1016 per inch model: a pen-up
/// move to (4064, 0), then (0, 3048), (4064, 3048) and back.
void Triangle(CQN_VeskCommandBuilderBase& builder);

/// Command bytes made readable: each ETX shown as "|" and each ESC as "~".
[[nodiscard]] std::string ShownBytes(std::string bytes);
/// How often the part occurs in the text, overlaps counted.
[[nodiscard]] int CountOf(const std::string& text, const std::string& part);

/// The test brand with a mark set that a test may give its model.
struct DriverTestBrand : TestCutBrand
{
    CQN_VeskRegMarksBase* GetModelRegMarks() override { return marks; }
    int GetMarkSensorKind() override { return markSensorKind; }
    /// Gives the brand a model (1016 steps per inch) whose machine reads the
    /// registration marks with its own sensor.
    void ReadMarksBySensor();
    /// Gives the brand a model (1016 steps per inch) with a print-and-cut
    /// camera opened by that name.
    void GiveCamera(const char* cameraName);
    /// The brand number, which is the driver type the dialogs choose by.
    void SetBrandNumber(std::uint32_t number) { brandId_ = number; }
    /// The brand's display name.
    void SetCompanyName(const char* name) { companyName_ = CQN_WideString(name); }
    CQN_VeskRegMarksBase* marks = nullptr;
    int markSensorKind = 3;
};

/// A progress that keeps the range it was given, how often, and how far
/// the steps went.
struct CountingProgress : CQN_VeskProgress
{
    void SetRange(int low, int high) override
    {
        (void)low;
        range = high;
        ++ranges;
    }
    void Step(int delta) override { position += delta; }
    int range = 0, ranges = 0, position = 0;
};
