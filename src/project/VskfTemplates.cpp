// The page's guide lines, and the template data sources of a document with
// the links of its objects to them.

#include "project/Vskf.h"
#include "project/VskfIo.h"

#include "document/Document.h"
#include "document/datasource/DataSourceFile.h"
#include "document/datasource/DataSourceList.h"
#include "document/datasource/DataSources.h"
#include "document/page/Page.h"
#include "model/group/ObjectCanvas.h"
#include "model/group/ObjectGroup.h"
#include "model/guides/Guideline.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"

#include "foundation/xml/XmlWriter.h"

#include <cmath>

using vskf::Attributes;
using vskf::Children;
using vskf::Keyword;
using vskf::Next;
using vskf::WordOf;

namespace {

constexpr Keyword<int> kSizeModes[] = {{"n", 0}, {"k", 1}, {"m", 2}, {"s", 3}};

void WriteGuide(const CQN_VeskGuideline& g, CQN_XmlWriter& w)
{
    w.PutString(g.orientation == GuideOrientation::Horizontal ? "<guide d=\"h" : "<guide d=\"v");
    Next(w, "n"), w.WriteTextString(g.name);
    Next(w, "c"), w.WriteColor(g.color);
    Next(w, "x"), w.PutDouble(g.x);
    Next(w, "y"), w.PutDouble(g.y);
    Next(w, "a"), w.PutDouble(g.angle);
    Next(w, "l"), w.PutBool(g.locked);
    Next(w, "v"), w.PutBool(g.visible);
    w.PutString("\"/>\n");
}

} // namespace

void CQN_VeskVskf::WriteGuides(CQN_VeskPage& page, CQN_XmlWriter& w)
{
    w.PutString("<guides>");
    if (const GuidelineSet* set = page.guidelines.get()) {
        for (const auto& line : set->Horizontal())
            WriteGuide(*line, w);
        for (const auto& line : set->Vertical())
            WriteGuide(*line, w);
    }
    w.PutString("</guides>\n");
}

bool CQN_VeskVskf::ReadGuides(CQN_VeskPage& page, CQN_XmlNode element)
{
    for (CQN_XmlNode child : Children(element)) {
        if (!child.IsNamed("guide"))
            continue;
        // A page without a set of its own gets one with its first guide.
        if (!page.guidelines)
            page.guidelines = MakeRecord<GuidelineSet>();
        auto line = std::make_unique<CQN_VeskGuideline>();
        Attributes a(child);
        std::u16string direction;
        if (a.Text("d", direction))
            line->orientation =
                vskf::EqualsAscii(direction, "h") ? GuideOrientation::Horizontal : GuideOrientation::Vertical;
        a.Text("n", line->name);
        a.Color("c", line->color);
        a.Double("x", line->x), a.Double("y", line->y), a.Double("a", line->angle);
        a.Bool("l", line->locked), a.Bool("v", line->visible);
        // A line at the place of one already there stays with us and goes.
        page.guidelines->Add(line);
    }
    return true;
}

void CQN_VeskVskf::WriteTemplateDataSourceList(CQN_VeskDocument& document, CQN_XmlWriter& w)
{
    const CQN_VeskTemplateDataSourceList* list = document.GetDataSources();
    if (!list)
        return;
    w.PutString("<template_dsrc_list>");
    for (const auto& source : list->sources)
        source->WriteXml(w);
    w.PutString("</template_dsrc_list>");
}

bool CQN_VeskVskf::ReadTemplateDataSourceList(CQN_VeskDocument& document, CQN_XmlNode element)
{
    CQN_VeskTemplateDataSourceList* list = document.GetDataSources();
    if (!list)
        return false;
    for (CQN_XmlNode child : Children(element)) {
        std::unique_ptr<CQN_VeskTemplateDataSource> source;
        if (child.IsNamed("template_dsrc_code"))
            source = std::make_unique<CQN_VeskTemplateDataSourceCode>();
        else if (child.IsNamed("template_dsrc_csv"))
            source = std::make_unique<CQN_VeskTemplateDataSourceCsv>();
        else if (child.IsNamed("template_dsrc_date"))
            source = std::make_unique<CQN_VeskTemplateDataSourceDate>();
        else if (child.IsNamed("template_dsrc_text"))
            source = std::make_unique<CQN_VeskTemplateDataSourceText>();
        else
            continue;
        if (!source->ReadXml(child))
            continue;
        CQN_VeskTemplateDataSource* read = source.get();
        // A data file that cannot be read where it was is looked for beside
        // the project, and only then asked for, by the path the project
        // stores: files of one name in two folders are two files.
        auto* csv = dynamic_cast<CQN_VeskTemplateDataSourceCsv*>(read);
        if (csv != nullptr && csv->CsvFile() != nullptr && !csv->CsvFile()->path.IsEmpty() &&
            !csv->FindDataFileBeside(state_.filePath))
            state_.AddMissingDataSource(csv->CsvFile()->path.GetPathText(), read);
        (void)AddTemplateDataSource(*list, std::move(source), kAddDataSourceRename);
    }
    return true;
}

void CQN_VeskVskf::WriteTemplateDataSourceLink(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    const CQN_VeskTemplateDataSource* source = object.side.Get().template_dsrc;
    if (!source)
        return;
    std::uint8_t wrap = 0;
    object.GetOptionFlag(wrap);
    w.PutString("<template_dsrc i=\"").PutInt(static_cast<std::int32_t>(source->id));
    Next(w, "n"), w.WriteTextString(source->name);
    Next(w, "u"), w.PutBool(object.side.Get().template_use);
    Next(w, "usz"), w.PutBool(object.side.Get().template_use_size);
    Next(w, "wrtx"), w.PutBool(wrap != 0);
    Next(w, "wt"), w.PutString(WordOf<int>(kSizeModes, object.side.Get().template_width_mode));
    Next(w, "wi"), w.PutDouble(object.side.Get().template_width);
    Next(w, "ht"), w.PutString(WordOf<int>(kSizeModes, object.side.Get().template_height_mode));
    Next(w, "hi"), w.PutDouble(object.side.Get().template_height);
    w.PutString("\" />\n");
}

CQN_VeskTemplateDataSource* CQN_VeskVskf::ReadTemplateDataSourceLink(CQN_VeskObject& object,
                                                                     CQN_XmlNode element)
{
    const CQN_VeskTemplateDataSourceList* list =
        state_.document ? state_.document->GetDataSources() : nullptr;
    if (!list) {
        object.SetAttachedRecord(nullptr);
        return nullptr;
    }
    Attributes a(element);
    std::uint32_t sourceId = 0;
    a.UInt("i", sourceId);
    CQN_WideString name;
    a.Text("n", name);
    bool flag = false;
    if (a.Bool("u", flag))
        object.SetAttachedFlagA(flag);
    if (a.Bool("usz", flag))
        object.SetAttachedFlagB(flag);
    if (a.Bool("wrtx", flag))
        object.SetOptionFlag(flag);
    std::u16string word;
    double value = 0;
    if (a.Text("wt", word)) {
        int mode = 0;
        for (const auto& row : kSizeModes)
            if (vskf::EqualsAscii(word, row.word))
                mode = row.value;
        object.SetSizeModeX(mode);
    }
    if (a.Double("wi", value))
        object.SetSizeValueX(value);
    if (a.Text("ht", word)) {
        int mode = 0;
        for (const auto& row : kSizeModes)
            if (vskf::EqualsAscii(word, row.word))
                mode = row.value;
        object.SetSizeModeY(mode);
    }
    if (a.Double("hi", value))
        object.SetSizeValueY(value);
    // The first source with the id, when its name holds the one read: reading
    // the list may have given it "_1" or the like.
    CQN_VeskTemplateDataSource* found = nullptr;
    for (const auto& source : list->sources)
        if (source->id == sourceId) {
            if (source->name.View().find(name.View()) != std::u16string_view::npos)
                found = source.get();
            break;
        }
    object.SetAttachedRecord(found);
    return found;
}

// === The page's template ===========================================================

namespace {

constexpr vskf::Keyword<std::int32_t> kCanvasSources[] = {{"l", 0}, {"f", 1}};

} // namespace

void CQN_VeskVskf::WriteCanvas(CQN_VeskPage& page, CQN_XmlWriter& w)
{
    auto* canvas = dynamic_cast<CQN_VeskObjectCanvas*>(page.GetCanvas());
    if (canvas == nullptr)
        return;
    const CQN_VeskCanvasPlacement& s = canvas->canvas_settings;
    w.PutString("<canvas id=\"").PutUInt(s.id);
    Next(w, "st"), w.PutString(vskf::WordOf<std::int32_t>(kCanvasSources, s.source));
    Next(w, "x"), w.PutDouble(s.x);
    Next(w, "y"), w.PutDouble(s.y);
    Next(w, "w"), w.PutDouble(s.width);
    Next(w, "h"), w.PutDouble(s.height);
    Next(w, "kr"), w.PutBool(s.keepAspect);
    Next(w, "a"), w.PutDouble(s.angle);
    Next(w, "fh"), w.PutBool(s.flipHorizontal);
    Next(w, "fv"), w.PutBool(s.flipVertical);
    Next(w, "ufc"), w.PutBool(s.background);
    Next(w, "fc"), w.WriteColor(s.backgroundColor);
    Next(w, "vn"), w.WriteTextString(s.name);
    Next(w, "sn"), w.WriteTextString(s.file);
    w.PutString("\">\n<objects>");
    WriteObject(*canvas, w);
    w.PutString("</objects></canvas>");
}

bool CQN_VeskVskf::ReadCanvas(CQN_VeskPage& page, CQN_XmlNode element)
{
    CQN_VeskCanvasPlacement s;
    Attributes a(element);
    a.Word<std::int32_t>("st", kCanvasSources, s.source);
    a.Double("x", s.x);
    a.Double("y", s.y);
    // Taken as they stand: the ratio is kept only from here on.
    double size = 0;
    if (a.Double("w", size) && size >= 0.1)
        s.width = size;
    if (a.Double("h", size) && size >= 0.1)
        s.height = size;
    a.Bool("kr", s.keepAspect);
    if (a.Double("a", s.angle)) {
        s.angle = std::fmod(s.angle, 360.0);
        if (s.angle < 0)
            s.angle += 360.0;
        if (!std::isfinite(s.angle))
            s.angle = 0;
    }
    a.Bool("fh", s.flipHorizontal);
    a.Bool("fv", s.flipVertical);
    a.Bool("ufc", s.background);
    a.Color("fc", s.backgroundColor);
    a.Text("vn", s.name);
    a.Text("sn", s.file);
    std::uint32_t id = 0;
    if (a.UInt("id", id))
        s.id = id;
    for (CQN_XmlNode child : Children(element)) {
        if (!child.IsNamed("objects"))
            continue;
        CQN_VeskObjectGroup holder;
        ReadObjects(holder, child);
        if (holder.GetChildCount() == 0 || holder.Children().front()->GetKind() != ObjectKind::Canvas)
            continue;
        std::unique_ptr<CQN_VeskObject> first;
        (void)holder.RemoveChild(holder.Children().front().get(), false, nullptr, &first);
        auto* canvas = dynamic_cast<CQN_VeskObjectCanvas*>(first.get());
        if (canvas == nullptr)
            continue;
        // The stored transform already holds the template's turn: placing
        // it by the settings turns it back first, so that a turned template
        // does not turn further with every save and open.
        canvas->applied_angle = s.angle;
        canvas->ApplySettings(s);
        page.SetCanvas(std::move(first));
    }
    return true;
}

void CQN_VeskVskf::WriteGroupCanvas(CQN_VeskObjectCanvas& canvas, CQN_XmlWriter& w)
{
    w.PutString("<group_canvas ");
    WriteObjectAttributes(canvas, w);
    w.PutString("\" srcpath=\"");
    w.WriteTextString(CQN_WideString(canvas.canvas_file.GetPathUtf8()));
    w.PutString("\" >\n");
    WriteTransform(canvas, w);
    w.PutString("<objects>\n");
    for (const auto& child : canvas.Children())
        WriteObject(*child, w);
    w.PutString("</objects>\n</group_canvas>\n");
}

bool CQN_VeskVskf::ReadGroupCanvas(CQN_VeskObjectCanvas& canvas, CQN_XmlNode element)
{
    ReadObjectAttributes(canvas, element);
    Attributes a(element);
    CQN_WideString path;
    if (a.Text("srcpath", path))
        canvas.canvas_file.SetPath(path);
    for (CQN_XmlNode child : Children(element)) {
        if (child.IsNamed("transform")) {
            ReadTransform(canvas, child);
        } else if (child.IsNamed("objects")) {
            ReadObjects(canvas, child);
        } else if (child.IsNamed("shape") || child.IsNamed("group")) {
            std::unique_ptr<CQN_VeskObject> member;
            if (child.IsNamed("group"))
                member = std::make_unique<CQN_VeskObjectGroup>();
            else
                member = std::make_unique<CQN_VeskObjectShape>();
            ReadObject(*member, child);
            canvas.AddChild(std::move(member));
        }
    }
    canvas.SetMatrixFlags(canvas.transform, 0);
    return true;
}
