// Speed goals of the text objects: cloning, appending, typing a whole text
// and deleting a selection from it grow with its length.

#include "BenchSuite.h"

#include "document/Document.h"
#include "document/datasource/DataSources.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "formats/svg/ImporterSvg.h"
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "platform/system/ProgramPaths.h"
#include "project/Vskf.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// The glyphs of a text of n characters of the program's single-line font in
// lines of 50, made but not yet placed.
std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> MakeGlyphs(FontRecord& font, int n)
{
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs;
    const std::u16string letters = u"CILNOTVXZ ";
    for (int i = 0; i < n; ++i) {
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        GlyphBuildParams params;
        params.font = &font;
        params.character = (i % 50 == 49) ? u'\n' : letters[std::size_t(i) % letters.size()];
        if (glyph->InitFromChar(params))
            glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

// Those glyphs typed into a text.
std::unique_ptr<CQN_VeskObjectGroupText> MakeText(FontRecord& font, int n)
{
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    text->TypeText(MakeGlyphs(font, n), 0, nullptr);
    return text;
}

// Characters of n letters in lines of 50 for an SVG text or a data value.
std::string Letters(int n, const char* lineBreak)
{
    const std::string letters = "CILNOTVXZ ";
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i % 50 == 49)
            out += lineBreak;
        else
            out += letters[std::size_t(i) % letters.size()];
    }
    return out;
}

// The best of a few runs of work, each given fresh input by prepare.
template <class Prepare, class Work> double BestOf(int runs, Prepare prepare, Work work)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        auto input = prepare();
        const auto start = std::chrono::steady_clock::now();
        work(input);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

CQN_FilePath SingleLineFont()
{
    CQN_FilePath path(vd::platform::ResourceFolder());
    path.AppendComponent("fonts/single-line/VardenoSingleLine.opf");
    return path;
}

/// Seconds to delete the first half of a text of `n` glyphs as one
/// selection; the glyphs stand in one line and building it is not timed.
double SecondsToDeleteFirstHalf(int n)
{
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    for (int i = 0; i < n; ++i) {
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        glyph->advance_width = 0.1;
        (void)text->InsertChild(std::move(glyph), i);
    }
    text->SetCursor(0);
    text->SetSelection(0, n / 2);
    const auto start = std::chrono::steady_clock::now();
    const int deleted = text->DeleteText(0, nullptr);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return deleted == n / 2 && text->GlyphCount() == n - n / 2 ? spent.count() : 1e300;
}

} // namespace

void RegisterBench_Text(BenchSuite& suite)
{
    suite.Add("text: deleting half of 200,000 characters vs 20,000", 15.0,
              [] { return BenchSuite::TimedScaling(SecondsToDeleteFirstHalf, 20000, 200000); });
    suite.Add("text: cloning 5,000 characters vs 500", 15.0, [] {
        FontRecord font;
        if (!font.LoadFromFile(SingleLineFont()))
            return 1e9;
        // Ten short texts against one long one, so that both measurements
        // walk as much memory and only the scaling of the copy itself counts.
        std::vector<std::unique_ptr<CQN_VeskObjectGroupText>> shortTexts;
        for (int k = 0; k < 10; ++k)
            shortTexts.push_back(MakeText(font, 500));
        const auto longText = MakeText(font, 5000);
        // Freeing the copies is not part of cloning: each run keeps them until
        // its time is taken.
        const auto bestOf = [](const std::vector<const CQN_VeskObjectGroupText*>& sources) {
            double best = 1e300;
            for (int run = 0; run < 7; ++run) {
                std::vector<std::unique_ptr<CQN_VeskObject>> copies;
                copies.reserve(sources.size());
                const auto start = std::chrono::steady_clock::now();
                for (const CQN_VeskObjectGroupText* text : sources)
                    copies.push_back(text->Clone());
                const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
                best = std::min(best, spent.count());
            }
            return best;
        };
        std::vector<const CQN_VeskObjectGroupText*> shortSources;
        for (const auto& text : shortTexts)
            shortSources.push_back(text.get());
        const double shortCopy = bestOf(shortSources) / 10;
        const double longCopy = bestOf({longText.get()});
        return BenchSuite::Ratio(longCopy, shortCopy);
    });

    // A project reader appends the glyphs it has placed itself, one by one.
    // Ten short texts against one long one, so that both walk as much memory.
    suite.Add("text: appending 5,000 placed characters vs 500", 15.0, [] {
        FontRecord font;
        if (!font.LoadFromFile(SingleLineFont()))
            return 1e9;
        const auto append = [&font](int texts, int n) {
            double best = 1e300;
            for (int run = 0; run < 5; ++run) {
                std::vector<std::vector<std::unique_ptr<CQN_VeskObjectGlyph>>> glyphs;
                for (int k = 0; k < texts; ++k)
                    glyphs.push_back(MakeGlyphs(font, n));
                std::vector<CQN_VeskObjectGroupText> made(static_cast<std::size_t>(texts));
                const auto start = std::chrono::steady_clock::now();
                for (int k = 0; k < texts; ++k)
                    for (auto& glyph : glyphs[std::size_t(k)])
                        made[std::size_t(k)].InsertGlyph(std::move(glyph));
                const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
                best = std::min(best, spent.count());
            }
            return best;
        };
        const double small = append(10, 500) / 10;
        const double large = append(1, 5000);
        return BenchSuite::Ratio(large, small);
    });

    // A project file's arched text comes back glyph by glyph from the reader.
    suite.Add("text: reading an arched text of 5,000 characters vs 500", 15.0, [] {
        FontRecord font;
        if (!font.LoadFromFile(SingleLineFont()))
            return 1e9;
        const auto read = [&font](int texts, int n) {
            CQN_VeskVskfV6 format;
            CQN_XmlWriterMemory writer;
            CQN_XmlWriterOptions options;
            options.header = false;
            if (!writer.OpenMemory(options))
                return 1e9;
            writer.PutString("<objects>");
            for (int k = 0; k < texts; ++k) {
                CQN_VeskObjectGroupTextArch arch(4.0, ArchType::Outside);
                (void)arch.InsertGlyphs(MakeGlyphs(font, n));
                format.WriteObject(arch, writer);
            }
            writer.PutString("</objects>");
            writer.Close();
            CQN_XmlReader reader;
            if (!reader.LoadFromMemory(std::string(writer.Text())))
                return 1e9;
            return BestOf(
                5, [] { return 0; },
                [&](int) {
                    for (CQN_XmlNode e = reader.GetRoot().FirstElementChild(); e; e = e.NextElementSibling())
                        if (auto text = format.CreateObject(e.Name(), e); !text || text->GetChildCount() == 0)
                            return false;
                    return true;
                });
        };
        const double small = read(10, 500) / 10;
        const double large = read(1, 5000);
        return BenchSuite::Ratio(large, small);
    });

    // Undoing the deletion of a whole arched text puts every glyph back.
    suite.Add("text: undoing the deletion of an arched text of 5,000 characters vs 500", 15.0, [] {
        FontRecord font;
        if (!font.LoadFromFile(SingleLineFont()))
            return 1e9;
        const auto undo = [&font](int texts, int n) {
            double best = 1e300;
            for (int run = 0; run < 5; ++run) {
                CQN_VeskDocument doc;
                CQN_VeskPage* page = doc.AddNewPage();
                std::vector<CQN_VeskObjectGroupText*> arches;
                for (int k = 0; k < texts; ++k) {
                    auto arch = std::make_unique<CQN_VeskObjectGroupTextArch>(4.0, ArchType::Outside);
                    (void)arch->InsertGlyphs(MakeGlyphs(font, n));
                    arches.push_back(arch.get());
                    (void)page->AddObject(std::move(arch));
                }
                auto action = std::make_unique<CQN_UndoAction_Vesk>(&doc);
                (void)action->SaveUndoState(0);
                for (CQN_VeskObjectGroupText* arch : arches) {
                    arch->SetSelection(0, arch->GlyphCount());
                    (void)arch->DeleteText(0, action.get());
                }
                (void)action->SaveRedoState(0);
                const auto start = std::chrono::steady_clock::now();
                (void)action->Undo();
                const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
                best = std::min(best, spent.count());
            }
            return best;
        };
        const double small = undo(10, 500) / 10;
        const double large = undo(1, 5000);
        return BenchSuite::Ratio(large, small);
    });

    // An SVG text run becomes one text object, typed as a whole.
    suite.Add("text: importing an SVG text of 5,000 characters vs 500", 15.0, [] {
        FontSet fonts;
        if (!EnumerateSystemFonts(fonts))
            return 1e9;
        const auto import = [&fonts](int texts, int n) {
            std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">";
            for (int k = 0; k < texts; ++k)
                svg += "<text x=\"10\" y=\"" + std::to_string(20 + k * 30) +
                       "\" font-family=\"Liberation Sans\" font-size=\"12\">" + Letters(n, " ") + "</text>";
            svg += "</svg>";
            return BestOf(
                5, [] { return 0; },
                [&](int) {
                    CQN_VeskObjectImporterSvg importer(96);
                    importer.SetFontSet(&fonts);
                    auto design = importer.ImportFromMemory(svg.data(), svg.size(), 0);
                    (void)design;
                });
        };
        const double small = import(10, 500) / 10;
        const double large = import(1, 5000);
        return BenchSuite::Ratio(large, small);
    });

    // A data source writes its value into a template text.
    suite.Add("text: filling a data value of 5,000 characters vs 500", 15.0, [] {
        FontRecord font;
        if (!font.LoadFromFile(SingleLineFont()))
            return 1e9;
        const auto fill = [&font](int texts, int n) {
            const CQN_WideString value(Letters(n, "\n"));
            return BestOf(
                5,
                [&] {
                    std::vector<std::unique_ptr<CQN_VeskObjectGroupText>> made;
                    for (int k = 0; k < texts; ++k)
                        made.push_back(MakeText(font, 2));
                    return made;
                },
                [&](std::vector<std::unique_ptr<CQN_VeskObjectGroupText>>& made) {
                    CQN_VeskTemplateDataSourceCode code;
                    for (auto& text : made)
                        (void)code.SetObjectText(*text, value);
                });
        };
        const double small = fill(10, 500) / 10;
        const double large = fill(1, 5000);
        return BenchSuite::Ratio(large, small);
    });
}
