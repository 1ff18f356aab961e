// The content-stream interpreter: operators become callbacks of the
// reader's table. Coordinates are passed as written; matrices are reported
// with ConcatMatrix.
#include "formats/svgpdf/pdfreader/PdfReaderInternal.h"
#include "formats/svgpdf/pdfreader/PdfShading.h"
#include "formats/svgpdf/pdfreader/PdfXObject.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace pdfread {
namespace {

/// The code of an operator named in the source.
consteval std::uint32_t Op(std::string_view name)
{
    return OperatorCode(name);
}

/// The operands of one stream, top last.
class Operands
{
public:
    explicit Operands(PdfOperandStack& stack) : stack_(stack) {}

    [[nodiscard]] bool Has(size_t count) const { return stack_.size() >= count; }
    /// The top number, removed; nullopt (nothing removed) when the top is no number.
    std::optional<double> PopNumber()
    {
        if (stack_.empty())
            return std::nullopt;
        std::optional<double> value = stack_.back()->Number();
        stack_.pop_back();
        return value;
    }
    /// Pops count numbers and gives them in stream order; false when any is missing.
    bool PopNumbers(double* out, size_t count)
    {
        if (stack_.size() < count)
            return false;
        bool all = true;
        for (size_t k = count; k-- > 0;) {
            const std::optional<double> value = PopNumber();
            all = all && value.has_value();
            out[k] = value.value_or(0);
        }
        return all;
    }
    std::optional<double> PeekNumber() const
    {
        return stack_.empty() ? std::nullopt : stack_.back()->Number();
    }
    /// The top name, removed; nullopt when the top is no name (which is
    /// removed all the same). It is the token's own, and lasts as the tokens do.
    std::optional<std::string_view> PopName()
    {
        if (stack_.empty())
            return std::nullopt;
        const PdfContentToken* top = stack_.back();
        stack_.pop_back();
        return top->IsName() ? std::optional<std::string_view>(top->Name()) : std::nullopt;
    }
    /// The top operand, removed; null when there is none or it is a number
    /// or a name, which no operator that pops takes.
    const PdfVariant* Pop()
    {
        if (stack_.empty())
            return nullptr;
        const PdfContentToken* top = stack_.back();
        stack_.pop_back();
        return top->Variant();
    }
    PdfOperandStack& Stack() { return stack_; }

private:
    PdfOperandStack& stack_;
};

PdfTextObject* CurrentText(PdfPageReader& reader)
{
    return reader.textObjects.empty() ? nullptr : reader.textObjects.back().get();
}

/// The parsed font of a font dictionary; each dictionary is parsed once per
/// page. The font is the page's own: it lasts until the page's fonts go.
const std::shared_ptr<const PdfFont>& FontOf(PdfPageReader& reader, const PdfObject* dictionary)
{
    static const std::shared_ptr<const PdfFont> none;
    if (dictionary == nullptr || !dictionary->IsDictionary())
        return none;
    const auto found = reader.fontCache.find(dictionary);
    if (found != reader.fontCache.end())
        return found->second;
    auto font = std::make_shared<PdfFont>();
    try {
        (void)ParsePdfFont(*font, dictionary, reader);
    } catch (const PdfError&) {
        font = std::make_shared<PdfFont>(); // an unreadable font shows its codes
    }
    ++reader.fontsParsed;
    std::shared_ptr<const PdfFont>& cached = reader.fontCache[dictionary];
    cached = std::move(font);
    return cached;
}

void ReportRgb(PdfPageReader& reader, PdfColorRole role, double r, double g, double b)
{
    if (role == PdfColorRole::Fill) {
        double* rgb = CurrentGraphicsState(reader).fillRgb;
        rgb[0] = r, rgb[1] = g, rgb[2] = b;
    }
    auto* callback =
        role == PdfColorRole::Stroke ? reader.callbacks.SetStrokeRgb : reader.callbacks.SetFillRgb;
    if (callback != nullptr)
        callback(r, g, b, reader.userData);
}

/// rg, RG, g, G, k, K. One graphics state holds the colour for text and
/// paths: inside a text object the text keeps a record of it too, and the
/// colour is reported all the same, so that it lasts past ET.
void SetDeviceColor(PdfPageReader& reader, PdfColorRole role, const CQN_Color& colour)
{
    if (PdfTextObject* text = CurrentText(reader)) {
        auto record = std::make_unique<PdfColorSpace>(&reader, role);
        record->family = PdfColorFamily::Device;
        record->deviceKind = colour.mode == ColorMode::Cmyk ? PdfDeviceKind::Cmyk : PdfDeviceKind::Rgb;
        record->color = colour;
        (role == PdfColorRole::Fill ? text->fillColor : text->strokeColor) = std::move(record);
    }
    ReportRgb(reader, role, colour.red, colour.green, colour.blue);
}

/// Keeps the colour callbacks quiet while a colour is only computed.
class QuietColours
{
public:
    explicit QuietColours(PdfPageReader& reader) : reader_(reader), saved_(reader.callbacks)
    {
        reader.callbacks.SetFillRgb = nullptr;
        reader.callbacks.SetStrokeRgb = nullptr;
        reader.callbacks.SetFillPattern = nullptr;
    }
    ~QuietColours() { reader_.callbacks = saved_; }
    QuietColours(const QuietColours&) = delete;
    QuietColours& operator=(const QuietColours&) = delete;

private:
    PdfPageReader& reader_;
    PdfReaderCallbacks saved_;
};

/// The colour that the components below an uncoloured pattern's name give in
/// the pattern space's underlying space.
void ReadUnderlyingColor(PdfPageReader& reader, PdfColorSpace& underlying, const PdfOperandStack& stack)
{
    PdfOperandStack components(stack.begin(), stack.end() - 1);
    if (underlying.family == PdfColorFamily::Special &&
        underlying.specialKind == PdfSpecialKind::Separation) {
        const std::optional<double> tint = components.empty() ? std::nullopt : components.back()->Number();
        underlying.color = TintedSeparation(underlying, tint.value_or(1));
        return;
    }
    const QuietColours quiet(reader);
    if (underlying.family == PdfColorFamily::IccBased && underlying.alternate)
        (void)ReadIccAlternateComponents(underlying, components);
    else
        (void)ReadColorComponents(underlying, components);
}

/// sc, SC, scn, SCN.
void SetComponents(PdfPageReader& reader, PdfColorRole role, bool named, Operands& operands)
{
    PdfGraphicsState& state = CurrentGraphicsState(reader);
    std::unique_ptr<PdfColorSpace>& slot = role == PdfColorRole::Fill ? state.fill : state.stroke;
    if (!slot)
        return;
    PdfColorSpace& space = *slot;
    if (named && space.family == PdfColorFamily::Special && space.specialKind == PdfSpecialKind::Pattern &&
        space.alternate && !operands.Stack().empty() && operands.Stack().back()->IsName())
        ReadUnderlyingColor(reader, *space.alternate, operands.Stack());
    if (PdfTextObject* text = CurrentText(reader)) {
        // The text takes the components through a copy of the space.
        auto copy = std::make_unique<PdfColorSpace>(space);
        {
            const QuietColours quiet(reader);
            (void)ReadColorComponents(*copy, operands.Stack());
        }
        (role == PdfColorRole::Fill ? text->fillColor : text->strokeColor) = std::move(copy);
    }
    if (space.family == PdfColorFamily::Special && space.specialKind == PdfSpecialKind::Separation &&
        space.separationName == "None") {
        if (reader.callbacks.SetNoPaint != nullptr)
            reader.callbacks.SetNoPaint(role == PdfColorRole::Stroke ? 1 : 0, reader.userData);
        return;
    }
    if (space.family == PdfColorFamily::Special && space.specialKind == PdfSpecialKind::Separation) {
        const CQN_Color colour = TintedSeparation(space, operands.PeekNumber().value_or(1));
        ReportRgb(reader, role, colour.red, colour.green, colour.blue);
        return;
    }
    if (!named && space.family == PdfColorFamily::IccBased && space.alternate) {
        (void)ReadIccAlternateComponents(space, operands.Stack());
        return;
    }
    (void)ReadColorComponents(space, operands.Stack());
}

void ApplyNamedExtGState(PdfPageReader& reader, std::string_view name, bool& keepGoing)
{
    const PdfObject* object = Resolve(reader, FindExtGStateResource(reader, name));
    if (object != nullptr && object->IsDictionary())
        keepGoing = ApplyExtGState(reader, *object);
}

void PaintNamedShading(PdfPageReader& reader, std::string_view name)
{
    const PdfObject* object = Resolve(reader, FindShadingResource(reader, name));
    if (object == nullptr || !object->IsDictionary())
        return;
    CQN_PDFParser_Gradient gradient(&reader);
    if (gradient.Read(*object) && reader.callbacks.PaintShading != nullptr)
        reader.callbacks.PaintShading(&gradient, reader.userData);
}

void DrawForm(PdfPageReader& reader, const PdfObject& object)
{
    if (!EnterContent(reader, &object))
        return; // a form that draws itself, or too deep
    PdfFormXObject form;
    if (ParseFormXObject(reader, form, object)) {
        const PdfContentTokens tokens =
            Tokenize(reinterpret_cast<const char*>(form.content.data()), form.content.size(), &object);
        // The form's Matrix and whatever its content changes end with it.
        if (reader.callbacks.SaveState != nullptr)
            reader.callbacks.SaveState(reader.userData);
        if (form.matrix && reader.callbacks.ConcatMatrix != nullptr) {
            const CQN_Matrix& m = *form.matrix;
            reader.callbacks.ConcatMatrix(m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[2][0], m.m[2][1],
                                          reader.userData);
        }
        if (reader.callbacks.BeginForm != nullptr)
            reader.callbacks.BeginForm(form.transparencyGroup ? 1 : 0, form.bbox, reader.userData);
        PdfContentOffset offset;
        offset.form = &form;
        (void)InterpretPdfContent(reader, tokens, offset);
        if (reader.callbacks.RestoreState != nullptr)
            reader.callbacks.RestoreState(reader.userData);
    }
    PopFormResources(reader, form);
    LeaveContent(reader);
}

/// The entry of an inline image dictionary, its abbreviated key written out.
PdfName InlineImageKey(std::string_view key)
{
    static constexpr std::pair<std::string_view, std::string_view> kKeys[] = {{"BPC", "BitsPerComponent"},
                                                                              {"CS", "ColorSpace"},
                                                                              {"D", "Decode"},
                                                                              {"DP", "DecodeParms"},
                                                                              {"F", "Filter"},
                                                                              {"H", "Height"},
                                                                              {"IM", "ImageMask"},
                                                                              {"I", "Interpolate"},
                                                                              {"W", "Width"},
                                                                              {"L", "Length"}};
    for (const auto& [abbreviated, full] : kKeys)
        if (key == abbreviated)
            return PdfName(std::string(full));
    return PdfName(std::string(key));
}

/// An inline image's colour space with its abbreviations written out: G, RGB,
/// CMYK and I stand for the device spaces and Indexed there, unless the page
/// has a colour-space resource of that name.
PdfVariant InlineImageColorSpace(PdfPageReader& reader, const PdfVariant& value)
{
    auto full = [&reader](const PdfVariant& name, bool indexed) -> PdfVariant {
        if (!name.IsName() || FindColorSpaceResource(reader, name.GetName().GetName()) != nullptr)
            return name;
        const std::string& text = name.GetName().GetName();
        if (text == "G")
            return PdfName("DeviceGray");
        if (text == "RGB")
            return PdfName("DeviceRGB");
        if (text == "CMYK")
            return PdfName("DeviceCMYK");
        if (indexed && text == "I")
            return PdfName("Indexed");
        return name;
    };
    if (!value.IsArray())
        return full(value, false);
    PdfArray array = value.GetArray();
    if (!array.empty() && array[0].IsName() && array[0].GetName().GetName() == "I") {
        array[0] = PdfName("Indexed");
        if (array.size() > 1)
            array[1] = PdfObject(full(array[1], false));
    }
    return PdfVariant(array);
}

/// EI: the entries since BI, then the data, make one picture, drawn as an
/// image XObject is.
void DrawInlineImage(PdfPageReader& reader, PdfOperandStack& stack, size_t start)
{
    const PdfVariant* raw = start < stack.size() ? stack.back()->Variant() : nullptr;
    if (raw == nullptr || !raw->IsRawData()) {
        stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(std::min(start, stack.size())), stack.end());
        return;
    }
    const std::string data = raw->GetRawData().data();
    PdfDictionary dictionary;
    for (size_t k = start; k + 2 <= stack.size() - 1; k += 2) {
        if (!stack[k]->IsName())
            continue;
        const PdfName key = InlineImageKey(stack[k]->Name());
        const PdfVariant value = stack[k + 1]->Value();
        dictionary.AddKey(key, key == PdfName("ColorSpace") ? InlineImageColorSpace(reader, value) : value);
    }
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(start), stack.end());
    PushGraphicsState(reader);
    try {
        const PdfObject object(dictionary);
        PdfImage image(&reader);
        (void)ReadInlineImage(image, object, data);
    } catch (const PdfError&) {
        // An inline image that cannot be read is left out; the page goes on.
    }
    PopGraphicsState(reader);
}

/// Do: a picture or a form, drawn in the state of the moment.
void DoXObject(PdfPageReader& reader, Operands& operands)
{
    PushGraphicsState(reader);
    const std::optional<std::string_view> name = operands.PopName();
    const PdfObject* object = name ? Resolve(reader, FindXObjectResource(reader, *name)) : nullptr;
    if (object != nullptr && object->IsDictionary() &&
        OptionalContentVisible(reader, Get(reader, object, "OC"))) {
        const std::string subtype = NameOf(reader, object, "Subtype");
        if (subtype == "Image") {
            try {
                PdfImage image(&reader);
                (void)ReadPdfImage(image, *object, false);
            } catch (const PdfError&) {
                // An image that cannot be read is left out; the page goes on.
            }
        } else if (subtype == "Form") {
            DrawForm(reader, *object);
        }
    }
    PopGraphicsState(reader);
}

/// Whether two short runs (a font's name, a resource stack) hold the same
/// items, compared one by one: a call to compare memory would cost more.
template <class Run, class Other> bool Same(const Run& a, const Other& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

/// A text state operator: the change goes to the graphics state, which the
/// next BT starts from, and to the open text object, which shown text reads.
template <class Change> void ChangeTextState(PdfPageReader& reader, Change change)
{
    change(CurrentGraphicsState(reader).text);
    if (PdfTextObject* text = CurrentText(reader))
        change(*text);
}

void SelectFont(PdfPageReader& reader, Operands& operands)
{
    const std::optional<double> size = operands.PopNumber();
    const std::optional<std::string_view> name = operands.PopName();
    if (!size || !name)
        return;
    // Pages switch fonts far more often than resources: the last lookup
    // stands while the stacks it searched are unchanged.
    PdfPageReader::FontLookup& last = reader.lastFontLookup;
    if (last.font == nullptr || !Same(last.name, *name) || !Same(last.resources, reader.resources) ||
        !Same(last.pending, reader.pendingFont)) {
        last.name = std::string(*name);
        last.found = Resolve(reader, FindFontResource(reader, *name));
        last.resources = reader.resources;
        last.pending = reader.pendingFont;
        last.font = &FontOf(reader, last.found);
    }
    PdfObject* object = last.found;
    const std::shared_ptr<const PdfFont>& font = *last.font;
    if (!font)
        return;
    reader.currentFont = object;
    reader.currentFontSize = static_cast<int32_t>(std::clamp(*size, -1e6, 1e6)); // towards zero
    const double fontSize = std::clamp(*size, -1e6, 1e6);
    ChangeTextState(reader, [&font, fontSize](auto& state) {
        // The same font again changes nothing that holds it.
        if (state.font != font)
            state.font = font;
        state.fontSize = fontSize;
    });
    if (CurrentText(reader) == nullptr)
        reader.fontList.emplace_back(font, *size);
}

/// A text object without a font takes the reader's current font.
void ProvideFont(PdfPageReader& reader, PdfTextObject& text)
{
    if (!text.font && reader.currentFont != nullptr) {
        text.font = FontOf(reader, reader.currentFont);
        text.fontSize = reader.currentFontSize;
    }
}

/// One glyph of a Type 3 font: its procedure played as content, from glyph
/// space through the matrix onto the page.
void DrawType3Glyph(PdfPageReader& reader, const PdfFont& font, const PdfObject& procedure,
                    const CQN_Matrix& matrix)
{
    if (!EnterContent(reader, &procedure))
        return; // a glyph that draws itself, or too deep
    // The glyph looks names up in the font's resources, or the page's when
    // the font has none, before those of any form it is shown in.
    PdfFormXObject resources;
    if (PdfObject* own = font.glyphResources != nullptr ? font.glyphResources : reader.pageResources) {
        reader.resources.push_back(own);
        resources.pushedResources = own;
    }
    std::vector<uint8_t> content;
    if (DecodeStream(procedure, content)) {
        const PdfContentTokens tokens =
            Tokenize(reinterpret_cast<const char*>(content.data()), content.size(), &procedure);
        const PdfReaderCallbacks& cb = reader.callbacks;
        if (cb.SaveState != nullptr)
            cb.SaveState(reader.userData);
        if (cb.ConcatMatrix != nullptr)
            cb.ConcatMatrix(matrix.m[0][0], matrix.m[0][1], matrix.m[1][0], matrix.m[1][1], matrix.m[2][0],
                            matrix.m[2][1], reader.userData);
        PushGraphicsState(reader);
        (void)InterpretPdfContent(reader, tokens, PdfContentOffset{});
        PopGraphicsState(reader);
        if (cb.RestoreState != nullptr)
            cb.RestoreState(reader.userData);
    }
    PopFormResources(reader, resources);
    LeaveContent(reader);
}

/// A run in a Type 3 font: each glyph drawn from its procedure (invisible
/// text only moves on), and the text matrix moved past it.
void ShowType3Text(PdfPageReader& reader, PdfTextObject& text)
{
    const PdfFont& font = *text.font;
    const double size = text.fontSize, scale = text.horizontalScale;
    const bool visible = text.renderMode != 3 && text.renderMode != 7;
    for (const PdfShownCode& code : text.codes) {
        text.textMatrix =
            CQN_Matrix(1, 0, 0, 1, -code.adjustmentBefore / 1000 * size * scale, 0) * text.textMatrix;
        const auto name = font.differences.find(static_cast<uint8_t>(code.code));
        const PdfObject* procedure = nullptr;
        if (name != font.differences.end() && code.code < 256)
            procedure = Get(reader, font.charProcs, name->second.c_str());
        if (visible && procedure != nullptr)
            DrawType3Glyph(reader, font, *procedure,
                           font.fontMatrix * CQN_Matrix(size * scale, 0, 0, size, 0, text.rise) *
                               text.textMatrix);
        // The width is in glyph space: the font matrix takes it to text space.
        const double width = std::max(code.width, 0.0) * font.fontMatrix.m[0][0];
        const double step =
            (width * size + text.charSpacing + (code.wordSpace ? text.wordSpacing : 0)) * scale;
        text.textMatrix = CQN_Matrix(1, 0, 0, 1, step, 0) * text.textMatrix;
    }
    text.textMatrix =
        CQN_Matrix(1, 0, 0, 1, -text.trailingAdjustment / 1000 * size * scale, 0) * text.textMatrix;
}

void ShowText(PdfPageReader& reader, PdfTextObject& text)
{
    if (text.font && text.font->kind == PdfFontKind::Type3 && text.font->charProcs != nullptr) {
        ShowType3Text(reader, text);
        return;
    }
    if (reader.callbacks.ShowText != nullptr)
        reader.callbacks.ShowText(&text, reader.userData);
}

void ShowArray(PdfTextObject& text, const PdfArray& array)
{
    text.pieces.clear();
    text.adjustments.clear();
    text.codes.clear();
    double adjustment = 0;  // TJ numbers waiting for the next code
    std::u16string pending; // hexadecimal strings join the next literal one
    for (const PdfObject& element : array) {
        if (element.IsString() || element.IsHexString()) {
            const size_t before = text.codes.size();
            AppendShownCodes(text, element.GetString(), adjustment);
            if (text.codes.size() > before)
                adjustment = 0;
            pending += DecodeShownString(text, element.GetString());
            if (element.IsString()) {
                AppendShownText(text, std::move(pending));
                pending.clear();
                text.adjustments.resize(text.pieces.size(), 0.0);
            }
        } else if (std::optional<double> number = Number(&element)) {
            adjustment += *number;
            if (!text.pieces.empty() && pending.empty())
                text.adjustments.back() += std::trunc(*number);
        }
    }
    if (!pending.empty()) {
        AppendShownText(text, std::move(pending));
        text.adjustments.resize(text.pieces.size(), 0.0);
    }
    text.trailingAdjustment = adjustment;
}

/// Each code shown becomes a glyph: charged before the codes are made.
void ChargeGlyphs(PdfPageReader& reader, const PdfTextObject& text, const PdfString& string)
{
    reader.budget.Charge(ShownCodeCount(text, string), PdfImportBudget::kBytesPerGlyph);
}

/// Tj, and the string of ' and ".
void ShowString(PdfPageReader& reader, PdfTextObject& text, const PdfString& string)
{
    ProvideFont(reader, text);
    ChargeGlyphs(reader, text, string);
    text.pieces.clear();
    text.codes.clear();
    text.trailingAdjustment = 0;
    text.adjustments.assign(1, 0.0);
    AppendShownCodes(text, string, 0);
    AppendShownText(text, DecodeShownString(text, string));
    ShowText(reader, text);
}

/// Td: the next line starts at (tx, ty) from the start of this one.
void MoveLine(PdfTextObject& text, double tx, double ty)
{
    text.lineMatrix = CQN_Matrix(1, 0, 0, 1, tx, ty) * text.lineMatrix;
    text.textMatrix = text.lineMatrix;
}

bool TextOperator(PdfPageReader& reader, std::uint32_t code, Operands& operands)
{
    PdfTextObject* text = CurrentText(reader);
    if (code == Op("BT")) {
        auto object = std::make_unique<PdfTextObject>();
        // The text state is the graphics state's; only the matrices start afresh.
        const PdfTextState& state = CurrentGraphicsState(reader).text;
        if (state.font) {
            object->font = state.font;
            object->fontSize = state.fontSize;
        }
        object->charSpacing = state.charSpacing;
        object->wordSpacing = state.wordSpacing;
        object->horizontalScale = state.horizontalScale;
        object->leading = state.leading;
        object->rise = state.rise;
        object->renderMode = state.renderMode;
        reader.textObjects.push_back(std::move(object));
        if (reader.callbacks.BeginText != nullptr)
            reader.callbacks.BeginText(reader.userData);
    } else if (code == Op("ET")) {
        if (!reader.textObjects.empty())
            reader.textObjects.pop_back();
        if (reader.callbacks.EndText != nullptr)
            reader.callbacks.EndText(reader.userData);
    } else if (code == Op("Tf")) {
        SelectFont(reader, operands);
    } else if (code == Op("Td") || code == Op("TD")) {
        double t[2];
        if (operands.PopNumbers(t, 2) && text != nullptr) {
            if (code == Op("TD"))
                ChangeTextState(reader, [leading = -t[1]](auto& state) { state.leading = leading; });
            MoveLine(*text, t[0], t[1]);
        }
    } else if (code == Op("T*")) {
        if (text != nullptr)
            MoveLine(*text, 0, -text->leading);
    } else if (code == Op("TL")) {
        // The text state operators hold outside text objects too.
        const std::optional<double> leading = operands.PopNumber();
        if (leading)
            ChangeTextState(reader,
                            [v = std::clamp(*leading, -1e6, 1e6)](auto& state) { state.leading = v; });
    } else if (code == Op("Tr")) {
        const std::optional<double> mode = operands.PopNumber();
        if (mode)
            ChangeTextState(reader, [v = static_cast<int32_t>(std::trunc(std::clamp(*mode, 0.0, 7.0)))](
                                        auto& state) { state.renderMode = v; });
    } else if (code == Op("Tc") || code == Op("Tw") || code == Op("Tz") || code == Op("Ts")) {
        const std::optional<double> value = operands.PeekNumber();
        if (value) {
            const double v = std::clamp(*value, -1e6, 1e6);
            ChangeTextState(reader, [code, v](auto& state) {
                if (code == Op("Tc"))
                    state.charSpacing = v;
                else if (code == Op("Tw"))
                    state.wordSpacing = v;
                else if (code == Op("Tz"))
                    state.horizontalScale = v / 100;
                else
                    state.rise = v;
            });
        }
    } else if (code == Op("Tm")) {
        double m[6];
        if (operands.PopNumbers(m, 6) && text != nullptr) {
            text->textMatrix = CQN_Matrix(m[0], m[1], m[2], m[3], m[4], m[5]);
            text->lineMatrix = text->textMatrix;
        }
    } else if (code == Op("Tj") || code == Op("'")) {
        const PdfVariant* string = operands.Pop();
        if (text == nullptr || !string || !(string->IsString() || string->IsHexString()))
            return true;
        if (code == Op("'"))
            MoveLine(*text, 0, -text->leading);
        ShowString(reader, *text, string->GetString());
    } else if (code == Op("\"")) {
        // aw ac string ": word and character spacing, then a new line.
        const PdfVariant* string = operands.Pop();
        double spacing[2];
        if (!operands.PopNumbers(spacing, 2) || text == nullptr || !string ||
            !(string->IsString() || string->IsHexString()))
            return true;
        ChangeTextState(reader, [&spacing](auto& state) {
            state.wordSpacing = std::clamp(spacing[0], -1e6, 1e6);
            state.charSpacing = std::clamp(spacing[1], -1e6, 1e6);
        });
        MoveLine(*text, 0, -text->leading);
        ShowString(reader, *text, string->GetString());
    } else if (code == Op("TJ")) {
        const PdfVariant* array = operands.Pop();
        if (text == nullptr || !array || !array->IsArray())
            return true;
        ProvideFont(reader, *text);
        for (const PdfObject& element : array->GetArray())
            if (element.IsString() || element.IsHexString())
                ChargeGlyphs(reader, *text, element.GetString());
        ShowArray(*text, array->GetArray());
        ShowText(reader, *text);
    } else {
        return false;
    }
    return true;
}

} // namespace

/// Operators that build or paint what is drawn, skipped in hidden optional content.
bool DrawsWhenShown(std::uint32_t code)
{
    static const std::uint32_t kDrawing[] = {
        Op("m"),  Op("l"),  Op("c"),  Op("v"),  Op("y"),  Op("re"), Op("h"),  Op("S"), Op("s"),
        Op("f"),  Op("F"),  Op("f*"), Op("B"),  Op("B*"), Op("b"),  Op("b*"), Op("n"), Op("W"),
        Op("W*"), Op("sh"), Op("Do"), Op("EI"), Op("Tj"), Op("TJ"), Op("'"),  Op("\"")};
    return std::find(std::begin(kDrawing), std::end(kDrawing), code) != std::end(kDrawing);
}

bool InterpretPdfContent(PdfPageReader& reader, const PdfContentTokens& tokens,
                         const PdfContentOffset& offset)
{
    PdfOperandStack stack;
    Operands operands(stack);
    const PdfReaderCallbacks& cb = reader.callbacks;
    void* user = reader.userData;
    double cx = 0, cy = 0;              // the current point
    size_t inlineImageStart = SIZE_MAX; // the operands of BI..ID

    bool runStarts = true; // the next operand starts a run of operands
    for (auto at = tokens.begin(); at != tokens.end(); ++at) {
        const PdfContentToken& token = *at;
        if (!token.IsOperator()) {
            // Operators take their operands from the top: of a run of
            // operands longer than any operator takes, only the newest are
            // copied, and what waited before them goes.
            if (runStarts) {
                runStarts = false;
                size_t run = 0;
                for (auto runEnd = at; runEnd != tokens.end() && !runEnd->IsOperator(); ++runEnd)
                    ++run;
                if (run > PdfReaderLimits::kMaxOperands) {
                    stack.clear();
                    if (inlineImageStart != SIZE_MAX)
                        inlineImageStart = 0;
                    for (size_t skipped = run - PdfReaderLimits::kMaxOperands; skipped > 0; --skipped)
                        ++at;
                }
            }
            // Operands that operators leave build up: the oldest go, a block at a time.
            if (stack.size() >= 2 * PdfReaderLimits::kMaxOperands) {
                const size_t dropped = stack.size() - PdfReaderLimits::kMaxOperands;
                stack.erase(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(dropped));
                if (inlineImageStart != SIZE_MAX)
                    inlineImageStart -= std::min(inlineImageStart, dropped);
            }
            stack.push_back(&*at);
            continue;
        }
        runStarts = true;
        if (++reader.budget.operators > PdfImportBudget::kMaxOperators)
            throw PdfTooLarge();
        // Asked every 64 operators: often enough to end at once, rarely enough to cost nothing.
        if ((reader.budget.operators & 63) == 0 && reader.cancelled && reader.cancelled())
            throw PdfCancelled();
        const std::uint32_t code = token.code;
        if (reader.hiddenMarks > 0 && DrawsWhenShown(code)) {
            // Optional content that is off: the state goes on, nothing is drawn.
            if (code == Op("EI") && inlineImageStart != SIZE_MAX)
                stack.erase(stack.begin() +
                                static_cast<std::ptrdiff_t>(std::min(inlineImageStart, stack.size())),
                            stack.end());
            else
                stack.clear();
            inlineImageStart = code == Op("EI") ? SIZE_MAX : inlineImageStart;
            continue;
        }
        // The text operators, much of a page of text, are looked for first.
        if (code >> 24 == 'T' || code == Op("BT") || code == Op("ET") || code == Op("'") ||
            code == Op("\"")) {
            (void)TextOperator(reader, code, operands);
            continue;
        }
        if (code == Op("m") || code == Op("l")) {
            double p[2];
            if (!operands.PopNumbers(p, 2))
                continue;
            cx = p[0];
            cy = p[1];
            auto* callback = code == Op("m") ? cb.MoveTo : cb.LineTo;
            if (callback != nullptr)
                callback(cx, cy, user);
        } else if (code == Op("c") || code == Op("v") || code == Op("y")) {
            // c gives both control points, v takes the current point as the
            // first, y the end point as the second.
            const size_t count = code == Op("c") ? 6 : 4;
            double p[6];
            if (!operands.PopNumbers(p, count))
                continue;
            double curve[6] = {p[0], p[1], p[2], p[3], p[4], p[5]};
            if (code == Op("v"))
                curve[0] = cx, curve[1] = cy, curve[2] = p[0], curve[3] = p[1], curve[4] = p[2],
                curve[5] = p[3];
            else if (code == Op("y"))
                curve[4] = p[2], curve[5] = p[3];
            if (cb.CurveTo != nullptr)
                cb.CurveTo(curve[0], curve[1], curve[2], curve[3], curve[4], curve[5], user);
            cx = curve[4];
            cy = curve[5];
        } else if (code == Op("re")) {
            double p[4];
            if (!operands.PopNumbers(p, 4))
                continue;
            cx = p[0];
            cy = p[1];
            if (cb.Rectangle != nullptr)
                cb.Rectangle(cx, cy, p[2], p[3], user);
        } else if (code == Op("h")) {
            if (cb.ClosePath != nullptr)
                cb.ClosePath(user);
        } else if (code == Op("S")) {
            if (cb.Stroke != nullptr)
                cb.Stroke(user);
        } else if (code == Op("s")) {
            if (cb.ClosePath != nullptr)
                cb.ClosePath(user);
            if (cb.Stroke != nullptr)
                cb.Stroke(user);
        } else if (code == Op("f") || code == Op("F") || code == Op("f*")) {
            if (cb.Fill != nullptr)
                cb.Fill(code == Op("f*") ? 1 : 0, user);
        } else if (code == Op("B") || code == Op("B*")) {
            if (cb.FillStroke != nullptr)
                cb.FillStroke(code == Op("B*") ? 1 : 0, user);
        } else if (code == Op("b") || code == Op("b*")) {
            if (cb.CloseFillStroke != nullptr)
                cb.CloseFillStroke(code == Op("b*") ? 1 : 0, user);
        } else if (code == Op("n")) {
            if (cb.EndPath != nullptr)
                cb.EndPath(user);
        } else if (code == Op("W") || code == Op("W*")) {
            if (cb.Clip != nullptr)
                cb.Clip(code == Op("W*") ? 1 : 0, user);
        } else if (code == Op("w") || code == Op("M")) {
            const std::optional<double> value = operands.PopNumber();
            auto* callback = code == Op("w") ? cb.SetLineWidth : cb.SetMiterLimit;
            if (value && callback != nullptr)
                callback(*value, user);
        } else if (code == Op("J") || code == Op("j")) {
            const std::optional<double> value = operands.PopNumber();
            auto* callback = code == Op("J") ? cb.SetLineCap : cb.SetLineJoin;
            if (value && callback != nullptr)
                callback(static_cast<int>(std::trunc(std::clamp(*value, -1e6, 1e6))), user);
        } else if (code == Op("d")) {
            (void)operands.Pop(); // the phase is not used
            const PdfVariant* array = operands.Pop();
            if (!array || !array->IsArray())
                continue;
            const std::vector<double> lengths = DashLengths(reader, array->GetArray());
            if (cb.SetDash != nullptr)
                cb.SetDash(lengths.data(), static_cast<int>(lengths.size()), user);
        } else if (code == Op("i") || code == Op("ri")) {
            (void)operands.Pop();
        } else if (code == Op("q")) {
            PushGraphicsState(reader);
            if (cb.SaveState != nullptr)
                cb.SaveState(user);
        } else if (code == Op("Q")) {
            // A Q that a pattern cell did not open leaves the cell's state
            // alone; outside a cell every Q restores, an unbalanced one to
            // the initial state.
            if (reader.stateFloor == 0 || reader.states.size() > reader.stateFloor) {
                PopGraphicsState(reader);
                if (cb.RestoreState != nullptr)
                    cb.RestoreState(user);
            }
        } else if (code == Op("cm")) {
            double m[6];
            if (operands.PopNumbers(m, 6) && cb.ConcatMatrix != nullptr)
                cb.ConcatMatrix(m[0], m[1], m[2], m[3], m[4], m[5], user);
        } else if (code == Op("gs")) {
            if (const std::optional<std::string_view> name = operands.PopName()) {
                bool keepGoing = true;
                ApplyNamedExtGState(reader, *name, keepGoing);
                if (!keepGoing)
                    return false;
            }
        } else if (code == Op("BX")) {
            if (cb.BeginCompatibility != nullptr)
                cb.BeginCompatibility(user);
        } else if (code == Op("EX")) {
            if (cb.EndCompatibility != nullptr)
                cb.EndCompatibility(user);
        } else if (code == Op("sh")) {
            if (const std::optional<std::string_view> name = operands.PopName()) {
                try {
                    PaintNamedShading(reader, *name);
                } catch (const PdfError&) {
                    // A shading that does not read draws nothing.
                }
            }
        } else if (code == Op("BMC") || code == Op("BDC")) {
            // Only optional content switched off has an effect: it is not drawn.
            bool hidden = false;
            if (code == Op("BDC") && stack.size() >= 2 && stack[stack.size() - 2]->IsName() &&
                stack[stack.size() - 2]->Name() == "OC") {
                const PdfContentToken& property = *stack.back();
                const PdfObject* content =
                    property.IsName() ? Resolve(reader, FindPropertiesResource(reader, property.Name()))
                                      : nullptr;
                hidden = content != nullptr && !OptionalContentVisible(reader, content);
            }
            // One bit a sequence: the operator budget bounds how many.
            reader.markedContent.push_back(hidden);
            reader.hiddenMarks += hidden ? 1 : 0;
        } else if (code == Op("EMC")) {
            if (!reader.markedContent.empty()) {
                reader.hiddenMarks -= reader.markedContent.back() ? 1 : 0;
                reader.markedContent.pop_back();
            }
        } else if (code == Op("MP") || code == Op("DP")) {
            // Marked-content points have no effect.
        } else if (code == Op("RG") || code == Op("rg")) {
            double c[3];
            if (operands.PopNumbers(c, 3))
                SetDeviceColor(reader, code == Op("RG") ? PdfColorRole::Stroke : PdfColorRole::Fill,
                               CQN_Color::FromRgb(c[0], c[1], c[2]));
        } else if (code == Op("G") || code == Op("g")) {
            if (const std::optional<double> gray = operands.PopNumber())
                SetDeviceColor(reader, code == Op("G") ? PdfColorRole::Stroke : PdfColorRole::Fill,
                               CQN_Color::FromRgb(*gray, *gray, *gray));
        } else if (code == Op("K") || code == Op("k")) {
            double c[4];
            if (operands.PopNumbers(c, 4)) {
                CQN_Color colour = CQN_Color::FromCmyk(c[0], c[1], c[2], c[3]);
                SetDeviceColor(reader, code == Op("K") ? PdfColorRole::Stroke : PdfColorRole::Fill, colour);
            }
        } else if (code == Op("CS") || code == Op("cs")) {
            const std::optional<std::string_view> name = operands.PopName();
            if (!name)
                continue;
            const PdfColorRole role = code == Op("CS") ? PdfColorRole::Stroke : PdfColorRole::Fill;
            auto space = std::make_unique<PdfColorSpace>(&reader, role);
            try {
                (void)SetNamedColorSpace(*space, std::string(*name), offset.form);
            } catch (const PdfError&) {
                // An unreadable space keeps black.
            }
            PdfGraphicsState& state = CurrentGraphicsState(reader);
            (role == PdfColorRole::Fill ? state.fill : state.stroke) = std::move(space);
        } else if (code == Op("SC") || code == Op("sc") || code == Op("SCN") || code == Op("scn")) {
            const bool stroke = code >> 24 == 'S';
            try {
                SetComponents(reader, stroke ? PdfColorRole::Stroke : PdfColorRole::Fill, (code & 0xff) == 3,
                              operands);
            } catch (const PdfError&) {
                // A pattern or colour that does not read is skipped.
            }
        } else if (code == Op("Do")) {
            DoXObject(reader, operands);
        } else if (code == Op("BI")) {
            inlineImageStart = stack.size();
        } else if (code == Op("ID")) {
            // The data follows as one operand.
        } else if (code == Op("EI")) {
            if (inlineImageStart != SIZE_MAX)
                DrawInlineImage(reader, stack, inlineImageStart);
            inlineImageStart = SIZE_MAX;
        }
        // Anything else is not an operator of ours and is ignored.
    }
    // A stream that breaks off is played as far as it reads, and the page
    // is not read to its end.
    if (tokens.broken) {
        reader.brokenContent = true;
        return false;
    }
    return true;
}

} // namespace pdfread
