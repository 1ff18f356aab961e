/*
 * Supplies the fixed triangle, the helpers that examine command bytes, and the models a test brand
 * can switch to. The triangle takes its tool from the builder's own settings, which must therefore
 * exist. Both model setters replace the same slot, so the last one called decides.
 */
#include "drivers/DriverFixtures.h"

#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"

#include <algorithm>

CQN_VeskCutterSettingsToolData* PlainTool(CQN_VeskCutterSettings& model)
{
    // Changes the model's own entry, so the zeroed values stay for later cuts; without an entry
    // the result is null.
    CQN_VeskCutterSettingsToolData* tool = model.ToolData().GetCutEntry(0);
    if (tool) {
        tool->bl_off = 0;
        tool->bl_ov = 0;
    }
    return tool;
}

void Triangle(CQN_VeskCommandBuilderBase& builder)
{
    builder.ActionCut();
    builder.SetToolData(PlainTool(*builder.GetSettings()));
    builder.MoveTo(4064, 0);
    // Each line names its start as well as its end, and the start repeats the point reached
    // before. At 1016 steps per inch the sides along the axes are 4 and 3 inches.
    builder.LineTo(4064, 0, 0, 3048);
    builder.LineTo(0, 3048, 4064, 3048);
    builder.LineTo(4064, 3048, 4064, 0);
    builder.EndPath(true);
}

std::string ShownBytes(std::string bytes)
{
    std::replace(bytes.begin(), bytes.end(), '\x03', '|');
    std::replace(bytes.begin(), bytes.end(), '\x1b', '~');
    return bytes;
}

int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    // Moving on by one finds overlaps: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

namespace {

class SensorModel final : public CQN_VeskCutterSettings
{
public:
    using CQN_VeskCutterSettings::CQN_VeskCutterSettings;
    MarkReading GetRegMarkKind() const override { return MarkReading::BySensor; }
};

class CameraModel final : public CQN_VeskCutterSettings
{
public:
    CameraModel(CQN_VeskCutter* brand, const char* cameraName)
        : CQN_VeskCutterSettings(brand, CQN_WideString("Camera"))
    {
        displayName = CQN_WideString(cameraName);
    }
    bool IsSpecialModel() const override { return true; }
};

} // namespace

void DriverTestBrand::GiveCamera(const char* cameraName)
{
    auto camera = std::make_unique<CameraModel>(this, cameraName);
    camera->uid = camera->uix = camera->uiy = 1016;
    camera->ToolData().BuildToolData();
    // The plain pointer is stored before the move empties `camera`; `model` is the owner.
    models_[0] = camera.get();
    model = std::move(camera);
}

void DriverTestBrand::ReadMarksBySensor()
{
    auto sensor = std::make_unique<SensorModel>(this, CQN_WideString("Sensor"));
    sensor->uid = sensor->uix = sensor->uiy = 1016;
    sensor->ToolData().BuildToolData();
    models_[0] = sensor.get();
    model = std::move(sensor);
}
