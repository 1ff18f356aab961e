/*
 * Builds PDF functions from their dictionaries and evaluates them. CreatePdfFunction follows the
 * reference, picks a subclass by FunctionType, sets its reader and calls Init, which leaves all
 * that Evaluate needs in plain member arrays. Each subclass starts from the shared base Init,
 * which fills domain and range; inputs are later clipped to the first and outputs, where a Range
 * was given, to the second. Stitching functions call CreatePdfFunction again for their parts, with
 * a depth count that ends recursion. Calculator functions need a second step, RunCalculator,
 * before the first Evaluate, since it stores the program text that later runs reuse.
 */
#include "formats/svgpdf/pdfreader/PdfFunction.h"

#include "formats/postscript/PostscriptContext.h"
#include "formats/postscript/PostscriptObject.h"
#include "formats/svgpdf/pdfreader/PdfReaderInternal.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace pdfread;

namespace {

double Clip(double x, const double pair[2])
{
    if (x < pair[0])
        return pair[0];
    if (x > pair[1])
        return pair[1];
    return x;
}

// Takes at most 32 pairs, the size of the fixed arrays; an odd last number is dropped. With no
// values the count becomes 0 and the pairs keep what they held.
void ReadPairs(const std::vector<double>& values, double pairs[32][2], int32_t& count)
{
    count = static_cast<int32_t>(std::min<size_t>(values.size() / 2, 32));
    for (int32_t i = 0; i < count; ++i) {
        pairs[i][0] = values[2 * i];
        pairs[i][1] = values[2 * i + 1];
    }
}

} // namespace

// Returns true on every path, which is why the subclasses drop its result and judge the dictionary
// themselves.
bool CQN_PDFParser_Function::Init(const PdfObject& dictionary, int)
{
    // A function without Domain clips to 0..1, the range every caller uses.
    domain[0][0] = 0;
    domain[0][1] = 1;
    const std::vector<double> d = NumbersOf(*reader, &dictionary, "Domain");
    ReadPairs(d, domain, inputs);
    // inputs stays 0 here: a sampled function then refuses the dictionary, while the other kinds
    // go on with the 0..1 in domain[0].
    if (inputs == 0) {
        domain[0][0] = 0;
        domain[0][1] = 1;
    }
    if (const PdfObject* r = Get(*reader, &dictionary, "Range"); r != nullptr && r->IsArray()) {
        hasRange = true;
        // The number of outputs follows from Range: six numbers give three outputs. The
        // exponential kind replaces this count with its own.
        ReadPairs(NumbersOf(*reader, &dictionary, "Range"), range, outputs);
    }
    return true;
}

// Checks everything Evaluate indexes by, so that Evaluate needs no bounds checks on the table
// beyond clamping its positions.
bool CQN_PDFParser_FunctionSampled::Init(const PdfObject& dictionary, int depth)
{
    (void)CQN_PDFParser_Function::Init(dictionary, depth);
    if (!hasRange || outputs < 1 || inputs < 1 || inputs > kMaxInputs)
        return false;
    const std::vector<double> sizes = NumbersOf(*reader, &dictionary, "Size");
    if (static_cast<int32_t>(sizes.size()) != inputs)
        return false;
    // Counts the samples of all outputs together. Testing after each factor keeps the product from
    // overflowing: both factors are at most 2^24 when multiplied, so it stays within 2^48.
    int64_t count = outputs;
    for (const double s : sizes) {
        // Written as a negation so that a NaN size is refused too, before the cast to an integer.
        if (!(s >= 1) || s > static_cast<double>(kMaxSamples))
            return false;
        size.push_back(static_cast<int32_t>(s));
        count *= size.back();
        if (count > kMaxSamples)
            return false;
    }
    const int bits = static_cast<int>(NumberOf(*reader, &dictionary, "BitsPerSample").value_or(0));
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 12 && bits != 16 && bits != 24 &&
        bits != 32)
        return false;
    encode = NumbersOf(*reader, &dictionary, "Encode");
    // Without a usable Encode, each input spans its whole row: a size of 5 gives the pair 0 and 4,
    // the first and last sample.
    if (static_cast<int32_t>(encode.size()) < 2 * inputs) {
        encode.clear();
        for (const int32_t s : size) {
            encode.push_back(0);
            encode.push_back(s - 1);
        }
    }
    decode = NumbersOf(*reader, &dictionary, "Decode");
    // Without a usable Decode the samples spread over Range, which is known to exist because Init
    // has already refused a dictionary without it.
    if (static_cast<int32_t>(decode.size()) < 2 * outputs) {
        decode.clear();
        for (int32_t j = 0; j < outputs; ++j) {
            decode.push_back(range[j][0]);
            decode.push_back(range[j][1]);
        }
    }
    std::vector<uint8_t> bytes;
    // The length is compared in bits, so a table need not end on a byte boundary: 3 samples of 12
    // bits are 36 bits and need 5 bytes. The loop below relies on this check when it indexes the
    // bytes.
    if (!DecodeStream(dictionary, bytes) ||
        static_cast<uint64_t>(bytes.size()) * 8 < static_cast<uint64_t>(count) * bits)
        return false;
    // Samples are packed big-endian, each row of the table continuing the last.
    const double top = std::ldexp(1.0, bits) - 1;
    samples.resize(static_cast<size_t>(count));
    uint64_t bit = 0;
    // The bit position runs on across samples and bytes: with 12 bits, the second sample takes the
    // low half of byte 1 and all of byte 2. Dividing by the largest code maps it to 1, so with 8
    // bits 255 becomes 1 and 51 becomes 0.2.
    for (double& sample : samples) {
        uint64_t value = 0;
        for (int k = 0; k < bits; ++k, ++bit)
            value = (value << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
        sample = static_cast<double>(value) / top;
    }
    return true;
}

// Interpolates between the 2^inputs table points around the encoded position, at most 256 of them
// for kMaxInputs, separately for each output.
void CQN_PDFParser_FunctionSampled::Evaluate(const double* in, std::vector<double>& out) const
{
    out.clear();
    if (samples.empty())
        return;
    // Each input goes through Domain and Encode to a place in the table.
    int32_t low[kMaxInputs];
    double fraction[kMaxInputs];
    int64_t stride[kMaxInputs];
    int64_t step = outputs;
    for (int32_t i = 0; i < inputs; ++i) {
        const double x = Clip(in[i], domain[i]);
        const double span = domain[i][1] - domain[i][0];
        double e =
            encode[2 * i] + (span != 0 ? (x - domain[i][0]) / span : 0) * (encode[2 * i + 1] - encode[2 * i]);
        // Encode may point outside the table, so the position is clamped before it becomes an
        // index.
        e = std::clamp(e, 0.0, static_cast<double>(size[i] - 1));
        low[i] = std::min(static_cast<int32_t>(std::floor(e)), size[i] - 1);
        fraction[i] = e - low[i];
        // The distance in samples between neighbours along this input. With 3 outputs and sizes 4
        // and 5 the strides are 3 and 12, so output 1 at position (2, 3) lies at 1 + 2*3 + 3*12 =
        // 43.
        stride[i] = step;
        step *= size[i];
    }
    for (int32_t j = 0; j < outputs; ++j) {
        double value = 0;
        // Each bit of corner chooses the lower or upper neighbour along one input, and the weights
        // of all corners add up to 1. For one input at 1.25, sample 1 weighs 0.75 and sample 2
        // weighs 0.25.
        for (uint32_t corner = 0; corner < (1u << inputs); ++corner) {
            double weight = 1;
            int64_t index = j;
            for (int32_t i = 0; i < inputs; ++i) {
                const bool high = (corner >> i) & 1;
                weight *= high ? fraction[i] : 1 - fraction[i];
                // At the last sample there is no upper neighbour; the index stays on the last one,
                // where the fraction is 0 and the corner adds nothing.
                index += std::min(low[i] + (high ? 1 : 0), size[i] - 1) * stride[i];
            }
            if (weight != 0)
                value += weight * samples[static_cast<size_t>(index)];
        }
        // Takes the 0..1 sample value to the output's scale: 0.5 with a Decode of -1 and 1 gives
        // 0.
        double y = decode[2 * j] + value * (decode[2 * j + 1] - decode[2 * j]);
        if (j < 32)
            y = Clip(y, range[j]);
        out.push_back(y);
    }
}

// The number of outputs is taken from C0, or is 1 without it, whatever count Range gave in the
// base Init.
bool CQN_PDFParser_FunctionExponential::Init(const PdfObject& dictionary, int depth)
{
    (void)CQN_PDFParser_Function::Init(dictionary, depth);
    // Without C0 and C1 the format's defaults, 0 and 1, apply.
    c1[0] = 1;
    outputs = 1;
    if (const PdfObject* v = Get(*reader, &dictionary, "C0"); v != nullptr && v->IsArray()) {
        const std::vector<double> values = NumbersOf(*reader, &dictionary, "C0");
        outputs = static_cast<int32_t>(std::min<size_t>(values.size(), 32));
        std::copy_n(values.begin(), outputs, c0);
    }
    if (const PdfObject* v = Get(*reader, &dictionary, "C1"); v != nullptr && v->IsArray()) {
        const std::vector<double> values = NumbersOf(*reader, &dictionary, "C1");
        std::copy_n(values.begin(), std::min<size_t>(values.size(), 32), c1);
    }
    n = NumberOf(*reader, &dictionary, "N").value_or(1);
    return true;
}

void CQN_PDFParser_FunctionExponential::Evaluate(const double* in, std::vector<double>& out) const
{
    const double x = Clip(in[0], domain[0]);
    out.clear();
    // The power is shared by all outputs, each blending from its c0 to its c1. With N of 2, x of
    // 0.5 gives 0.25, a quarter of the way; N of 1 is a straight line.
    const double power = std::pow(x, n);
    for (int32_t j = 0; j < outputs; ++j) {
        double y = c0[j] + power * (c1[j] - c0[j]);
        if (hasRange && j < 32)
            y = Clip(y, range[j]);
        out.push_back(y);
    }
}

// Lays out count functions, count + 1 bounds and two encode values per function. Bounds and Encode
// arrays whose length doesn't fit that count reject the function.
bool CQN_PDFParser_FunctionStitching::Init(const PdfObject& dictionary, int depth)
{
    (void)CQN_PDFParser_Function::Init(dictionary, depth);
    const PdfObject* list = Get(*reader, &dictionary, "Functions");
    if (list != nullptr && list->IsArray()) {
        count = static_cast<int32_t>(std::min<size_t>(list->GetArray().size(), 256));
        functions.resize(count);
        bounds.assign(count + 1, 0.0);
        encode.assign(2 * count, 0.0);
        scales.assign(count, 0.0);
        for (int32_t i = 0; i < count; ++i) {
            const PdfObject* element = Resolve(*reader, &list->GetArray()[i]);
            // A part that can't be built leaves a null slot instead of rejecting the whole, so the
            // other intervals still work.
            if (element != nullptr && element->IsDictionary())
                functions[i] = CreatePdfFunction(element, reader, depth + 1);
        }
    }
    if (const PdfObject* b = Get(*reader, &dictionary, "Bounds"); b != nullptr && b->IsArray()) {
        if (static_cast<int32_t>(b->GetArray().size()) != count - 1)
            return false;
        for (int32_t i = 0; i + 1 < count; ++i)
            bounds[i + 1] = Number(Resolve(*reader, &b->GetArray()[i])).value_or(0);
    }
    // Without a Functions array bounds is empty, so its ends may be written only when there is a
    // part.
    if (count > 0) {
        bounds[0] = domain[0][0];
        bounds[count] = domain[0][1];
    }
    if (const PdfObject* e = Get(*reader, &dictionary, "Encode"); e != nullptr && e->IsArray()) {
        if (static_cast<int32_t>(e->GetArray().size()) != 2 * count)
            return false;
        for (int32_t i = 0; i < 2 * count; ++i)
            encode[i] = Number(Resolve(*reader, &e->GetArray()[i])).value_or(0);
    }
    // Slopes are worked out once here, and an interval of no width gets 0 instead of a division by
    // zero. Domain 0..1 split at 0.5 with Encode 0 1 1 0 gives slopes 2 and -2.
    for (int32_t i = 0; i < count; ++i)
        scales[i] = bounds[i + 1] != bounds[i] ? (encode[2 * i + 1] - encode[2 * i]) / (bounds[i + 1] - bounds[i]) : 0;
    return true;
}

// Leaves the output empty when there are no parts or the chosen slot is null, so callers must not
// count on a value being there.
void CQN_PDFParser_FunctionStitching::Evaluate(const double* in, std::vector<double>& out) const
{
    out.clear();
    if (count == 0)
        return;
    const double x = Clip(in[0], domain[0]);
    // The last part is the default, so x at the Domain maximum finds one. The strict comparison
    // below gives an x equal to a bound to the part after it.
    int32_t d = count - 1;
    for (int32_t i = 0; i + 1 < count; ++i)
        if (x < bounds[i + 1]) {
            d = i;
            break;
        }
    // With the split at 0.5 and Encode 0 1 1 0, x of 0.75 falls in part 1 and gives 1 + 0.25 * -2
    // = 0.5.
    const double t = encode[2 * d] + (x - bounds[d]) * scales[d];
    if (functions[d])
        functions[d]->Evaluate(&t, out);
}

void CQN_PDFParser_FunctionPostscript::Evaluate(const double* in, std::vector<double>& out) const
{
    // Shadings and Separation tints give one input (DeviceN tints run through
    // RunFor). A program that fails once, or runs too long, is not run again:
    // it gives what it gave for 1.
    if (failed_ || !RunFor(in, 1, out)) {
        // Kept in a mutable member because Evaluate is const; nothing here resets it, so one
        // failure settles all later calls.
        failed_ = true;
        out = results;
    }
}

// A trial run at build time: it stores the bare program for RunFor, keeps the results as
// Evaluate's fallback, and returns false if the program can't run.
bool CQN_PDFParser_FunctionPostscript::RunCalculator(const PdfObject&, std::string_view program)
{
    if (program.empty())
        return false;
    // The program computes the outputs for every input at 1.
    std::string text;
    // At least one input is written even when Domain gave none; two inputs put "1 1 " before the
    // program.
    for (int32_t i = 0; i < std::clamp(inputs, int32_t(1), int32_t(32)); ++i)
        text += "1 ";
    std::string_view body = program;
    // Blanks go first so that the braces stand at the very ends. The outer pair must go because
    // PostScript would push a braced procedure on the stack instead of running it.
    while (!body.empty() && (body.front() == ' ' || body.front() == '\n' || body.front() == '\r' || body.front() == '\t'))
        body.remove_prefix(1);
    while (!body.empty() && (body.back() == ' ' || body.back() == '\n' || body.back() == '\r' || body.back() == '\t'))
        body.remove_suffix(1);
    if (!body.empty() && body.front() == '{')
        body.remove_prefix(1);
    if (!body.empty() && body.back() == '}')
        body.remove_suffix(1);
    text.append(body);
    this->body = std::string(body);
    std::vector<double> values;
    if (!RunPdfCalculatorProgram(text, values))
        return false;
    results.insert(results.end(), values.begin(), values.end());
    return true;
}

bool CQN_PDFParser_FunctionPostscript::RunFor(const double* in, int32_t count, std::vector<double>& out) const
{
    out.clear();
    if (body.empty())
        return false;
    // The inputs are written with a decimal point whatever the locale.
    std::string text;
    // Inputs go on the stack in order, each clipped to its Domain pair, with six decimals: a third
    // becomes "0.333333 ". Inputs past the 32nd share the last pair.
    for (int32_t i = 0; i < count; ++i)
        fmt::format_to(std::back_inserter(text), "{:.6f} ", Clip(in[i], domain[std::min(i, int32_t(31))]));
    text += body;
    std::vector<double> values;
    if (!RunPdfCalculatorProgram(text, values))
        return false;
    // The outputs are the top of the stack: a program that leaves more
    // numbers than its Range names gives the last of them.
    if (hasRange && values.size() > static_cast<size_t>(outputs))
        values.erase(values.begin(), values.end() - outputs);
    // Values run bottom first, so after the trimming above value j belongs to Range pair j. With
    // two outputs, a stack of 3, 0.2, 0.4 has lost the 3 by now.
    for (size_t j = 0; j < values.size(); ++j)
        out.push_back(hasRange && j < 32 ? Clip(values[j], range[j]) : values[j]);
    return true;
}

bool RunPdfCalculatorProgram(std::string_view program, std::vector<double>& results)
{
    CQN_PostscriptVM_Context context;
    InitPostscriptInterpreter(context);
    // A calculator function is a few dozen operations. The interpreter asks
    // every 4096 objects; one still running after a quarter of a million
    // loops, and the function is skipped.
    int checks = 0;
    const bool ran = RunPostscriptFile(context, program, SkipHeaderScan, [&checks] { return ++checks > 64; });
    // The numbers are read before the context that holds the stack is destroyed, and only after a
    // complete run; a failed run leaves results as it was.
    if (ran)
        for (size_t i = 0; i < context.operandStack.Size(); ++i)
            if (const CQN_PostscriptVM_Object* object = context.operandStack.At(i))
                results.push_back(object->GetReal());
    DestroyPostscriptInterpreter(context);
    return ran;
}

std::unique_ptr<CQN_PDFParser_Function> CreatePdfFunction(const PdfObject* dictionary, PdfPageReader* reader, int depth)
{
    if (reader == nullptr || depth > PdfReaderLimits::kMaxFunctionDepth)
        return nullptr; // a function that contains itself ends here
    dictionary = Resolve(*reader, dictionary);
    if (dictionary == nullptr || !dictionary->IsDictionary())
        return nullptr;
    const std::optional<double> type = NumberOf(*reader, dictionary, "FunctionType");
    std::unique_ptr<CQN_PDFParser_Function> function;
    // A dictionary without a FunctionType number becomes -1 and takes the default branch.
    switch (type ? static_cast<int>(*type) : -1) {
    case 0: function = std::make_unique<CQN_PDFParser_FunctionSampled>(); break;
    case 2: function = std::make_unique<CQN_PDFParser_FunctionExponential>(); break;
    case 3: function = std::make_unique<CQN_PDFParser_FunctionStitching>(); break;
    case 4: function = std::make_unique<CQN_PDFParser_FunctionPostscript>(); break;
    default: return nullptr;
    }
    // Must come before Init, which reads the dictionary through this pointer.
    function->reader = reader;
    // Only PoDoFo's errors turn into a null function. PdfTooLarge and PdfCancelled pass through,
    // so that they end the whole read.
    try {
        if (!function->Init(*dictionary, depth))
            return nullptr;
        if (auto* calculator = dynamic_cast<CQN_PDFParser_FunctionPostscript*>(function.get())) {
            std::vector<uint8_t> program;
            if (!DecodeStream(*dictionary, program) ||
                !calculator->RunCalculator(*dictionary, std::string_view(reinterpret_cast<const char*>(program.data()),
                                                                         program.size())))
                return nullptr; // a program that cannot run is skipped like an unreadable function
        }
    } catch (const PdfError&) {
        return nullptr;
    }
    return function;
}
