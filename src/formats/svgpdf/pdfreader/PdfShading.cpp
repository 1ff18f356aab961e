/*
 * Turns PDF shading dictionaries into gradients made of colour stops, and applies extended
 * graphics states, soft masks included, to the reader's current state. For a gradient, Read takes
 * the colour space first, because each stop's colour is worked out through it, then the
 * coordinates, Domain and functions, and samples the functions last. ApplyExtGState writes values
 * into the state and passes many of them on through the callbacks that are set. For a soft mask it
 * calls BeginSoftMask, which hangs a new mask and group on the state and the reader, and for a
 * dictionary then ReadSoftMaskGroup, which plays the group's form through the content interpreter.
 */
#include "formats/svgpdf/pdfreader/PdfShading.h"

#include "formats/svgpdf/pdfreader/PdfReaderInternal.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace pdfread;

CQN_PDFParser_Gradient::CQN_PDFParser_Gradient(PdfPageReader* owner)
    : colorSpace(owner, PdfColorRole::Fill), reader(owner)
{
}

CQN_PDFParser_Gradient::~CQN_PDFParser_Gradient() = default;

namespace {

/// The colour that a fill of the space gives for the values: spot inks,
/// Lab and Indexed go through their own conversions; device and ICC-based
/// colours are set component by component over white.
CQN_Color SpaceColor(PdfColorSpace& space, const std::vector<double>& values)
{
    // Special spaces need at least one value; an empty list falls through to the component path
    // below and gives that path's starting colour.
    if (!values.empty() && space.family == PdfColorFamily::Special) {
        if (space.specialKind == PdfSpecialKind::Separation)
            return TintedSeparation(space, values[0]);
        if (space.specialKind == PdfSpecialKind::Indexed && !space.table.empty())
            return PdfIndexedColor(space, values[0]);
        // A DeviceN conversion reads one value per ink, so a list shorter than the ink count must
        // not reach it. When the conversion yields no colour, the values are set as plain
        // components below.
        const size_t inks = space.processIndexes.size();
        if (space.specialKind == PdfSpecialKind::DeviceN && values.size() >= inks)
            if (const std::optional<CQN_Color> colour = DeviceNTintColor(space, values.data(), inks))
                return *colour;
    }
    if (space.family == PdfColorFamily::Lab && values.size() >= 3)
        return PdfLabColor(space, values[0], values[1], values[2]);
    // The space keeps its own colour (a Separation's full tint): the stop is
    // worked out on a copy.
    const CQN_Color kept = space.color;
    // Both the RGB and the CMYK side start as white, so a component that the values do not reach
    // adds no ink and no tint.
    space.color = CQN_Color::FromRgb(1, 1, 1);
    space.color.cyan = space.color.magenta = space.color.yellow = space.color.black = 0;
    for (size_t i = 0; i < values.size(); ++i)
        SetColorComponent(space, values[i], static_cast<int>(i));
    const CQN_Color colour = space.color;
    // The same space object serves the next stop too, so its own colour has to be back in place
    // before returning.
    space.color = kept;
    return colour;
}

/// One stop: the colour the shading's functions give at t.
PdfGradientStop StopAt(CQN_PDFParser_Gradient& gradient, double t)
{
    // A single function returns all the components at once, while an array of functions gives one
    // component each, in array order.
    std::vector<double> values;
    if (gradient.functions.size() == 1) {
        gradient.functions[0]->Evaluate(&t, values);
    } else {
        // One function per colour component.
        for (const auto& function : gradient.functions) {
            // A function that returns nothing counts as 0, so the components after it keep their
            // positions.
            std::vector<double> one;
            function->Evaluate(&t, one);
            values.push_back(one.empty() ? 0.0 : one[0]);
        }
    }
    PdfGradientStop stop;
    // The position stays in Domain units and is not scaled to 0..1; the opacity keeps its default
    // of 1.
    stop.position = t;
    CQN_Color colour = SpaceColor(gradient.colorSpace, values);
    stop.color = colour.ToColorRef();
    return stop;
}

/// True when every channel of `mid` lies within one step of the straight
/// blend from `a` to `b` at `f`.
bool NearBlend(uint32_t a, uint32_t b, uint32_t mid, double f)
{
    // The shifts 0, 8 and 16 pick red, green and blue out of 0x00BBGGRR; the top byte is not
    // compared.
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF, cm = (mid >> shift) & 0xFF;
        // With 100 and 200 at f = 0.5 the blend is 150, so a middle value of 151 passes and 152
        // fails. The tolerance absorbs the rounding to whole steps in the sampled colours.
        if (std::abs(ca + (cb - ca) * f - cm) > 1.0)
            return false;
    }
    return true;
}

/// Stops that follow the functions across the Domain: each piece of a
/// stitching function (or the whole Domain) is sampled and only the samples
/// a straight blend between their neighbours would miss are kept. Where a
/// piece ends in another colour than the next one starts with, both colours
/// meet at the bound.
void SampleStops(CQN_PDFParser_Gradient& gradient)
{
    std::vector<double> bounds;
    // Type 3 is the stitching function, which makes the cast valid. Its bounds serve as the edges
    // of the pieces, so n bounds give n - 1 pieces; with fewer than two there is no piece, and t0
    // to t1 becomes the only one.
    if (gradient.functions.size() == 1 && gradient.functions[0]->GetType() == 3)
        bounds = static_cast<const CQN_PDFParser_FunctionStitching&>(*gradient.functions[0]).bounds;
    if (bounds.size() < 2)
        bounds = {gradient.t0, gradient.t1};
    // Enough samples for a smooth curve, fewer per piece when there are many.
    const size_t pieces = bounds.size() - 1;
    // One piece gets 64 steps, ten pieces get 25 each, and 200 pieces would get 1 but are raised
    // to 2, so that there is at least one sample between the ends to test.
    const int perPiece = static_cast<int>(std::clamp<size_t>(256 / pieces, 2, 64));
    for (size_t piece = 0; piece < pieces; ++piece) {
        const double a = bounds[piece], b = bounds[piece + 1];
        std::vector<PdfGradientStop> samples;
        for (int k = 0; k <= perPiece; ++k) {
            double t = a + (b - a) * k / perPiece;
            // At the bound itself a stitching function already answers with the next piece. For a
            // piece from 0 to 0.5 the last sample is therefore taken at 0.4999995. The final piece
            // has no successor and is sampled exactly at its end.
            if (k == perPiece && piece + 1 < pieces)
                t = b - (b - a) * 1e-6; // this piece's own end, not the next one's start
            samples.push_back(StopAt(gradient, t));
        }
        // The last stop of the previous piece and the first of this one sit almost at the same
        // place. If their colours differ both stay, which gives a hard edge in the gradient.
        if (piece > 0 && !gradient.stops.empty() && gradient.stops.back().color == samples.front().color)
            gradient.stops.pop_back(); // the bound joins smoothly: one stop is enough
        // Index of the last sample that became a stop. The loop stretches a straight blend from it
        // as far as it holds; when sample end breaks it, end - 1 becomes the next stop and the
        // stretch starts again there. A linear function thus ends up with just its first and last
        // samples.
        size_t kept = 0;
        gradient.stops.push_back(samples[0]);
        // Starting at 2 leaves one sample in between to test. A piece of zero length skips the
        // loop, since the fraction below would divide by zero.
        for (size_t end = 2; end < samples.size() && b != a; ++end) {
            bool straight = true;
            for (size_t m = kept + 1; straight && m < end; ++m) {
                // How far sample m lies between the kept sample and the candidate end, from 0 to
                // 1. All samples in between are tested again for each new end, because the blend
                // changes with it.
                const double f = (samples[m].position - samples[kept].position) /
                                 (samples[end].position - samples[kept].position);
                straight = NearBlend(samples[kept].color, samples[end].color, samples[m].color, f);
            }
            if (!straight) {
                kept = end - 1;
                gradient.stops.push_back(samples[kept]);
            }
        }
        // The loop never adds the last sample itself, so it is added here, and each piece closes
        // on its own end colour.
        gradient.stops.push_back(samples.back());
    }
}

// Shared by axial and radial shadings, which differ in the number of coordinates: 4 or 6. The
// array behind out must hold that many. Returns false for missing Coords, a wrong count or a
// missing Function; a Function entry that yields no usable function still returns true, with stops
// left empty.
bool ReadCoordinatesAndFunctions(CQN_PDFParser_Gradient& gradient, const PdfObject& shading,
                                 size_t coordinates, double* out)
{
    PdfPageReader& reader = *gradient.reader;
    const PdfObject* coords = Get(reader, &shading, "Coords");
    const std::vector<double> values = NumbersOf(reader, &shading, "Coords");
    if (coords == nullptr || values.size() != coordinates)
        return false;
    std::copy(values.begin(), values.end(), out);
    const std::vector<double> domain = NumbersOf(reader, &shading, "Domain");
    // A missing or too short Domain leaves the default range of 0 to 1.
    if (domain.size() >= 2) {
        gradient.t0 = domain[0];
        gradient.t1 = domain[1];
    }
    // Entries that are missing or not booleans leave their flag false, and anything past the
    // second entry is ignored.
    if (const PdfObject* extend = Get(reader, &shading, "Extend"); extend != nullptr && extend->IsArray())
        for (size_t k = 0; k < 2 && k < extend->GetArray().GetSize(); ++k)
            if (const PdfObject* flag = Resolve(reader, &extend->GetArray()[k]);
                flag != nullptr && flag->IsBool())
                gradient.extend[k] = flag->GetBool();
    const PdfObject* function = Get(reader, &shading, "Function");
    if (function == nullptr)
        return false;
    if (function->IsArray()) {
        for (const PdfObject& element : function->GetArray())
            if (auto made = CreatePdfFunction(&element, &reader))
                gradient.functions.push_back(std::move(made));
    } else if (auto made = CreatePdfFunction(function, &reader)) {
        gradient.functions.push_back(std::move(made));
    }
    if (gradient.functions.empty())
        return true; // reported without stops
    // Sampling comes last because it reads t0, t1, the functions and the colour space, which all
    // have to be set by now.
    SampleStops(gradient);
    return true;
}

bool ReadAxialShading(CQN_PDFParser_Gradient& gradient, const PdfObject& shading)
{
    return ReadCoordinatesAndFunctions(gradient, shading, 4, gradient.axial);
}

bool ReadRadialShading(CQN_PDFParser_Gradient& gradient, const PdfObject& shading)
{
    return ReadCoordinatesAndFunctions(gradient, shading, 6, gradient.radial);
}

} // namespace

// Fills the gradient from one shading dictionary. A colour space that cannot be parsed or a
// missing ShadingType gives false. Types other than 2 and 3 return true with only the colour space
// and the type filled in, so a caller has to look at shadingType and stops as well as the result.
bool CQN_PDFParser_Gradient::Read(const PdfObject& shading)
{
    const PdfObject* space = Get(*reader, &shading, "ColorSpace");
    if (space == nullptr || !ParsePdfColorSpace(colorSpace, space))
        return false;
    const std::optional<double> type = NumberOf(*reader, &shading, "ShadingType");
    if (!type)
        return false;
    shadingType = static_cast<int32_t>(*type);
    if (shadingType == 2)
        return ReadAxialShading(*this, shading);
    if (shadingType == 3)
        return ReadRadialShading(*this, shading);
    return true;
}

// Creates a mask and its group, links them to each other and makes them current. The reader's
// lists own both objects; the state, the parent group and the returned pointer merely refer to
// them, so they are valid as long as the reader keeps those entries.
PdfSoftMask* BeginSoftMask(PdfPageReader& reader, PdfGraphicsState& state, int32_t kind)
{
    auto mask = std::make_unique<PdfSoftMask>();
    auto group = std::make_unique<PdfTransparencyGroup>();
    mask->kind = kind;
    mask->group = group.get();
    group->softMask = mask.get();
    // A group begun inside another becomes its child; without a current group it becomes the root.
    // This has to be decided before currentGroup is overwritten below.
    if (state.currentGroup != nullptr)
        state.currentGroup->children.push_back(group.get());
    else
        state.rootGroup = group.get();
    state.currentGroup = group.get();
    state.softMask = mask.get();
    state.softMaskActive = 1;
    // Taken before the move, after which mask is null; the object itself stays at the same
    // address.
    PdfSoftMask* raw = mask.get();
    reader.softMasks.push_back(std::move(mask));
    reader.groups.push_back(std::move(group));
    // The callback runs once the state and the lists are complete, and before any of the group's
    // content is read.
    if (reader.callbacks.BeginSoftMaskGroup != nullptr)
        reader.callbacks.BeginSoftMaskGroup(reader.userData, &reader);
    return raw;
}

// Reads a Group dictionary into group. Returns false, changing nothing, when it is not a
// dictionary or the reader has no current state.
bool ReadTransparencyGroup(PdfPageReader& reader, PdfTransparencyGroup& group, const PdfObject& dictionary)
{
    if (!dictionary.IsDictionary() || reader.current == nullptr)
        return false;
    if (const PdfObject* cs = Get(reader, &dictionary, "CS")) {
        auto space = std::make_unique<PdfColorSpace>(&reader, PdfColorRole::Fill);
        // The fill colour is set while space still owns the object; after the move below
        // space.get() would be null. A CS that does not parse leaves the group without a colour
        // space.
        if (ParsePdfColorSpace(*space, cs)) {
            (void)SetStateFillColor(*reader.current, space.get(), true);
            group.colorSpace = std::move(space);
        }
    }
    if (const PdfObject* i = Get(reader, &dictionary, "I"); i != nullptr && i->IsBool())
        group.isolated = i->GetBool();
    if (const PdfObject* k = Get(reader, &dictionary, "K"); k != nullptr && k->IsBool())
        group.knockout = k->GetBool();
    group.transparency = NameOf(reader, &dictionary, "S") == "Transparency" ? 1 : 0;
    return true;
}

// Reads the backdrop and plays the mask's form G. Returns false only when there is no current
// state; a mask whose form is missing or cannot be entered counts as read, with no content.
bool ReadSoftMaskGroup(PdfPageReader& reader, PdfSoftMask& mask, const PdfObject& dictionary)
{
    if (reader.current == nullptr)
        return false;
    const std::vector<double> backdrop = NumbersOf(reader, &dictionary, "BC");
    if (!backdrop.empty())
        mask.backdrop = backdrop;
    PdfObject* form = GetMutable(reader, const_cast<PdfObject*>(&dictionary), "G");
    // Once EnterContent succeeds, the code must run down to LeaveContent at the end, so there is
    // no return in between.
    if (form == nullptr || !form->IsDictionary() || !EnterContent(reader, form))
        return true;
    bool pushedExtGState = false, pushedXObject = false;
    if (const PdfObject* group = Get(reader, form, "Group")) {
        reader.current->softMaskGroup = true;
        if (group->IsDictionary() && mask.group != nullptr)
            (void)ReadTransparencyGroup(reader, *mask.group, *group);
    }
    // The group's resources (shadings, fonts, patterns and the rest) are
    // searched first while it plays, as a form's are.
    PdfObject* resources = GetMutable(reader, form, "Resources");
    const bool pushedResources = resources != nullptr && resources->IsDictionary();
    if (pushedResources) {
        // The flags record what was really pushed, so that the end of the function takes off just
        // those entries.
        reader.resources.push_back(resources);
        if (PdfObject* ext = GetMutable(reader, resources, "ExtGState");
            ext != nullptr && ext->IsDictionary()) {
            reader.pendingExtGState.push_back(ext);
            pushedExtGState = true;
        }
        if (PdfObject* xobjects = GetMutable(reader, resources, "XObject");
            xobjects != nullptr && xobjects->IsDictionary()) {
            reader.pendingXObject.push_back(xobjects);
            pushedXObject = true;
        }
    }
    std::vector<uint8_t> content;
    if (DecodeStream(*form, content)) {
        const PdfContentTokens tokens =
            Tokenize(reinterpret_cast<const char*>(content.data()), content.size(), form);
        // The push and pop around the interpreter keep the form's state changes from carrying over
        // into the content that follows.
        PushGraphicsState(reader);
        (void)InterpretPdfContent(reader, tokens, PdfContentOffset{});
        PopGraphicsState(reader);
    }
    if (pushedExtGState && !reader.pendingExtGState.empty())
        reader.pendingExtGState.pop_back();
    if (pushedXObject && !reader.pendingXObject.empty())
        reader.pendingXObject.pop_back();
    if (pushedResources) {
        // The entry is looked up from the back instead of popped, so the right one goes even if
        // another lies on top. The call to std::next before base() is needed because a reverse
        // iterator's base points one element past the one it denotes.
        const auto found = std::find(reader.resources.rbegin(), reader.resources.rend(), resources);
        if (found != reader.resources.rend())
            reader.resources.erase(std::next(found).base());
    }
    LeaveContent(reader);
    return true;
}

bool ApplyExtGState(PdfPageReader& reader, const PdfObject& dictionary)
{
    PdfGraphicsState& state = CurrentGraphicsState(reader);
    const PdfReaderCallbacks& cb = reader.callbacks;
    // Only a name is handled here. The position in the table is the mode's number, for example 1
    // for Multiply. An unknown name leaves the mode as it was, and the callback then reports that
    // earlier mode.
    if (const PdfObject* bm = Get(reader, &dictionary, "BM")) {
        if (bm->IsName()) {
            static const char* const kModes[] = {"Normal",    "Multiply",  "Screen",     "Overlay",
                                                 "Darken",    "Lighten",   "ColorDodge", "ColorBurn",
                                                 "HardLight", "SoftLight", "Difference", "Exclusion"};
            const std::string name = bm->GetName().GetName();
            for (int k = 0; k < 12; ++k)
                if (name == kModes[k])
                    state.blendMode = k;
            if (cb.SetBlendMode != nullptr)
                cb.SetBlendMode(state.blendMode, reader.userData);
        }
    }
    // Opacities are limited to 0..1 before they are stored and reported, so 1.5 becomes 1. An
    // absent key leaves the state alone and makes no call.
    if (std::optional<double> ca = NumberOf(reader, &dictionary, "CA")) {
        state.strokeAlpha = std::clamp(*ca, 0.0, 1.0);
        if (cb.SetStrokeAlpha != nullptr)
            cb.SetStrokeAlpha(state.strokeAlpha, reader.userData);
    }
    if (std::optional<double> ca = NumberOf(reader, &dictionary, "ca")) {
        state.fillAlpha = std::clamp(*ca, 0.0, 1.0);
        if (cb.SetFillAlpha != nullptr)
            cb.SetFillAlpha(state.fillAlpha, reader.userData);
    }
    // The line style a state may carry, told to the importer as the operators w, J, j, M and d tell it.
    if (std::optional<double> width = NumberOf(reader, &dictionary, "LW");
        width && cb.SetLineWidth != nullptr)
        cb.SetLineWidth(*width, reader.userData);
    // The callbacks take an int, so the value is first limited to a range an int can hold and then
    // cut to a whole number: 1.7 becomes 1.
    for (const auto& [key, callback] : {std::pair{"LC", cb.SetLineCap}, std::pair{"LJ", cb.SetLineJoin}})
        if (std::optional<double> value = NumberOf(reader, &dictionary, key); value && callback != nullptr)
            callback(static_cast<int>(std::trunc(std::clamp(*value, -1e6, 1e6))), reader.userData);
    if (std::optional<double> limit = NumberOf(reader, &dictionary, "ML");
        limit && cb.SetMiterLimit != nullptr)
        cb.SetMiterLimit(*limit, reader.userData);
    if (const PdfObject* dash = Get(reader, &dictionary, "D"); dash != nullptr && dash->IsArray()) {
        // [lengths phase]; the phase is not used, as for d.
        const PdfArray& entry = dash->GetArray();
        const PdfObject* lengths = entry.GetSize() > 0 ? Resolve(reader, &entry[0]) : nullptr;
        if (lengths != nullptr && lengths->IsArray() && cb.SetDash != nullptr) {
            const std::vector<double> values = DashLengths(reader, lengths->GetArray());
            cb.SetDash(values.data(), static_cast<int>(values.size()), reader.userData);
        }
    }
    const PdfObject* op = Get(reader, &dictionary, "OP");
    if (op != nullptr && op->IsBool())
        state.strokeOverprint = op->GetBool();
    const PdfObject* opFill = Get(reader, &dictionary, "op");
    // Without its own op the fill takes the stroke's setting, so OP true on its own turns on
    // overprint for both.
    state.fillOverprint = opFill != nullptr && opFill->IsBool() ? opFill->GetBool() : state.strokeOverprint;
    state.overprintMode =
        static_cast<int32_t>(NumberOf(reader, &dictionary, "OPM").value_or(state.overprintMode));
    if (const PdfObject* smask = Get(reader, &dictionary, "SMask")) {
        if (smask->IsName()) {
            const std::string name = smask->GetName().GetName();
            state.softMaskName = name;
            // None detaches the mask from the state; the mask object itself stays in the reader's
            // list.
            if (name == "None") {
                state.softMask = nullptr;
                state.softMaskActive = 0;
            } else if (name == "Luminosity" || name == "Alpha") {
                (void)BeginSoftMask(reader, state, name == "Luminosity" ? 1 : 2);
                if (cb.SoftMaskDrawn != nullptr)
                    cb.SoftMaskDrawn(reader.userData);
            } else {
                state.softMaskActive = 1;
            }
        } else if (smask->IsDictionary()) {
            const std::string kind = NameOf(reader, smask, "S");
            state.softMaskName = kind;
            state.softMaskActive = 1;
            if (kind == "Luminosity" || kind == "Alpha") {
                // BeginSoftMask comes first because ReadSoftMaskGroup fills the mask and group it
                // creates. The importer therefore hears of the group's start, then of its content,
                // then that the mask is drawn.
                PdfSoftMask* mask = BeginSoftMask(reader, state, kind == "Luminosity" ? 1 : 2);
                (void)ReadSoftMaskGroup(reader, *mask, *smask);
                if (cb.SoftMaskDrawn != nullptr)
                    cb.SoftMaskDrawn(reader.userData);
            }
        }
    }
    return true;
}
