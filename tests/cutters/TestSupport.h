#pragma once
// Small helpers of the catalogue tests: a scratch folder, reading a file back,
// a brand built from its row with its presets, and the check of what a brand
// row answers.

#include "cutters/CatalogueRows.h"
#include "cutters/CutterRow.h"
#include "cutters/catalogue/Models.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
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

/// What a brand answers at its start index, from its Part's brand tables.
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

} // namespace cuttest
