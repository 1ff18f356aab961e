// Speed goals of the XML readers and the bit streams.
#include "BenchSuite.h"

#include "foundation/bits/BitReader.h"
#include "foundation/bits/BitStream.h"
#include "foundation/files/FilePath.h"
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlReaderSAX.h"
#include "foundation/xml/XmlWriter.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

/// A document of `count` sibling elements, written by the program's own writer.
std::string Siblings(int count)
{
    CQN_XmlWriterMemory writer;
    writer.OpenMemory({});
    writer.PutString("<page>\n");
    for (int i = 0; i < count; ++i)
        writer.PutString("<shape id=\"")
            .PutInt(i)
            .PutString("\" x=\"")
            .PutDouble(i * 0.5)
            .PutString("\" />\n");
    writer.PutString("</page>\n");
    writer.Close();
    return std::string(writer.Text());
}

/// Loads a document and reads every element's attributes the way the
/// vocabulary readers do: children by index, values through an accessor.
double WalkDocument(CQN_XmlReader& reader)
{
    double sum = 0;
    CQN_XmlElement value;
    const CQN_XmlElementList pages(reader.GetRoot());
    for (std::uint32_t p = 0; p < pages.Count(); ++p) {
        const CQN_XmlElementList shapes(pages.At(p));
        for (std::uint32_t i = 0; i < shapes.Count(); ++i) {
            if (value.LoadAttribute(shapes.At(i), "id"))
                sum += value.GetInt(0);
            if (value.LoadAttribute(shapes.At(i), "x"))
                sum += value.GetDouble(0);
        }
    }
    return sum;
}

void ReadSiblings(int count)
{
    static std::string small, large;
    std::string& text = count <= 5000 ? small : large;
    if (text.empty())
        text = Siblings(count);
    CQN_XmlReader reader;
    if (!reader.LoadFromMemory(text))
        std::abort();
    volatile double sink = WalkDocument(reader);
    (void)sink;
}

/// Writes `megabytes` of bits in runs of odd widths and reads them back.
void StreamBits(int megabytes)
{
    const std::size_t bits = static_cast<std::size_t>(megabytes) * 8 * 1024 * 1024;
    CQN_BitStreamLittleEndian stream;
    std::size_t written = 0;
    for (std::uint32_t i = 0; written < bits; ++i) {
        const int width = 3 + static_cast<int>(i % 11);
        stream.WriteBits(i, width);
        written += static_cast<std::size_t>(width);
    }
    stream.FlushBits();
    CQN_BitReaderLittleEndian reader;
    if (!reader.OpenMemory(stream.Data(), stream.GetLength(), BitReaderOpen::Borrow))
        std::abort();
    std::uint32_t check = 0;
    std::size_t read = 0;
    for (std::uint32_t i = 0; read + 14 < bits; ++i) {
        const int width = 3 + static_cast<int>(i % 11);
        check ^= reader.ReadBits(width);
        read += static_cast<std::size_t>(width);
    }
    volatile std::uint32_t sink = check;
    (void)sink;
}

std::string BenchFile(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    return (std::filesystem::path(dir != nullptr ? dir : "/tmp") / name).string();
}

/// Loading and walking a 20 MB file against the bare parse of the same file
/// (the reader's load is libxml2's parser and nothing else).
double LoadAndWalkAgainstParse()
{
    const std::string path = BenchFile("vardeno-bench-20mb.xml");
    int count = 600000; // about 35 bytes an element
    std::string text = Siblings(count);
    while (text.size() < 20u * 1024 * 1024) {
        count += count / 4;
        text = Siblings(count);
    }
    if (!CQN_FilePath(path).WriteData(std::string_view(text), true))
        return 1e9;
    const double parse = BenchSuite::Seconds([&] {
        CQN_XmlReader reader;
        if (!reader.LoadFromFile(CQN_FilePath(path)))
            std::abort();
    });
    const double walk = BenchSuite::Seconds([&] {
        CQN_XmlReader reader;
        if (!reader.LoadFromFile(CQN_FilePath(path)))
            std::abort();
        volatile double sink = WalkDocument(reader);
        (void)sink;
    });
    std::filesystem::remove(path);
    return BenchSuite::Ratio(walk, parse);
}

} // namespace

void RegisterBench_FoundationIo(BenchSuite& suite)
{
    suite.Add("XML: 50,000 sibling elements vs 5,000 (x10 input)", 15.0,
              [] { return BenchSuite::Scaling(ReadSiblings, 5000, 50000); });
    suite.Add("Bits: streaming 100 MB vs 10 MB (x10 input)", 15.0,
              [] { return BenchSuite::Scaling(StreamBits, 10, 100, 2); });
    suite.Add("XML: load and walk 20 MB vs libxml2 parse alone", 2.0, LoadAndWalkAgainstParse);
}
