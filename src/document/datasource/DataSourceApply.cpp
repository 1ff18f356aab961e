/*
 * Saves and loads the data-source list file, points CSV sources at moved data files, writes a
 * value into a text object and sizes an object to its template settings. FitObject measures
 * against the snapshot fields (object_x, object_width, first_line_width and so on), so
 * TakeSnapshot has to run before SetObjectText changes the text, and FitObject after it. The
 * snapshot and the MoveTo arguments are in inches, while bounds, ink widths and advances are in
 * internal units; UnitsPerInch converts between them.
 */
#include "document/datasource/DataSources.h"

#include "model/font/GlyphAttributes.h"
#include "model/object/Object.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <cmath>

// ---------------------------------------------------------------------------
// The list file

bool WriteTemplateDataSources(const CQN_VeskTemplateDataSourceList& list, const CQN_FilePath& path)
{
    CQN_XmlWriter writer;
    CQN_XmlWriterOptions options;
    if (!writer.Open(path, options, true))
        return false;
    writer.PutString("<vesk_template_data_sources version_major=\"6\" version_minor=\"23\" >\n");
    // The first source that fails to write ends the saving with false, before the closing tag is
    // put out and without reaching Close.
    for (const auto& s : list.sources)
        if (!s->WriteXml(writer))
            return false;
    writer.PutString("</vesk_template_data_sources>\n");
    return writer.Close();
}

bool ReadTemplateDataSources(CQN_VeskTemplateDataSourceList& list, const CQN_FilePath& path)
{
    CQN_XmlReader reader;
    if (!reader.LoadFromFile(path))
        return false;
    const CQN_XmlNode first = reader.GetRoot();
    if (!first)
        return false;
    // The list element is looked up as a child of the node GetRoot returns, not as that node
    // itself.
    const CQN_XmlNode sources = first.FindChild("vesk_template_data_sources");
    if (!sources)
        return false;
    // Elements with other names are skipped, so a list element without a known source still gives
    // true. Sources already in the list stay, and a loaded one whose name is taken gets a numbered
    // name.
    for (CQN_XmlNode e = sources.FirstElementChild(); e; e = e.NextElementSibling()) {
        std::unique_ptr<CQN_VeskTemplateDataSource> s;
        if (e.IsNamed("template_dsrc_code"))
            s = std::make_unique<CQN_VeskTemplateDataSourceCode>();
        else if (e.IsNamed("template_dsrc_csv"))
            s = std::make_unique<CQN_VeskTemplateDataSourceCsv>();
        else if (e.IsNamed("template_dsrc_date"))
            s = std::make_unique<CQN_VeskTemplateDataSourceDate>();
        else if (e.IsNamed("template_dsrc_text"))
            s = std::make_unique<CQN_VeskTemplateDataSourceText>();
        else
            continue;
        (void)s->ReadXml(e);
        (void)AddTemplateDataSource(list, std::move(s), kAddDataSourceRename);
    }
    return true;
}

int RelinkMissingDataFiles(CQN_VeskTemplateDataSourceList& list,
                           const std::vector<std::pair<CQN_FilePath, CQN_FilePath>>& replacements)
{
    int moved = 0;
    // The pairs run in order over the current paths, so they can chain: with A to B followed by B
    // to C, a file at A ends at C and counts twice.
    for (const auto& [missing, found] : replacements)
        for (const auto& s : list.sources) {
            auto* csv = dynamic_cast<CQN_VeskTemplateDataSourceCsv*>(s.get());
            CQN_VeskTemplateDataSourceFileCsv* file = csv ? csv->CsvFile() : nullptr;
            // Paths must match exactly as UTF-8 text, case included. Once a shared file has moved,
            // the next source pointing to it no longer matches the old path, so the file is
            // normally loaded and counted once.
            if (!file || file->path.GetPathUtf8() != missing.GetPathUtf8())
                continue;
            // The summary is read into a new table first; if that fails, the file keeps its old
            // table and path.
            auto table = std::make_unique<CQN_CsvTable>();
            if (!table->LoadSummary(found, csv->GetCsvOptions()))
                continue;
            file->table = std::move(table);
            file->path = found;
            ++moved;
        }
    return moved;
}

// ---------------------------------------------------------------------------
// Writing a value into a text

bool CQN_VeskTemplateDataSource::SetObjectText(CQN_VeskObject& object, const CQN_WideString& value)
{
    auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(&object);
    if (!text)
        return false;
    const int oldLength = text->GlyphCount();
    // Taken before any change, because the anchoring at the end needs the old left and right
    // edges.
    const CQN_VeskBounds before = text->GetBounds();

    GlyphAttributes attributes;
    attributes.SetDefaults();
    // Each character takes the look of the old glyph in its place (the last
    // look once the old text runs out); the new glyphs then replace the old
    // text in one typing, laid out once.
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs;
    int index = 0; // the old glyph in the character's place
    const CQN_VeskObjectGlyph* previous = nullptr;
    for (char16_t c : value.View()) {
        // With old text "AB" and value "XYZ", X takes the attributes of A and Y those of B; Z
        // finds no old glyph, keeps the attributes left from B and copies its look from the new Y.
        CQN_VeskObjectGlyph* old = index < oldLength ? text->GlyphAt(index) : nullptr;
        // Counted before the glyph is built, so a character that yields no glyph still uses up its
        // old place and the following ones stay aligned.
        ++index;
        if (old) {
            GlyphAttributes from;
            from.AddGlyph(old);
            from.CollectFromGlyphs();
            attributes = from;
        }
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        GlyphBuildParams params;
        params.character = c;
        params.font = &attributes.font;
        params.size = attributes.size;
        params.width = attributes.width;
        params.tracking = attributes.tracking;
        params.verticalOffset = attributes.verticalOffset;
        params.rotate = attributes.rotation;
        params.skew = attributes.skew;
        params.rotateType = attributes.rotateType;
        params.fixSizeMode = FixSizeMode(attributes.fixSizeMode);
        if (!glyph->InitFromChar(params))
            continue; // no glyph for the character: the old one goes all the same
        // The look includes the shadow, so a contour-cut template keeps its offset.
        if (const CQN_VeskObjectGlyph* look = old ? old : previous)
            look->CopyAttributesTo(*glyph, AttrStroke | AttrFill | AttrStyle | AttrLayer | AttrShadow);
        previous = glyph.get();
        glyphs.push_back(std::move(glyph));
    }
    // The whole old text has to be selected first: both the deletion and the typing below act on
    // this selection.
    text->SetSelection(0, oldLength);
    if (glyphs.empty()) {
        // An empty value, or one without a usable glyph, clears the text; a text that was empty
        // already is left alone.
        if (oldLength > 0)
            text->DeleteText(0, nullptr);
    } else {
        text->TypeText(std::move(glyphs), 0, nullptr);
    }
    text->SetSelection(text->GlyphCount(), text->GlyphCount());
    if (text->GetParent() && text->GetParent()->kind != ObjectKind::Root)
        text->NotifyAncestors();

    // The text keeps its anchor: centre or right edge as before.
    const CQN_VeskBounds after = text->GetBounds();
    const double newWidth = after.Width() / UnitsPerInch;
    const double oldLeft = before.x0 / UnitsPerInch, oldRight = before.x1 / UnitsPerInch;
    // Zero old bounds give no edge to hold, so the text stays where the layout put it. Otherwise
    // an old span of 1 to 5 inches and a new width of 2 give a centred left edge of 1 + 2 - 1 = 2,
    // or 5 - 2 = 3 when right-justified. Left-justified text needs no move.
    if (!before.IsZero()) {
        if (text->GetJustification() == TextJustification::Center)
            text->MoveTo(oldLeft + (oldRight - oldLeft) * 0.5 - newWidth * 0.5, after.y0 / UnitsPerInch);
        else if (text->GetJustification() == TextJustification::Right)
            text->MoveTo(oldRight - newWidth, after.y0 / UnitsPerInch);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Sizing

void CQN_VeskTemplateDataSource::FitObject(CQN_VeskObject& object)
{
    if (!object.side.Get().template_use_size)
        return;
    const bool keepAspect = object.GetKeepAspectRatio();
    // Switched off so that width and height can be set independently below; the object's own
    // setting is put back at the end.
    object.SetKeepAspectRatio(false);
    auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(&object);
    const bool horizontal = !text || text->GetTextKind() == TextKind::Plain;
    double x = 0, y = 0, w = 0, h = 0;
    object.GetPosition(x, y);
    object.GetSize(w, h);

    // A text is compared with the ink width of its old first line, since its frame can be wider
    // than its marks; other objects use their old width.
    const double R = text ? first_line_width : object_width;
    std::uint8_t wrapOption = 0;
    if (text)
        (void)text->GetOptionFlag(wrapOption);
    const bool wrapsText = object.side.Get().template_wrap_text && wrapOption != 0;
    // W is the width to reach, for a text by the ink of its widest line; N is the frame width,
    // also used for wrapping and placing. In mode 1, a first line of 3 inches in a 3.2 inch frame
    // gives W = 3 and N = 3.2.
    double W = w, N = w;
    bool grow = false, shrink = false, wrap = false;
    const double S = object.side.Get().template_width;
    switch (object.side.Get().template_width_mode) {
    case 1:
        if (w != R) {
            W = R;
            grow = shrink = true;
        }
        wrap = w > R && wrapsText;
        N = object_width;
        break;
    case 2:
        shrink = true;
        if (w > S) {
            W = N = S;
            wrap = wrapsText;
        }
        break;
    case 3:
        grow = true;
        if (w != S)
            W = N = S;
        break;
    default:
        break;
    }
    bool changed = false;
    // Wrapping comes before the height is looked at, because it changes the number of lines; the
    // size is read again for that reason.
    if (wrap && text) {
        changed = text->WrapToWidth(N);
        object.GetSize(w, h);
    }
    // The flags matter to texts alone: in mode 3 with h = 3 and T = 2, a text keeps its height
    // because just growH is set, while another object is resized to 2.
    double H = h, M = h;
    bool growH = false, shrinkH = false;
    const double T = object.side.Get().template_height;
    switch (object.side.Get().template_height_mode) {
    case 1:
        if (h != object_height) {
            H = object_height;
            growH = shrinkH = true;
        }
        M = object_height;
        break;
    case 2:
        shrinkH = true;
        if (h > T)
            H = M = T;
        break;
    case 3:
        growH = true;
        if (h != T)
            H = M = T;
        break;
    default:
        break;
    }

    if (text) {
        // The widest line, measured as it shows: from the left of its first
        // mark to the right of its last one (internal units).
        int line = 0, seen = 0;
        double ink = 0;
        for (int i = 0; i < text->GlyphCount(); ++i) {
            const int l = text->GlyphAt(i)->line;
            // Glyphs of one line follow each other, so a line is measured when its number changes.
            // The start value 0 means that no line has been seen yet.
            if (l == seen)
                continue;
            seen = l;
            if (const double width = text->GetLineInkWidth(l); line == 0 || width > ink) {
                line = l;
                ink = width;
            }
        }
        // A: its advances, L: the last one, P: the advances before the last
        // without their spacing factors (all internal units).
        double A = 0, L = 0, P = 0, natural = 0;
        int n = 0;
        for (int i = 0; i < text->GlyphCount(); ++i) {
            const CQN_VeskObjectGlyph* g = text->GlyphAt(i);
            if (g->line != line || g->IsNewline())
                continue;
            // Adds the advance of the glyph before this one, so the last glyph of the line never
            // enters P.
            P += natural;
            L = g->advance_width * UnitsPerInch;
            A += L;
            natural = g->font_tracking != 0 ? L / g->font_tracking : L;
            ++n;
        }
        const double B = text->GetLineLength(line) * UnitsPerInch;
        const double D = W * UnitsPerInch - ink;
        bool factors = false;
        // Three glyphs of advance 100 without extra spacing and a shortfall D of 60 give A = 300,
        // L = 100, P = 200 and a factor of (200 + 60) / 200 = 1.3: the first two advances gain 30
        // each. A single glyph has P = 0 and gets no spacing, but its frame is still set.
        if (D > 0 && grow && n > 0) {
            // Spacing scales every advance; those before the last glyph take
            // up the shortfall.
            if (P > 0)
                (void)text->SetTextTracking(((A - L) + D) / P, true);
            factors = true;
        } else if (D < 0 && shrink && B > 0 && D + B > 0) {
            // Glyph widths and spacing shrink by the same factor: B = 400 and D = -100 give 0.75.
            // The test D + B > 0 keeps the factor positive.
            const double f = (D + B) / B;
            (void)text->SetGlyphWidth(f, 0, true);
            (void)text->SetTextTracking(f, true);
            factors = true;
        }
        if (factors && horizontal)
            object.SetWidth(N);
        if (((H - h > 0 && growH) || (H - h < 0 && shrinkH)) && horizontal) {
            object.SetHeight(M);
            // A change of height alone must also lead to the move below.
            factors = true;
        }
        if ((factors || changed) && horizontal) {
            // Placed from the snapshot, not the current position, so the old anchor holds: x = 2,
            // old width 4 and N = 3 give 2.5 when centred and 3 when right-justified.
            double left = object_x;
            if (text->GetJustification() == TextJustification::Center)
                left = object_x + object_width * 0.5 - N * 0.5;
            else if (text->GetJustification() == TextJustification::Right)
                left = object_x + object_width - N;
            object.MoveTo(left, object_y);
        }
    } else if (W != w || H != h) {
        object.Resize(W, H);
        // Puts the object back at the position read on entry, in case resizing shifted it.
        object.MoveTo(x, y);
    }
    object.SetKeepAspectRatio(keepAspect);
}
