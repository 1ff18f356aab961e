// Speed goals of the embroidery, GSD, WPC and MTC importers: ten times the
// input against the plain input, each file built in memory and read from a
// file as the import job reads it.
#include "BenchSuite.h"

#include "formats/embroidery/ImporterEmbroidery.h"
#include "formats/gsd/ImporterGsd.h"
#include "formats/mtc/ImporterMtc.h"
#include "formats/wpc/ImporterWpc.h"
#include "model/object/Object.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

void U8(Bytes& b, int v)
{
    b.push_back(static_cast<char>(v));
}
void U16(Bytes& b, std::uint32_t v)
{
    U8(b, int(v & 0xFF)), U8(b, int((v >> 8) & 0xFF));
}
void U32(Bytes& b, std::uint32_t v)
{
    U16(b, v & 0xFFFF), U16(b, v >> 16);
}
template <class F> void Raw(Bytes& b, F v)
{
    char bits[sizeof v];
    std::memcpy(bits, &v, sizeof v);
    b.append(bits, sizeof v);
}

std::string Write(const std::string& name, const Bytes& bytes)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

/// A DST file of stitches that wander on a small field, a jump every 50.
Bytes Dst(int stitches)
{
    Bytes b(512, ' ');
    std::mt19937 random(3);
    for (int i = 0; i < stitches; ++i)
        b += {static_cast<char>(random() & 0x0F), static_cast<char>(random() & 0x0F),
              static_cast<char>(i % 50 == 49 ? 0x83 : 0x03)};
    b += {0, 0, static_cast<char>(0xF3)};
    return b;
}

/// A stream whose literal code is the byte itself: as long as its data.
Bytes PlainStream(const Bytes& data)
{
    Bytes out;
    std::uint32_t acc = 0;
    int used = 0;
    const auto put = [&](std::uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            acc = acc << 1 | ((v >> i) & 1);
            if (++used == 8) {
                out.push_back(static_cast<char>(acc));
                acc = 0;
                used = 0;
            }
        }
    };
    for (std::size_t at = 0; at < data.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, data.size() - at);
        put(static_cast<std::uint32_t>(n), 16);
        put(0, 5), put(10, 5), put(256, 9), put(0, 5), put(0, 5);
        for (std::size_t i = 0; i < n; ++i)
            put(static_cast<std::uint8_t>(data[at + i]), 8);
    }
    if (used > 0)
        out.push_back(static_cast<char>(acc << (8 - used)));
    return out;
}

/// An HUS file whose three streams hold about `bytes` together.
Bytes Hus(std::size_t bytes)
{
    const std::size_t stitches = bytes / 3;
    std::mt19937 random(4);
    Bytes streams[3];
    for (std::size_t i = 0; i < stitches; ++i) {
        streams[0].push_back(static_cast<char>(i % 500 == 499 ? 0x84 : 0x80));
        streams[1].push_back(static_cast<char>(random() % 21 - 10));
        streams[2].push_back(static_cast<char>(random() % 21 - 10));
    }
    const Bytes a = PlainStream(streams[0]), x = PlainStream(streams[1]), y = PlainStream(streams[2]);
    Bytes b = "HUS!";
    U32(b, static_cast<std::uint32_t>(stitches));
    U32(b, 0);
    b.append(8, '\0');
    const std::uint32_t start = 42;
    U32(b, start);
    U32(b, start + std::uint32_t(a.size()));
    U32(b, start + std::uint32_t(a.size() + x.size()));
    b.resize(start, '\0');
    return b + a + x + y;
}

/// A GSD file of rectangles in pairs, the second of each inside the first.
Bytes Gsd(int rectangles)
{
    Bytes b = "GRAPHTEC PRT&CUT";
    b.append(112, '\0');
    const auto reals = [&b](int tag, int cls, std::initializer_list<double> values) {
        b += {static_cast<char>(tag), static_cast<char>(cls), 4, static_cast<char>(values.size())};
        for (double v : values)
            Raw(b, v);
    };
    reals(3, 3, {1000, 1000});
    for (int i = 0; i < rectangles; ++i) {
        const double x = (i / 2) % 100 * 10, y = (i / 2) / 100 * 10, inset = i % 2 == 0 ? 0 : 2;
        b += {0, 4, 0, 0, 1, 4, 0, 7};
        reals(10, 4, {x + inset, y + inset});
        reals(10, 4, {x + 8 - inset, y + inset});
        reals(10, 4, {x + 8 - inset, y + 8 - inset});
        reals(10, 4, {x + inset, y + 8 - inset});
    }
    b += {0, 16};
    return b;
}

/// A WPC file of squares, in pictures of at most 50,000 (a picture
/// counts its children in 32 bits, the file's top level in 16).
Bytes Wpc(int paths)
{
    constexpr int kPerPicture = 50000;
    Bytes b;
    U32(b, 0), U32(b, 0), U8(b, 0), U32(b, 0);
    U32(b, 0), Raw(b, 12.0), Raw(b, 12.0), U8(b, 0), U32(b, 0), U32(b, 1), U32(b, 0);
    U8(b, 0), Raw(b, 0.0), U8(b, 0), U8(b, 0), b.append(5, '\0'), U8(b, 0), b.append(28 + 3, '\0');
    const int pictures = (paths + kPerPicture - 1) / kPerPicture;
    U16(b, static_cast<std::uint32_t>(pictures));
    for (int p = 0, done = 0; p < pictures; ++p) {
        if (p == 0) {
            U16(b, 0xFFFF), U16(b, 100), U16(b, 8);
            b += "EPicture";
        } else {
            U16(b, 0x8001);
        }
        const int count = std::min(kPerPicture, paths - done);
        U32(b, 0), U32(b, 0), U32(b, static_cast<std::uint32_t>(count));
        for (int k = 0; k < count; ++k, ++done) {
            if (done == 0) {
                U16(b, 0xFFFF), U16(b, 100), U16(b, 5);
                b += "EPath";
            } else {
                U16(b, 0x8003); // the second class, first met with the second object
            }
            b.append(21, '\0'), Raw(b, 0.0), Raw(b, 0.0), Raw(b, 1.0), Raw(b, 1.0), U8(b, 0);
            b.append(20, '\0'), U32(b, 0), U32(b, 0xFF), U32(b, 0), U32(b, 0), b.append(8, '\0');
            U32(b, 5);
            for (std::uint32_t t : {0u, 1u, 1u, 1u, 1u})
                U32(b, t);
            U32(b, 5);
            const double x = done % 300, y = done / 300;
            for (double v : {x, y, x + 0.5, y, x + 0.5, y + 0.5, x, y + 0.5, x, y})
                Raw(b, v);
        }
        b.append(20, '\0'), U8(b, 0), b.append(32, '\0'), U8(b, 0);
    }
    U32(b, 0), U32(b, 0);
    return b;
}

/// An MTC file of one page of squares in one named layer.
Bytes Mtc(int shapes)
{
    Bytes b = "MTC";
    const auto text = [&b](const std::u16string& t) {
        b.append(3, '\0');
        U8(b, int(t.size()));
        for (char16_t c : t)
            U16(b, c);
    };
    U8(b, 4), b.append(44, '\0'), text(u""), b.append(92 + 8, '\0'), U32(b, 1);
    U32(b, 0), text(u"page"), U32(b, 0), U32(b, 1);
    U32(b, 1), U32(b, 0), text(u"Layer"), U32(b, 0), U32(b, static_cast<std::uint32_t>(shapes));
    for (int i = 0; i < shapes; ++i) {
        text(u"s"), b.append(12, '\0'), U32(b, 0xFF), U32(b, 0), U32(b, 4);
        b += {0, 1, 1, static_cast<char>(129)};
        const float x = float(i % 300), y = float(i / 300);
        for (float v : {x, y, x + 0.5f, y, x + 0.5f, y + 0.5f, x, y + 0.5f})
            Raw(b, v);
        Raw(b, 0.0f), Raw(b, 1.0f), U32(b, 0), text(u""), b.append(16, '\0');
    }
    return b;
}

/// Seconds per import of the file, imported `repeats` times with every
/// result kept until the last: a small file imported once would find the
/// memory that a large one must first obtain, and the ratio would measure
/// the heap rather than the import.
double PerImport(const std::function<std::unique_ptr<CQN_VeskObject>()>& import, int repeats)
{
    return BenchSuite::Seconds([&] {
               std::vector<std::unique_ptr<CQN_VeskObject>> kept;
               for (int i = 0; i < repeats; ++i)
                   kept.push_back(import());
           }) /
           repeats;
}

/// Imports of the small file per measurement, so that its runs meet a heap
/// in a state like the large one's rather than memory freed a moment before.
constexpr int kSmallRepeats = 3;

template <class Importer> double ImportRatio(const Bytes& large, const Bytes& small)
{
    const BenchHeapKept heap;
    const std::string big = Write("bench-large", large), little = Write("bench-small", small);
    const auto import = [](const std::string& path) {
        return [path] { return Importer().Import(CQN_FilePath(path), 0); };
    };
    const double a = PerImport(import(big), 1);
    return BenchSuite::Ratio(a, PerImport(import(little), kSmallRepeats));
}

double EmbroideryRatio(const char* key, const Bytes& large, const Bytes& small)
{
    const BenchHeapKept heap;
    const std::string big = Write("bench-large", large), little = Write("bench-small", small);
    const EmbroideryFormat& format = *FindEmbroideryFormat(key);
    const auto import = [&format](const std::string& path) {
        return [&format, path] {
            return CQN_VeskObjectImporterEmbroidery(format).Import(CQN_FilePath(path), 0);
        };
    };
    const double a = PerImport(import(big), 1);
    return BenchSuite::Ratio(a, PerImport(import(little), kSmallRepeats));
}

} // namespace

void RegisterBench_StitchFiles(BenchSuite& suite)
{
    suite.Add("stitch files: a DST file of 1,000,000 stitches against 100,000 (time ratio)", 15.0,
              [] { return EmbroideryRatio("dst", Dst(1000000), Dst(100000)); });
    suite.Add("stitch files: an HUS file of 10 MB of compressed streams against 1 MB (time ratio)", 15.0,
              [] { return EmbroideryRatio("hus", Hus(10 << 20), Hus(1 << 20)); });
    suite.Add("gsd: 20,000 rectangles nested in pairs against 2,000 (time ratio)", 15.0,
              [] { return ImportRatio<CQN_VeskObjectImporterGsd>(Gsd(20000), Gsd(2000)); });
    suite.Add("wpc: a file of 100,000 paths against 10,000 (time ratio)", 15.0,
              [] { return ImportRatio<CQN_VeskObjectImporterWpc>(Wpc(100000), Wpc(10000)); });
    suite.Add("mtc: a page of 100,000 shapes against 10,000 (time ratio)", 15.0,
              [] { return ImportRatio<CQN_VeskObjectImporterMtc>(Mtc(100000), Mtc(10000)); });
}
