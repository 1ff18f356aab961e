// Variable-data pages: which values each made page reads, where the copies
// go, and how texts that reference other sources count their values.

#include "generators/templates/TemplateDataSourceUtils.h"

#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "document/datasource/DataSourceFile.h"
#include "document/datasource/DataSources.h"
#include "document/page/Page.h"
#include "imaging/codecs/Png.h"
#include "model/FontFixtures.h"
#include "model/TextFixtures.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh document whose page 0 is the template, with one counting source, Serial.
// MakePages appends the made pages behind the template, so the tests read their results from index
// 1 on.
class TemplatePages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with a font that did not load.
        ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
        page = document.AddNewPage();
        // The values read from this code are N1, N2 and so on, without the zeros.
        serial = AddCode("Serial", "N001");
    }

    // Answers a plain pointer, taken before the move, because the document's source list owns the
    // source afterwards. The pointer is good only as long as the document keeps the source.
    CQN_VeskTemplateDataSource* AddCode(const char* name, const char* code)
    {
        auto source = std::make_unique<CQN_VeskTemplateDataSourceCode>();
        source->name = CQN_WideString(name);
        source->code = CQN_WideString(code);
        source->SetAutoIncrement(true);
        CQN_VeskTemplateDataSource* kept = source.get();
        EXPECT_TRUE(AddTemplateDataSource(*document.GetDataSources(), std::move(source), 0));
        return kept;
    }

    // The text gets no auto increment of its own: its value changes through the sources that it
    // names in braces, so those must be in the same document under exactly that name.
    CQN_VeskTemplateDataSource* AddText(const char* name, const char* text)
    {
        auto source = std::make_unique<CQN_VeskTemplateDataSourceText>();
        source->name = CQN_WideString(name);
        source->text = CQN_WideString(text);
        CQN_VeskTemplateDataSource* kept = source.get();
        EXPECT_TRUE(AddTemplateDataSource(*document.GetDataSources(), std::move(source), 0));
        return kept;
    }

    /// A text on the template page linked to the source.
    CQN_VeskObject* AddLinkedText(CQN_VeskTemplateDataSource* source, double x = 0)
    {
        // The typed X is only a placeholder. The copies show the source's value in its place,
        // while the template itself keeps the X.
        auto text = std::make_unique<CQN_VeskObjectGroupText>();
        textfixtures::TypeText(*text, font, "X");
        text->Translate(x, 0, TransformStore);
        // The link and the switch that puts it to use are two separate properties, and both are
        // set for a text that is to be filled.
        text->side.Set(&CQN_VeskObjectSide::template_dsrc, source);
        text->side.Set(&CQN_VeskObjectSide::template_use, true);
        CQN_VeskObject* kept = text.get();
        EXPECT_TRUE(page->AddObject(std::move(text)));
        return kept;
    }

    // The copies may be fewer than the cells: 2 rows of 3 columns with 5 copies leave the sixth
    // cell empty.
    void Grid(int rows, int columns, int copies)
    {
        document.template_pages.rows = rows;
        document.template_pages.columns = columns;
        document.template_pages.total_copies = copies;
    }

    /// The texts of a page's top level, in page order.
    static std::vector<std::string> Texts(const CQN_VeskPage& made)
    {
        // Children come in stacking order, bottom first, which need not be the order in which the
        // values were handed out. Objects that are not texts are passed over, so an index here is
        // not a child index.
        std::vector<std::string> found;
        for (const auto& object : made.GetRoot()->Children()) {
            const auto* text = dynamic_cast<const CQN_VeskObjectGroupText*>(object.get());
            if (text == nullptr)
                continue;
            std::u16string chars;
            // In these texts glyph_id holds the character code, so the string can be put together
            // from the glyphs again.
            for (int i = 0; i < text->GlyphCount(); ++i)
                chars += char16_t(text->GlyphAt(i)->glyph_id);
            found.push_back(CQN_WideString(chars).ToUtf8String());
        }
        return found;
    }

    /// The texts of the pages made after the template.
    std::vector<std::vector<std::string>> MadePages()
    {
        // Starts at 1 because page 0 is the template.
        std::vector<std::vector<std::string>> pages;
        for (std::size_t i = 1; i < document.PageCount(); ++i)
            pages.push_back(Texts(*document.GetPage(i)));
        return pages;
    }

    // Declared ahead of the document and so destroyed after it: the font outlives the texts typed
    // with it.
    FontRecord font;
    CQN_VeskDocument document;
    // Both pointers refer to objects that the document owns; SetUp fills them.
    CQN_VeskPage* page = nullptr;
    CQN_VeskTemplateDataSource* serial = nullptr;
};

using Pages = std::vector<std::vector<std::string>>;

TEST_F(TemplatePages, EachRunReadsTheValuesOfItsPages)
{
    struct Case
    {
        const char* what;
        // The page numbers count from 0 and the start record from 1: "From 3 to 4" passes 2 and 3,
        // while a start of 1 reads N1 first. Mode 0 makes all pages, 1 a single page and 2 a
        // range.
        int mode, totalPages, first, last, start;
        Pages expected;
    };
    // With 5 copies a page, page p counted from 1 begins at value 5 * (p - 1) + 1: page 2 at N6,
    // page 3 at N11. In the modes for one page and for a range the total of 9 pages has no effect.
    const Pages allTwo = {{"N1", "N2", "N3", "N4", "N5"}, {"N6", "N7", "N8", "N9", "N10"}};
    for (const Case& c : std::initializer_list<Case>{
             {"All, 2 pages", 0, 2, 0, 0, 1, allTwo},
             // The page fields of the other modes do not move "All".
             {"All, a first page left from before", 0, 2, 3, 3, 1, allTwo},
             {"From 3 to 4", 2, 9, 2, 3, 1, {{"N11", "N12", "N13", "N14", "N15"}, {"N16", "N17", "N18", "N19", "N20"}}},
             {"Page 2", 1, 9, 1, 1, 1, {{"N6", "N7", "N8", "N9", "N10"}}},
             // The start number shifts the run once, not once per page.
             {"Start 3", 0, 2, 0, 0, 3, {{"N3", "N4", "N5", "N6", "N7"}, {"N8", "N9", "N10", "N11", "N12"}}},
         }) {
        SCOPED_TRACE(c.what);
        // Removes the pages of the case before. The dropped result of TakePage destroys the page,
        // and since the later pages move down, index 1 is the next one each time.
        while (document.PageCount() > 1)
            (void)document.TakePage(document.GetPage(1));
        // The first case adds the text, and the others go on with the same template. That works
        // only because a run leaves the template unchanged, which the last check of the loop
        // confirms.
        if (page->GetRoot()->GetChildCount() == 0)
            AddLinkedText(serial);
        // A run leaves its last made page current, and that page has just been removed. MakePages
        // is given the document alone, so the template is made current again before the next run.
        document.SetCurrentPage(page);
        Grid(2, 3, 5);
        document.template_pages.page_mode = c.mode;
        document.template_pages.total_pages = c.totalPages;
        document.template_pages.first_page = c.first;
        document.template_pages.last_page = c.last;
        document.template_pages.start_record = c.start;
        ASSERT_TRUE(CQN_VeskTemplateDataSourceUtils().MakePages(document));
        EXPECT_EQ(MadePages(), c.expected);
        EXPECT_EQ(document.GetCurrentPage(), document.GetPage(document.PageCount() - 1));
        EXPECT_EQ(Texts(*page), std::vector<std::string>{"X"}) << "the template stays as it was";
    }
}

TEST_F(TemplatePages, CopiesFillTheGridRowByRowFromATenthOfAnInch)
{
    // Position and size are in inches. The position 3, 2 does not show in the copies, as the first
    // cell starts at 0.1, 0.1 wherever the template's object stands.
    auto rect = documentfixtures::MakeRect(3, 2, 1, 0.5);
    ASSERT_TRUE(page->AddObject(std::move(rect)));
    auto locked = documentfixtures::MakeRect(5, 5, 2, 2);
    // A locked object is carried over once, at its own place, and has no part in the cell size. If
    // it counted, the cells would be larger than 1 x 0.5.
    locked->locked = true;
    ASSERT_TRUE(page->AddObject(std::move(locked)));
    Grid(2, 3, 5);
    // The spacing is the gap between cells and not the distance between their corners. Columns
    // start at 0.1, 0.1 + 1 + 0.5 = 1.6 and 3.1, and the second row at 0.1 + 0.5 + 0.25 = 0.85.
    document.template_pages.column_spacing = 0.5;
    document.template_pages.row_spacing = 0.25;
    ASSERT_TRUE(CQN_VeskTemplateDataSourceUtils().MakePages(document));
    ASSERT_EQ(document.PageCount(), 2u);
    const CQN_VeskPage& made = *document.GetPage(1);
    ASSERT_EQ(made.GetRoot()->GetChildCount(), 6u) << "the locked object once, then five copies";
    std::vector<std::pair<double, double>> corners;
    for (const auto& object : made.GetRoot()->Children()) {
        const CQN_VeskBounds b = object->GetBounds();
        // Bounds are in units of 1/96 inch, so the division gives inches again.
        corners.emplace_back(b.x0 / 96, b.y0 / 96);
    }
    // Cells of 1 x 0.5 inch, gaps of 0.5 across and 0.25 down: 3 + 2.
    const std::vector<std::pair<double, double>> expected = {
        {5, 5}, {0.1, 0.1}, {1.6, 0.1}, {3.1, 0.1}, {0.1, 0.85}, {1.6, 0.85}};
    // Must be fatal, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(corners.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(corners[i].first, expected[i].first, 1e-6) << i;
        EXPECT_NEAR(corners[i].second, expected[i].second, 1e-6) << i;
    }
}

TEST_F(TemplatePages, ACopyKeepsTheTemplatesStackingWhileItsTopObjectTakesTheFirstValue)
{
    // A red square under a blue one that overlaps it, and a text above both.
    auto red = documentfixtures::MakeRect(0, 0, 1, 1);
    // The copies carry the names over, and that is how the test recognises them on the made page.
    red->name = CQN_WideString("red");
    ASSERT_TRUE(page->AddObject(std::move(red)));
    auto blue = documentfixtures::MakeRect(0.5, 0.5, 1, 1);
    blue->name = CQN_WideString("blue");
    ASSERT_TRUE(page->AddObject(std::move(blue)));
    // A is added before B and so lies below it; the two offsets keep the texts apart.
    AddLinkedText(serial, 2)->name = CQN_WideString("A");
    AddLinkedText(serial, 3)->name = CQN_WideString("B");
    Grid(1, 2, 2);
    // Values go from top to bottom within a cell, while the objects are stacked from bottom to
    // top. The first cell gives B N1 and A N2, the second B N3 and A N4, so reading upwards the
    // page shows N2, N1, N4, N3.
    ASSERT_TRUE(CQN_VeskTemplateDataSourceUtils().MakePages(document));
    const CQN_VeskPage& made = *document.GetPage(1);
    std::vector<std::string> names;
    for (const auto& object : made.GetRoot()->Children())
        names.push_back(object->name.ToUtf8String());
    EXPECT_EQ(names, (std::vector<std::string>{"red", "blue", "A", "B", "red", "blue", "A", "B"}));
    // Within a cell the template's top object reads first: B N1, A N2.
    EXPECT_EQ(Texts(made), (std::vector<std::string>{"N2", "N1", "N4", "N3"}));
}

TEST_F(TemplatePages, ATextTakesOneValuePerReferenceAlsoThroughAnotherText)
{
    // Two references to the same source take two values in a row, so one copy reads N1-N2 and the
    // next N3-N4.
    CQN_VeskTemplateDataSource* pair = AddText("Pair", "{Serial}-{Serial}");
    // Has no direct reference to Serial. Its two values per copy are found only by following Pair,
    // and counting one value here would start the second page too early.
    CQN_VeskTemplateDataSource* label = AddText("Label", "#{Pair}");
    for (auto [source, expected] : std::initializer_list<std::pair<CQN_VeskTemplateDataSource*, Pages>>{
             {pair, {{"N1-N2", "N3-N4"}, {"N5-N6", "N7-N8"}}},
             {label, {{"#N1-N2", "#N3-N4"}, {"#N5-N6", "#N7-N8"}}},
         }) {
        while (document.PageCount() > 1)
            (void)document.TakePage(document.GetPage(1));
        // The template is emptied too, since the linked text of the case before would take values
        // of its own. Deleting child 0 until none is left needs no index bookkeeping.
        while (page->GetRoot()->GetChildCount() > 0)
            (void)page->DeleteObject(page->GetRoot()->GetChild(0));
        AddLinkedText(source);
        document.SetCurrentPage(page);
        // Two copies with two values each use 4 values a page, so the second page starts at N5.
        Grid(1, 2, 2);
        document.template_pages.total_pages = 2;
        // Both cases expect N1 first, so a run has to take the sources back to the start record
        // and not go on where the last run stopped.
        ASSERT_TRUE(CQN_VeskTemplateDataSourceUtils().MakePages(document));
        EXPECT_EQ(MadePages(), expected) << source->name.ToUtf8String();
        EXPECT_EQ(serial->GetUsesPerPage(), 4) << "two values per copy, two copies";
    }
}

TEST_F(TemplatePages, APreviewPageStartsWhereItsPageOfTheRunStarts)
{
    AddLinkedText(serial);
    Grid(2, 3, 5);
    document.template_pages.start_record = 3;
    CQN_VeskTemplateDataSourceUtils utils;
    // The count covers one copy of the template, here one value. It has to come before the two
    // calls below, which build on it.
    utils.CountUses(document, *page);
    // Five copies a page make 5 values a page.
    serial->SetUsesPerPage(serial->GetUsesPerPage() * 5);
    // The page index counts from 0, so the second page is 1. Seeking there skips 1 * 5 values from
    // start record 3, which makes N8 the first value.
    serial->SeekRecord(2 - 1);
    // The page comes back owned by the caller and is not among the document's pages, as a preview
    // needs it.
    std::unique_ptr<CQN_VeskPage> second = utils.MakePage(document, *page);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Texts(*second), (std::vector<std::string>{"N8", "N9", "N10", "N11", "N12"}));
}

} // namespace

namespace {

TEST(TemplatePagesCsv, ARunReadsItsDataFileOnceAndAsItIsWhenTheRunStarts)
{
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    const std::string path = ::testing::TempDir() + "template-names.csv";
    // The file has no header line: its first line is already a value. The temporary stream closes
    // at the end of the statement, so the file is complete before it is attached.
    std::ofstream(path) << "Ada\nGrace\nEdsger\nBarbara\n";
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    auto csv = std::make_unique<CQN_VeskTemplateDataSourceCsv>();
    csv->name = CQN_WideString("Names");
    csv->SetAutoIncrement(true);
    ASSERT_TRUE(csv->AttachFile(CQN_FilePath(path)));
    // Keeps the concrete type, which CsvFile() and GetCsvOptions() below need, after the ownership
    // has moved to the document.
    CQN_VeskTemplateDataSourceCsv* source = csv.get();
    ASSERT_TRUE(AddTemplateDataSource(*document.GetDataSources(), std::move(csv), 0));
    CQN_CsvTable& table = *source->CsvFile()->table;
    // Puts the old names into memory, so a run that trusted loaded rows would print Ada and not
    // Alan.
    ASSERT_TRUE(table.LoadRows(source->GetCsvOptions()));
    // The file changes after an earlier reading: a run starts from the file as it is.
    std::ofstream(path) << "Alan\nKaren\nDonald\nFran\n";
    // The two writes can fall within the same tick of the file's time stamp. With a load time of
    // zero the rows count as older than the file however fast the test runs.
    table.load_time = 0;
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeText(*text, font, "X");
    text->side.Set(&CQN_VeskObjectSide::template_dsrc, source);
    text->side.Set(&CQN_VeskObjectSide::template_use, true);
    ASSERT_TRUE(page->AddObject(std::move(text)));
    // The grid stays at its defaults, which give one copy a page, so the four pages read the four
    // rows in turn.
    document.template_pages.total_pages = 4;
    ASSERT_TRUE(CQN_VeskTemplateDataSourceUtils().MakePages(document));
    std::vector<std::string> names;
    for (std::size_t i = 1; i < document.PageCount(); ++i) {
        // The cast gives null for any other kind of object, so the check below must be fatal
        // before the glyphs are read.
        const auto* made = dynamic_cast<const CQN_VeskObjectGroupText*>(document.GetPage(i)->GetRoot()->GetChild(0));
        ASSERT_NE(made, nullptr);
        std::u16string chars;
        for (int g = 0; g < made->GlyphCount(); ++g)
            chars += char16_t(made->GlyphAt(g)->glyph_id);
        names.push_back(CQN_WideString(chars).ToUtf8String());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alan", "Karen", "Donald", "Fran"}));
    EXPECT_FALSE(table.hold_rows) << "after the run the table reads the file again when it changes";
}

} // namespace

namespace {

// An image cell that names its picture by the project's folder gives the
// made pages that picture when the pages are made from the menu, as it does
// in the copies preview.
TEST(TemplatePagesCsv, ProjectFolderPicturesReachPagesMadeFromTheMenu)
{
    namespace fs = std::filesystem;
    // The folder may be there from an earlier run; create_directories accepts that, and the files
    // in it are written anew.
    const fs::path folder = fs::path(::testing::TempDir()) / "project-pictures";
    fs::create_directories(folder);
    // Large enough for the 4 x 4 picture at 3 bytes a pixel. The 2 x 2 picture uses only the start
    // of it. Both look alike, so the width alone tells them apart.
    const std::vector<std::uint8_t> grey(4 * 4 * 3, 128);
    ASSERT_TRUE(PngWriteToFile(2, 2, 24, grey.data(), (folder / "old.png").string()));
    ASSERT_TRUE(PngWriteToFile(4, 4, 24, grey.data(), (folder / "logo.png").string()));
    std::ofstream((folder / "pictures.csv").string()) << "{project}/logo.png\n";
    CQN_VeskDocument document;
    // No file is ever written under this name. Only the path counts, as its folder is what
    // {project} in the cell stands for.
    document.SetFilePath(CQN_FilePath((folder / "labels.vdn6").string()));
    CQN_VeskPage* page = document.AddNewPage();
    auto csv = std::make_unique<CQN_VeskTemplateDataSourceCsv>();
    csv->name = CQN_WideString("Pictures");
    // Makes the cell's text count as the path of a picture.
    csv->data_type = CQN_VeskTemplateDataSourceCsv::DataType::Image;
    ASSERT_TRUE(csv->AttachFile(CQN_FilePath((folder / "pictures.csv").string())));
    CQN_VeskTemplateDataSource* source = csv.get();
    ASSERT_TRUE(AddTemplateDataSource(*document.GetDataSources(), std::move(csv), 0));
    auto image = std::make_unique<CQN_VeskObjectImage>();
    // The template starts with the picture 2 pixels wide. A cell that could not be resolved would
    // not give the width of 4 that is checked at the end.
    ASSERT_TRUE(image->LoadFromFile(CQN_FilePath((folder / "old.png").string())));
    image->side.Set(&CQN_VeskObjectSide::template_dsrc, source);
    image->side.Set(&CQN_VeskObjectSide::template_use, true);
    ASSERT_TRUE(page->AddObject(std::move(image)));
    ASSERT_TRUE(CQN_VeskTemplateDataSourceUtils().MakePages(document));
    ASSERT_EQ(document.PageCount(), 2u);
    const auto* made = dynamic_cast<const CQN_VeskObjectImage*>(document.GetPage(1)->GetRoot()->GetChild(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->pixel_width, 4) << "the picture of the project's folder";
}

} // namespace
