#pragma once
// Small helpers of the catalogue tests: a scratch folder, reading a file back,
// a brand built from its row with its presets, and the check of what a brand
// row answers.

#include "cutters/CatalogueRows.h"
#include "cutters/CutterRow.h"
#include "cutters/catalogue/Models.h"
#include "regmarks/MarkSetRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace cuttest {

/// A fresh folder below the test run's temporary folder.
inline std::filesystem::path ScratchFolder(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / ("cutters-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

/// A brand of a row with its presets and tool records loaded from an empty folder.
inline std::unique_ptr<CQN_VeskCutter> Loaded(const BrandRow& row)
{
    auto brand = MakeBrand(row);
    brand->LoadPresets(ScratchFolder("brand").string(), true);
    return brand;
}

/// What a brand answers at its start index.
struct BrandCase
{
    const BrandRow* row;
    std::uint32_t id;
    const char* company;
    const char* key;
    int deviceType;
    int origin;
    DriverKind driver;
    StepRange speed;
    StepRange force;
    std::vector<const char*> shown;
};

inline void ExpectBrand(const BrandCase& c)
{
    auto brand = Loaded(*c.row);
    SCOPED_TRACE(c.key);
    EXPECT_EQ(brand->GetBrandId(), c.id);
    EXPECT_EQ(brand->GetCompanyName().ToUtf8(), c.company);
    EXPECT_EQ(brand->GetKey().ToUtf8(), c.key);
    EXPECT_EQ(brand->GetDeviceType(), c.deviceType);
    EXPECT_EQ(brand->GetOriginCorner(), c.origin);
    EXPECT_EQ(brand->GetDriverKind(), c.driver);
    EXPECT_EQ(brand->GetSpeedRange().low, c.speed.low);
    EXPECT_EQ(brand->GetSpeedRange().high, c.speed.high);
    EXPECT_EQ(brand->GetForceRange().low, c.force.low);
    EXPECT_EQ(brand->GetForceRange().high, c.force.high);
    const auto names = brand->FillModelNames();
    ASSERT_EQ(names.size(), c.shown.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i].ToUtf8(), c.shown[i]) << i;
}

/// What one model object holds once its brand has built and reset it: the
/// values its constructor and its reset give the machine. Values the model
/// leaves to the settings base keep the base defaults below.
struct ModelCase
{
    const char* key;
    const char* className;
    std::uint32_t modelFlags = 0;
    int modelFlags2 = 0;
    std::uint32_t featuresA = 0;
    std::uint32_t featuresB = 0;
    std::uint32_t modelBits = 0;
    int cmdLang = 0;
    int laserX = 0;
    int laserY = 0;
    int uid = 1016;
    bool softSpeed = false;
    int cutMode = 0;
    int regMark = 1;
    /// Offered kinds: 0x1 usb, 0x2 serial, 0x4 parallel, 0x8 bluetooth,
    /// 0x10 local network, 0x20 tcp, 0x40 printer, 0x100 bluetooth LE.
    std::uint32_t kinds = 0x1;
    std::uint32_t baud = 9600;
    std::uint32_t handshake = 4;
    MarkReading marks = MarkReading::ByHand;
    int bladeOffset = 12;
    int overcut = 40;
    int cutSpeed = 20;
    int cutPressure = 10;
    int penSpeed = 10;
    int penPressure = 8;
    int holders = 1;
    int markReadFlags = 0;
    int crvRes = 1;
    int lastKind = 0;
    /// Steps per inch of x and y where they differ from `uid`.
    int uix = 0;
    int uiy = 0;
    std::optional<std::uint32_t> tcpPort{};
    FamilyCode family = FamilyCode::StepY;
    /// Which object of the brand when several share the key (build order).
    int occurrence = 0;
};

// --- model classes that several brands build ---------------------------------------
// What each holds after its brand has built it, written out once per class;
// the brands that reuse the class check their models with these.

/// The Saga machine, which several brands build under their own keys.
inline ModelCase SagaModel(const char* key)
{
    return {.key = key,
            .className = "CQN_VeskCutterSettings_Saga",
            .modelFlags = 0x8007,
            .featuresA = 0x100e2d7b,
            .featuresB = 0x40,
            .laserX = 572,
            .laserY = 952,
            .kinds = 0x41,
            .baud = 38400,
            .handshake = 4,
            .marks = MarkReading::ByHand};
}

/// A Jinka machine: placed at the origin; the fallback and the plain class
/// keep the factory laser offset 445, 445, the listed variants none.
inline ModelCase JinkaModel(const char* key, const char* cls = "CQN_VeskCutterSettings_Jinka",
                            int laser = 445)
{
    return {.key = key,
            .className = cls,
            .modelFlags = 0x8007,
            .featuresA = 0x100e2d7f,
            .featuresB = 0x40,
            .modelBits = 2,
            .laserX = laser,
            .laserY = laser,
            .cutMode = 1,
            .kinds = 0x43,
            .baud = 9600,
            .handshake = 1};
}

/// The setup dialog's "Update Firmware" group, which the models of the
/// firmware-loading SkyCut and Siser drivers show.
inline constexpr std::uint32_t kFirmwareGroup = 0x1000000;

/// A SkyCut machine with the speeds, pressures and holders its brand gives it.
inline ModelCase SkyCutModel(const char* key, const char* cls, int speed, int pressure, int penPressure,
                             int holders = 1, std::uint32_t featuresB = 0x220)
{
    return {.key = key,
            .className = cls,
            .modelFlags = 0x24808007 | kFirmwareGroup,
            .featuresA = 0x162ebd7f,
            .featuresB = featuresB,
            .modelBits = 0x10008,
            .kinds = 0x63,
            .baud = 115200,
            .handshake = 4,
            .marks = MarkReading::BySensor,
            .cutSpeed = speed,
            .cutPressure = pressure,
            .penSpeed = speed,
            .penPressure = penPressure,
            .holders = holders,
            .tcpPort = 8080};
}

/// The MyCut machine: DMPL, serial first, marks of layout 4.
inline ModelCase MyCutModel(const char* key)
{
    return {.key = key,
            .className = "CQN_VeskCutterSettings_MyCut",
            .modelFlags = 0x4008007,
            .featuresA = 0x102ead7f,
            .featuresB = 0x40,
            .modelBits = 0x10008,
            .cmdLang = 2,
            .softSpeed = true,
            .regMark = 3,
            .kinds = 0x6B,
            .baud = 38400,
            .handshake = 8,
            .marks = MarkReading::BySensor,
            .lastKind = 1,
            .tcpPort = 9100};
}

/// A DORSK model as its constructor and the DORSK reset leave it.
inline ModelCase DorskModel(const char* key, const char* cls)
{
    return {.key = key,
            .className = cls,
            .modelFlags = 0x8000004,
            .modelFlags2 = 6,
            .featuresA = 0x17ee717b,
            .featuresB = 0x240,
            .modelBits = 8,
            .softSpeed = true,
            .kinds = 0x63,
            .baud = 9600,
            .handshake = 4,
            .marks = MarkReading::BySensor,
            .markReadFlags = 1,
            .tcpPort = 9100};
}

/// A Graphtec machine: 254 steps per inch, GP-GL, no blade offset or overcut.
inline ModelCase GraphtecModel(const char* key, const char* cls = "CQN_VeskCutterSettings_Graphtec")
{
    return {.key = key,
            .className = cls,
            .modelFlags = 0x200015,
            .featuresA = 0x160e117b,
            .featuresB = 0x200,
            .modelBits = 8,
            .cmdLang = 3,
            .uid = 254,
            .kinds = 0x67,
            .baud = 9600,
            .handshake = 4,
            .marks = MarkReading::BySensor,
            .bladeOffset = 0,
            .overcut = 0,
            .cutSpeed = 10,
            .cutPressure = 10,
            .penSpeed = 10,
            .penPressure = 10,
            .tcpPort = 9100,
            .family = FamilyCode::None};
}

/// The PEMMICK machine that reads its marks with the sensor.
inline ModelCase PemmickAutoMarkModel(const char* key)
{
    return {.key = key,
            .className = "CQN_VeskCutterSettings_PemmickAutoMark",
            .modelFlags = 0x800b,
            .featuresA = 0x60e3d7b,
            .featuresB = 0x240,
            .modelBits = 8,
            .softSpeed = true,
            .regMark = 3,
            .kinds = 0xB,
            .baud = 38400,
            .handshake = 4,
            .marks = MarkReading::BySensor,
            .cutSpeed = 4,
            .cutPressure = 50,
            .penSpeed = 4,
            .penPressure = 50};
}

/// The object of a brand that carries the key, listed or not.
inline CQN_VeskCutterSettings* ObjectWithKey(const CQN_VeskCutterRow& brand, const char* key,
                                             int occurrence = 0)
{
    for (int i = 0; CQN_VeskCutterSettings* m = brand.Object(i); ++i)
        if (m->GetKey().ToUtf8() == key && occurrence-- == 0)
            return m;
    return nullptr;
}

inline void ExpectModel(const CQN_VeskCutterSettings& m, const ModelCase& c)
{
    SCOPED_TRACE(c.key);
    EXPECT_STREQ(m.ClassName(), c.className);
    EXPECT_EQ(m.model_flags.Bits(), c.modelFlags);
    EXPECT_EQ(m.model_flags2, c.modelFlags2);
    EXPECT_EQ(m.feature_flags_a.Bits(), c.featuresA);
    EXPECT_EQ(m.feature_flags_b.Bits(), c.featuresB);
    EXPECT_EQ(m.model_bits, c.modelBits);
    EXPECT_EQ(m.cmd_lang, c.cmdLang);
    EXPECT_EQ(m.laser_default_x, c.laserX);
    EXPECT_EQ(m.laser_default_y, c.laserY);
    EXPECT_EQ(m.lx, c.laserX);
    EXPECT_EQ(m.ly, c.laserY);
    EXPECT_EQ(m.uid, static_cast<std::uint32_t>(c.uid));
    EXPECT_EQ(m.uix, c.uix != 0 ? c.uix : c.uid);
    EXPECT_EQ(m.uiy, c.uiy != 0 ? c.uiy : c.uid);
    EXPECT_EQ(m.use_softsp, c.softSpeed);
    EXPECT_EQ(m.cutmode, c.cutMode);
    EXPECT_EQ(m.p2c_regmark, c.regMark);
    EXPECT_EQ(m.connection_kinds.Bits(), c.kinds);
    EXPECT_EQ(m.last_kind, c.lastKind);
    EXPECT_EQ(m.comm.baud, c.baud);
    EXPECT_EQ(m.comm.handshake, c.handshake);
    if (c.tcpPort) {
        EXPECT_EQ(m.comm.tcpPort, *c.tcpPort);
    }
    EXPECT_EQ(m.GetRegMarkKind(), c.marks);
    EXPECT_EQ(m.GetFamilyCode(), c.family);
    EXPECT_EQ(m.default_blade_offset, c.bladeOffset);
    EXPECT_EQ(m.default_overcut, c.overcut);
    EXPECT_EQ(m.default_cut_speed, c.cutSpeed);
    EXPECT_EQ(m.default_cut_pressure, c.cutPressure);
    EXPECT_EQ(m.default_pen_speed, c.penSpeed);
    EXPECT_EQ(m.default_pen_pressure, c.penPressure);
    EXPECT_EQ(m.tool_holder_count, c.holders);
    EXPECT_EQ(m.mark_read_flags, c.markReadFlags);
    EXPECT_EQ(m.crv_res, c.crvRes);
}

/// Checks the models of a brand, each found by its key.
inline void ExpectModels(const BrandRow& row, std::initializer_list<ModelCase> cases)
{
    RegisterMarkSets(); // the mark set classes the program makes, as at start-up
    CQN_VeskCutterRow brand(row);
    SCOPED_TRACE(row.className);
    for (const ModelCase& c : cases) {
        const CQN_VeskCutterSettings* m = ObjectWithKey(brand, c.key, c.occurrence);
        ASSERT_NE(m, nullptr) << c.key;
        ExpectModel(*m, c);
    }
}

/// The class of the mark set each model answers with GetRegMarks at its
/// reset layout ("" for none), the models found by their keys.
inline void ExpectMarkSets(const BrandRow& row,
                           std::initializer_list<std::pair<const char*, const char*>> sets)
{
    RegisterMarkSets();
    CQN_VeskCutterRow brand(row);
    for (const auto& [key, cls] : sets) {
        CQN_VeskCutterSettings* m = ObjectWithKey(brand, key);
        ASSERT_NE(m, nullptr) << key;
        CQN_VeskRegMarksBase* set = m->GetRegMarks();
        EXPECT_STREQ(set != nullptr ? set->ClassName() : "", cls) << key;
    }
}

/// One built-in material preset: name, speed, pressure and type, and where
/// given its passes (0: none carried), up speed and second pressure.
struct MaterialCase
{
    const char* name;
    int speed;
    int pressure;
    PresetType type = PresetType::Cut;
    int passes = -1;
    int upSpeed = -1;
    int secondPressure = -1;
};

/// The machine material presets of a model, in order, with the current one.
inline void ExpectMaterials(CQN_VeskCutterSettings& m, std::initializer_list<MaterialCase> cases,
                            const char* current)
{
    CQN_VeskCutMaterialPresetManager& presets = m.OwnMaterialPresets();
    SCOPED_TRACE(m.GetKey().ToUtf8());
    ASSERT_EQ(presets.MachineCount(), static_cast<int>(cases.size()));
    int i = 0;
    for (const MaterialCase& c : cases) {
        const CQN_VeskCutMaterialPreset* p = presets.GetMachinePresetAt(i++);
        EXPECT_EQ(p->name.ToUtf8(), c.name);
        EXPECT_EQ(p->speed, c.speed) << c.name;
        EXPECT_EQ(p->pressure, c.pressure) << c.name;
        EXPECT_EQ(p->type, c.type) << c.name;
        if (c.passes >= 0) {
            EXPECT_EQ(p->Has(MaterialFlag::Passes) ? p->passes : 0, c.passes) << c.name;
        }
        if (c.upSpeed >= 0) {
            EXPECT_TRUE(p->Has(MaterialFlag::UpSpeed)) << c.name;
            EXPECT_EQ(p->upSpeed, c.upSpeed) << c.name;
        }
        if (c.secondPressure >= 0) {
            EXPECT_TRUE(p->Has(MaterialFlag::SecondPressure)) << c.name;
            EXPECT_EQ(p->secondPressure, c.secondPressure) << c.name;
        }
    }
    ASSERT_NE(presets.Current(), nullptr);
    EXPECT_EQ(presets.Current()->name.ToUtf8(), current);
}

} // namespace cuttest
