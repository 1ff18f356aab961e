#pragma once
/// PDF functions: sampled, exponential,
/// stitching and calculator functions, built from function dictionaries for
/// shadings and Separation tint transforms. A function is owned by whoever
/// asked for it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace PoDoFo {
class PdfObject;
} // namespace PoDoFo

struct PdfPageReader;

class CQN_PDFParser_Function
{
public:
    virtual ~CQN_PDFParser_Function() = default;
    [[nodiscard]] virtual int GetType() const = 0;
    virtual void Evaluate(const double* inputs, std::vector<double>& outputs) const = 0;
    /// Reads the dictionary; false rejects the function.
    [[nodiscard]] virtual bool Init(const PoDoFo::PdfObject& dictionary, int depth);

    PdfPageReader* reader = nullptr;
    int32_t inputs = 0;
    int32_t outputs = 0;
    double domain[32][2] = {};
    double range[32][2] = {};
    bool hasRange = false;
};

class CQN_PDFParser_FunctionSampled : public CQN_PDFParser_Function
{
public:
    int GetType() const override { return 0; }
    /// The table's neighbouring samples interpolated linearly along each input.
    void Evaluate(const double* inputs, std::vector<double>& outputs) const override;
    /// Reads Size, BitsPerSample, Encode, Decode and the samples; false when
    /// the table is missing, shorter than its size or larger than a page may take.
    bool Init(const PoDoFo::PdfObject& dictionary, int depth) override;

    /// Inputs a table may have; each adds a dimension.
    static constexpr int32_t kMaxInputs = 8;
    /// Samples (all outputs counted) one table may hold.
    static constexpr int64_t kMaxSamples = int64_t(1) << 24;

    std::vector<int32_t> size;   ///< samples along each input
    std::vector<double> encode;  ///< two per input
    std::vector<double> decode;  ///< two per output
    std::vector<double> samples; ///< 0..1, the first input varying fastest, outputs together
};

class CQN_PDFParser_FunctionExponential : public CQN_PDFParser_Function
{
public:
    int GetType() const override { return 2; }
    void Evaluate(const double* inputs, std::vector<double>& outputs) const override;
    bool Init(const PoDoFo::PdfObject& dictionary, int depth) override;

    double c0[32] = {};
    double c1[32] = {};
    double n = 1;
};

class CQN_PDFParser_FunctionStitching : public CQN_PDFParser_Function
{
public:
    int GetType() const override { return 3; }
    void Evaluate(const double* inputs, std::vector<double>& outputs) const override;
    bool Init(const PoDoFo::PdfObject& dictionary, int depth) override;

    int32_t count = 0;
    std::vector<std::unique_ptr<CQN_PDFParser_Function>> functions; ///< empty slots allowed
    std::vector<double> bounds; ///< count + 1: Domain minimum, Bounds, Domain maximum
    std::vector<double> encode;
    std::vector<double> scales;
};

class CQN_PDFParser_FunctionPostscript : public CQN_PDFParser_Function
{
public:
    int GetType() const override { return 4; }
    /// The results of a run for the inputs.
    void Evaluate(const double* inputs, std::vector<double>& outputs) const override;
    /// Runs the program for the input 1 and keeps the numbers it leaves.
    [[nodiscard]] virtual bool RunCalculator(const PoDoFo::PdfObject& dictionary, std::string_view program);
    /// Runs the program again for the given inputs; false when the run fails.
    [[nodiscard]] bool RunFor(const double* inputs, int32_t count, std::vector<double>& outputs) const;

    std::vector<double> results;
    std::string body; ///< the program without its braces

private:
    mutable bool failed_ = false;
};

/// Runs a calculator program through the PostScript interpreter, from
/// memory, and gives the numbers left on its operand stack, bottom first;
/// false when the run fails or does not end within its bound.
[[nodiscard]] bool RunPdfCalculatorProgram(std::string_view program, std::vector<double>& results);

/// Builds a function from its dictionary (a reference is followed); null for
/// an unknown type or a dictionary that does not read. Depth counts the
/// stitching functions around this one.
[[nodiscard]] std::unique_ptr<CQN_PDFParser_Function> CreatePdfFunction(const PoDoFo::PdfObject* dictionary,
                                                                      PdfPageReader* reader, int depth = 0);
