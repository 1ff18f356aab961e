#pragma once
/// Fixtures of the cut job tests and benches: a brand with one model whose
/// resolution is 96 steps per inch, so that internal units and device steps
/// coincide, and a builder that records every call it receives.

#include "cutjobs/commands/CommandBase.h"
#include "cutjobs/commands/CutPointMapping.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"

#include <memory>
#include <string>
#include <vector>

class CQN_VeskObjectShape;

/// A letter "O": an outer circle and a hole of half its radius, one object.
std::unique_ptr<CQN_VeskObjectShape> LetterO(double cx, double cy, double radius);
/// A square shape with its corner at (x, y).
std::unique_ptr<CQN_VeskObjectShape> Square(double x, double y, double side);
/// A square filled with a pattern of a 2 x 1 picture of the two colours (RGB
/// bytes each), written to the temporary folder under that file name.
std::unique_ptr<CQN_VeskObjectShape> PatternSquare(double x, double y, double side, const unsigned char (&rgb)[6],
                                                   const std::string& fileName);

/// One model, one blade holder, 96 steps per inch. With `plainAxes` the axis
/// mapping is left out, so device points equal design points.
class TestCutBrand : public CQN_VeskCutter
{
public:
    explicit TestCutBrand(bool plainAxes = true, int holders = 1);
    ~TestCutBrand() override;

    int GetOriginCorner() override { return originCorner; }
    CQN_VeskCutterSettings* GetCurrentSettings() override { return model.get(); }
    DriverKind GetDriverKind() override { return DriverKind::PlotterGeneric; }
    double FlipPoint(double& x, double& y, const CQN_VeskCutRotation& rotation) override;

    /// A mapping of this brand with the readings reset.
    [[nodiscard]] CQN_VeskCutPointMapping Mapping()
    {
        CQN_VeskCutPointMapping mapping;
        mapping.brand = this;
        CQN_VeskCutPlacement placement; // a 6 x 6 inch job
        SetCutRotation(placement, 0, 6, 6);
        mapping.rotation = placement.rotation;
        return mapping;
    }

    std::unique_ptr<CQN_VeskCutterSettings> model;
    int originCorner = 0;
    bool plain;
};

/// A builder that writes one line per call, coordinates rounded to 0.01.
class RecordingBuilder : public CQN_VeskCommandBuilderBase
{
public:
    explicit RecordingBuilder(CQN_VeskCutterSettings* settings = nullptr) : CQN_VeskCommandBuilderBase(settings) {}

    void BeginBlackout() override { calls.push_back("BeginBlackout"); }
    void EndBlackout() override { calls.push_back("EndBlackout"); }
    void BeginPierce() override { calls.push_back("BeginPierce"); }
    void EndPierce() override { calls.push_back("EndPierce"); }
    void EngraveImage(CQN_VeskObject* object, const CQN_VeskCutPointMapping&) override;
    void MultiCutPass(std::int32_t passes) override;
    bool MarkPassStart(std::int32_t pass) override;
    void SetMaterialPreset(CQN_VeskCutMaterialPreset* preset) override;
    void SetToolData(CQN_VeskCutterSettingsToolData* toolData) override;
    void ActionDraw() override { calls.push_back("ActionDraw"); }
    void ActionCut() override { calls.push_back("ActionCut"); }
    void ActionScore() override { calls.push_back("ActionScore"); }
    void ActionFlexCutSumma() override { calls.push_back("ActionFlexCutSumma"); }
    void ActionFlexCutDorsk() override { calls.push_back("ActionFlexCutDorsk"); }
    void ActionCreasing() override { calls.push_back("ActionCreasing"); }
    void MoveTo(double x, double y) override;
    void LineTo(double x0, double y0, double x1, double y1) override;
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override;
    void EndPath(bool closed) override;

    /// The calls whose text starts with the prefix.
    [[nodiscard]] std::vector<std::string> Only(const std::string& prefix) const;
    [[nodiscard]] int Count(const std::string& prefix) const { return static_cast<int>(Only(prefix).size()); }

    std::vector<std::string> calls;
    /// What MarkPassStart answers.
    bool markAnswer = true;
};
