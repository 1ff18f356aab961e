// Speed goals of the generators: Make Pages from a CSV source as the rows
// and pages grow tenfold, a long Code 128 bar code against the encoding
// library writing its own SVG file, and a scatter preview of a circle as its
// area grows tenfold.
#include "BenchSuite.h"

#include "barcodes/ZintBarcode.h"
#include "document/Document.h"
#include "document/datasource/DataSources.h"
#include "document/page/Page.h"
#include "fxdialogs/generators/BarcodeDialog.h"
#include "generators/templates/TemplateDataSourceUtils.h"
#include "model/FontFixtures.h"
#include "model/TextFixtures.h"
#include "model/object/ObjectShape.h"
#include "model/rhinestone/Stone.h"
#include "pathops/stones/RhinestoneLayouts.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

std::string TempFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

/// Makes the pages of a CSV file of `rows` names, one linked text per copy,
/// 20 copies a page, all rows on their pages.
void MakeCsvPages(int rows)
{
    static FontRecord font;
    static const bool loaded = font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular"));
    if (!loaded)
        return;
    const std::string path = TempFile("bench-names-" + std::to_string(rows) + ".csv");
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path);
        for (int i = 0; i < rows; ++i)
            out << "Name " << i << ",Row " << i << "\n";
    }
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    auto csv = std::make_unique<CQN_VeskTemplateDataSourceCsv>();
    csv->name = CQN_WideString("Names");
    csv->SetAutoIncrement(true);
    if (!csv->AttachFile(CQN_FilePath(path)))
        return;
    CQN_VeskTemplateDataSource* source = csv.get();
    (void)AddTemplateDataSource(*document.GetDataSources(), std::move(csv), 0);
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeText(*text, font, "Name");
    text->side.Set(&CQN_VeskObjectSide::template_dsrc, source);
    text->side.Set(&CQN_VeskObjectSide::template_use, true);
    (void)page->AddObject(std::move(text));
    document.template_pages.columns = 4;
    document.template_pages.rows = 5;
    document.template_pages.total_copies = 20;
    document.template_pages.total_pages = rows / 20;
    (void)CQN_VeskTemplateDataSourceUtils().MakePages(document);
}

double CsvPagesScaling() { return BenchSuite::Scaling(MakeCsvPages, 1000, 10000, 2); }

/// The dialog's bar code of 80 characters against the encoding library
/// writing its own vector file of it (EPS).
double BarcodeRatio()
{
    CQN_ZintBarcodeParams params;
    std::string data;
    for (int i = 0; i < 80; ++i)
        data += static_cast<char>('A' + i % 26);
    params.text = CQN_WideString(data.c_str());
    params.outputPath = CQN_FilePath(TempFile("bench-code128.eps"));
    const double dialog = BenchSuite::Seconds(
        [&] {
            std::int32_t error = 0;
            (void)MakeBarcodeGroup(params, error);
        },
        20);
    const double library = BenchSuite::Seconds(
        [&] {
            CQN_ZintBarcode barcode;
            (void)barcode.WriteSymbolFile(params);
        },
        20);
    return BenchSuite::Ratio(dialog, library);
}

/// Seconds of the scatter dialog's preview work on a circle of that diameter.
double SecondsToScatterCircle(double diameterInches)
{
    auto design = std::make_unique<CQN_VeskObjectShape>();
    design->GetPathList().AddCircle({0, 0, 10, 10});
    design->UpdateVisualBounds();
    const CQN_VeskStone stone(std::move(design));
    RhinestoneSettings settings;
    settings.stone = &stone;
    settings.outline = false;
    settings.fill = true;
    settings.fillPattern = 7;
    settings.fillSizeMm = 2.0;
    CQN_VeskObjectShape circle;
    circle.GetPathList().AddCircle({0, 0, diameterInches * 96, diameterInches * 96});
    circle.UpdateVisualBounds();
    return BenchSuite::Seconds([&] { (void)circle.SetRhinestoneSettings(&settings, true); }, 1);
}

double ScatterScaling()
{
    RegisterRhinestonePlacement();
    double small = 1e300, large = 1e300;
    for (int run = 0; run < 3; ++run) {
        small = std::min(small, SecondsToScatterCircle(10));
        large = std::min(large, SecondsToScatterCircle(10 * std::sqrt(10.0)));
    }
    return BenchSuite::Ratio(large, small);
}

} // namespace

void RegisterBench_Generators(BenchSuite& suite)
{
    suite.Add("make pages: 10,000 CSV rows on 500 pages vs 1,000 rows on 50 pages", 15.0, CsvPagesScaling);
    suite.Add("barcode: Code 128 of 80 characters vs the encoder writing its EPS file", 3.0, BarcodeRatio);
    suite.Add("rhinestone scatter: preview of ten times the area of a 10-inch circle", 15.0, ScatterScaling);
}
