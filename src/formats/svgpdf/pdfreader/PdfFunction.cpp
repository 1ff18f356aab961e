#include "formats/svgpdf/pdfreader/PdfFunction.h"

#include "formats/postscript/PostscriptContext.h"
#include "formats/postscript/PostscriptObject.h"
#include "formats/svgpdf/pdfreader/PdfReaderInternal.h"

#include <algorithm>
#include <cmath>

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

void ReadPairs(const std::vector<double>& values, double pairs[32][2], int32_t& count)
{
    count = static_cast<int32_t>(std::min<size_t>(values.size() / 2, 32));
    for (int32_t i = 0; i < count; ++i) {
        pairs[i][0] = values[2 * i];
        pairs[i][1] = values[2 * i + 1];
    }
}

} // namespace

bool CQN_PDFParser_Function::Init(const PdfObject& dictionary, int)
{
    // A function without Domain clips to 0..1, the range every caller uses.
    domain[0][0] = 0;
    domain[0][1] = 1;
    const std::vector<double> d = NumbersOf(*reader, &dictionary, "Domain");
    ReadPairs(d, domain, inputs);
    if (inputs == 0) {
        domain[0][0] = 0;
        domain[0][1] = 1;
    }
    if (const PdfObject* r = Get(*reader, &dictionary, "Range"); r != nullptr && r->IsArray()) {
        hasRange = true;
        ReadPairs(NumbersOf(*reader, &dictionary, "Range"), range, outputs);
    }
    return true;
}

void CQN_PDFParser_FunctionSampled::Evaluate(const double* in, std::vector<double>& out) const
{
    out.assign(in, in + std::max(inputs, 0));
}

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
    const double power = std::pow(x, n);
    for (int32_t j = 0; j < outputs; ++j) {
        double y = c0[j] + power * (c1[j] - c0[j]);
        if (hasRange && j < 32)
            y = Clip(y, range[j]);
        out.push_back(y);
    }
}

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
    for (int32_t i = 0; i < count; ++i)
        scales[i] = bounds[i + 1] != bounds[i] ? (encode[2 * i + 1] - encode[2 * i]) / (bounds[i + 1] - bounds[i]) : 0;
    return true;
}

void CQN_PDFParser_FunctionStitching::Evaluate(const double* in, std::vector<double>& out) const
{
    out.clear();
    if (count == 0)
        return;
    const double x = Clip(in[0], domain[0]);
    int32_t d = count - 1;
    for (int32_t i = 0; i + 1 < count; ++i)
        if (x < bounds[i + 1]) {
            d = i;
            break;
        }
    const double t = encode[2 * d] + (x - bounds[d]) * scales[d];
    if (functions[d])
        functions[d]->Evaluate(&t, out);
}

void CQN_PDFParser_FunctionPostscript::Evaluate(const double*, std::vector<double>& out) const
{
    out = results;
}

bool CQN_PDFParser_FunctionPostscript::RunCalculator(const PdfObject&, std::string_view program)
{
    if (program.empty())
        return false;
    // The program computes the outputs for the input 1.
    std::string text = "1 ";
    std::string_view body = program;
    while (!body.empty() && (body.front() == ' ' || body.front() == '\n' || body.front() == '\r' || body.front() == '\t'))
        body.remove_prefix(1);
    while (!body.empty() && (body.back() == ' ' || body.back() == '\n' || body.back() == '\r' || body.back() == '\t'))
        body.remove_suffix(1);
    if (!body.empty() && body.front() == '{')
        body.remove_prefix(1);
    if (!body.empty() && body.back() == '}')
        body.remove_suffix(1);
    text.append(body);
    std::vector<double> values;
    if (!RunPdfCalculatorProgram(text, values))
        return false;
    results.insert(results.end(), values.begin(), values.end());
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
    switch (type ? static_cast<int>(*type) : -1) {
    case 0: function = std::make_unique<CQN_PDFParser_FunctionSampled>(); break;
    case 2: function = std::make_unique<CQN_PDFParser_FunctionExponential>(); break;
    case 3: function = std::make_unique<CQN_PDFParser_FunctionStitching>(); break;
    case 4: function = std::make_unique<CQN_PDFParser_FunctionPostscript>(); break;
    default: return nullptr;
    }
    function->reader = reader;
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
