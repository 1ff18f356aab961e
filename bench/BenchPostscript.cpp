// Speed goals of PostScript import: against the time Ghostscript takes to
// draw the same file, and the growth of the interpreter's work with its size.
#include "BenchPrograms.h"
#include "BenchSuite.h"

#include "formats/postscript/PostscriptContext.h"
#include "formats/ps/ImporterPs.h"
#include "model/object/Object.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Every curve takes eleven random numbers, three for the colour and eight for the points. The
// points range over the whole bounding box, so the curves are large and overlap heavily, which
// gives a rasterizer much to paint.
std::string FilledCurves(int count)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> at(0, 1000);
    std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1000 1000\n%%EndComments\n";
    char buffer[256];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "%.3f %.3f %.3f setrgbcolor %.1f %.1f moveto %.1f %.1f %.1f %.1f %.1f %.1f curveto closepath fill\n",
                      at(random) / 1000, at(random) / 1000, at(random) / 1000, at(random), at(random), at(random),
                      at(random), at(random), at(random), at(random), at(random));
        text += buffer;
    }
    return text + "%%EOF\n";
}

// Four bytes are read as one big-endian number and written as five digits in base 85, starting at
// '!'. Bytes 0, 7, 14, 21 make 462357, whose digits are 0, 0, 63, 84, 42.
std::string Ascii85(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() * 5 / 4 + 16);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t v = 0;
        const std::size_t n = std::min<std::size_t>(4, bytes.size() - i);
        // A short last group is filled up with zero bytes, so that its digits have the same
        // weights as those of a full group.
        for (std::size_t k = 0; k < 4; ++k)
            v = v * 256 + (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0);
        char group[5];
        // The remainders come out lowest digit first, so the group is filled from its end.
        for (int k = 4; k >= 0; --k) {
            group[k] = static_cast<char>('!' + v % 85);
            v /= 85;
        }
        // A group of n bytes is written as n + 1 digits: five for a full group, two for a single
        // left-over byte. The decoder learns the byte count from that length.
        out.append(group, n + 1);
        // True after every 64th group, which keeps lines at 320 characters. The decoder skips
        // white space, so the breaks do not alter the data.
        if (i % 256 == 252)
            out += '\n';
    }
    return out + "~>";
}

// The samples follow the image operator directly, because its data source is the program file
// itself, read on from that point. Text put between the two would be taken as picture data.
std::string RgbImage(int side)
{
    std::string samples(static_cast<std::size_t>(side) * side * 3, '\0');
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>((i * 7) & 0xFF);
    // Scaling makes the unit square as large as the picture. The image matrix flips the rows: the
    // top edge, y = 1, maps to -side + side = 0, so the first row of samples is drawn at the top.
    return "%!PS-Adobe-3.0\n%%EndComments\n/DeviceRGB setcolorspace " + std::to_string(side) + " " +
           std::to_string(side) + " scale\n<< /ImageType 1 /Width " + std::to_string(side) + " /Height " +
           std::to_string(side) + " /BitsPerComponent 8 /ImageMatrix [" + std::to_string(side) + " 0 0 -" +
           std::to_string(side) + " 0 " + std::to_string(side) +
           "] /DataSource currentfile /ASCII85Decode filter >> image\n" + Ascii85(samples) + "\n";
}

// The text is imported from memory, so no file access is counted, unlike in AgainstGhostscript,
// where both sides read the same file from disk.
double ImportSeconds(const std::string& text)
{
    return BenchSuite::Seconds([&] {
        CQN_VeskObjectImporterPs importer;
        auto design = importer.ImportFromMemory(text, 0);
    });
}

/// The time of importing the file against Ghostscript interpreting it onto
/// no device; a large number when Ghostscript cannot run.
double AgainstGhostscript(const std::string& name, const std::string& text)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    const double interpreting =
        benchprograms::Seconds({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", path});
    const double importing = BenchSuite::Seconds([&] {
        CQN_VeskObjectImporterPs importer;
        auto design = importer.Import(CQN_FilePath(path), 0);
    });
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // The test keeps a failed run of gs, which has no positive time, from becoming the divisor.
    return interpreting > 0 ? BenchSuite::Ratio(importing, interpreting) : 1e9;
}

/// A plot as plotting programs write one: a prolog of short procedures, then
/// long polylines of relative steps, stroked. Headed as EPS or as plain
/// PostScript with a page end.
std::string Plot(int lines, int steps, bool eps)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(-9, 9);
    std::string text =
        eps ? "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1000 1000\n%%EndComments\n" : "%!PS\n";
    // The short names are bound procedures, so each step of the plot costs a procedure call as
    // well as the path operator in it.
    text += "/M {moveto} bind def /V {rlineto} bind def /LT {setrgbcolor} bind def\n";
    for (int l = 0; l < lines; ++l) {
        // Multiplying before dividing keeps the integer division useful: 50 lines start at heights
        // 0, 20, 40 up to 980. Dividing first would put them all at 0.
        text += std::to_string(l % 3) + " 0.5 0 LT 0 " + std::to_string(l * 1000 / lines) + " M\n";
        // Each step goes one unit right and up to 9 units up or down. 50 lines of 20,000 steps
        // make a million calls of V.
        for (int i = 0; i < steps; ++i)
            text += "1 " + std::to_string(step(random)) + " V\n";
        text += "stroke\n";
    }
    return text + (eps ? "%%EOF\n" : "showpage\n");
}

/// A page of pictures as a photo album's PostScript draws them: a grid of
/// small RGB images, each with samples of its own, and a frame around each.
std::string PicturePage(int columns, int rows, int side)
{
    // A picture and its margin take side + 10 units, so 8 by 10 pictures of 64 pixels give a page
    // of 592 by 740.
    std::string text = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 " + std::to_string(columns * (side + 10)) + " " +
                       std::to_string(rows * (side + 10)) + "\n%%EndComments\n/DeviceRGB setcolorspace\n";
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Row and column change the step and the starting value of the samples, so no two
            // pictures of the 8 by 10 page have equal bytes and a cache of decoded images cannot
            // help.
            std::string samples(static_cast<std::size_t>(side) * side * 3, '\0');
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<char>((i * (7 + r) + c * 31) & 0xFF);
            const std::string s = std::to_string(side);
            const std::string x = std::to_string(c * (side + 10) + 5),
                              y = std::to_string(r * (side + 10) + 5);
            // The frame is stroked before the scale, which would otherwise widen its line by the
            // side length as well. gsave and grestore undo the translation and scale, so the next
            // picture is placed from the page origin.
            text += "gsave " + x + " " + y + " translate 0 0 " + s + " " + s + " rectstroke " + s + " " + s +
                    " scale << /ImageType 1 /Width " + s + " /Height " + s +
                    " /BitsPerComponent 8 /ImageMatrix [" + s + " 0 0 -" + s + " 0 " + s +
                    "] /DataSource currentfile /ASCII85Decode filter >> image\n" + Ascii85(samples) +
                    "\ngrestore\n";
        }
    return text + "showpage\n%%EOF\n";
}

/// The file as gs's eps2write writes it (its own prolog, the page read
/// through files and filters); empty when gs cannot write it.
std::string ThroughEps2write(const std::string& name, const std::string& text)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string in = (folder / (name + ".ps")).string(), out = (folder / (name + ".eps")).string();
    std::ofstream(in, std::ios::binary) << text;
    // Options come before the input because gs handles its arguments in order. The output file is
    // left for the caller, while the input is deleted once gs has ended.
    const bool made = benchprograms::Seconds({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                                              "-sDEVICE=eps2write", "-sOutputFile=" + out, in},
                                             1) > 0;
    std::error_code ec;
    std::filesystem::remove(in, ec);
    return made ? out : std::string();
}

/// Whole processes, best of three each: vardeno-probe importing the file, as
/// File > Import does, against gs interpreting it onto no device. The ratio
/// of their times; a large number when either cannot run.
double WholeImportAgainstGhostscript(const std::string& path)
{
    // ThroughEps2write returns an empty path when gs could not convert the file, and this turns
    // that into a failed goal.
    if (path.empty())
        return 1e9;
    const benchprograms::ProcessRun ours =
        benchprograms::Best({benchprograms::OwnProgram("vardeno-probe"), "import", path});
    const benchprograms::ProcessRun gs =
        benchprograms::Best({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", path});
    if (!ours.ok || !gs.ok || gs.seconds <= 0)
        return 1e9;
    // The note gives both absolute times, since the ratio alone does not show whether a change
    // came from our side or from gs.
    BenchSuite::Note(fmt::format("vardeno-probe import {:.3f} s, gs {:.3f} s", ours.seconds, gs.seconds));
    return ours.seconds / gs.seconds;
}

/// Writes the text to a temporary file that lives while the bench runs.
std::string TemporaryFile(const std::string& name, const std::string& text)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A fresh context for each run keeps definitions and stack contents of one run from reaching the
// next, so every timing starts from the same state.
void RunProgram(const std::string& program)
{
    CQN_PostscriptVM_Context context;
    (void)RunPostscriptFile(context, program, SkipHeaderScan);
}

} // namespace

void RegisterBench_Postscript(BenchSuite& suite)
{
    suite.Add("postscript: importing 100,000 filled curves against Ghostscript drawing them (time ratio)", 3.0, [] {
        const std::string text = FilledCurves(100000);
        const std::string path = (std::filesystem::temp_directory_path() / "bench-curves.eps").string();
        std::ofstream(path, std::ios::binary) << text;
        if (std::system("gs --version >/dev/null 2>&1") != 0)
            return 1e9; // without the tool the goal cannot be shown
        // Unlike the goals on the nullpage device, this one makes gs paint every pixel at 72 dpi.
        // Sending the picture to /dev/null leaves out the cost of storing it.
        const std::string command =
            "gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=png16m -r72 -sOutputFile=/dev/null '" + path + "' 2>/dev/null";
        const double drawing = BenchSuite::Seconds([&] { (void)std::system(command.c_str()); }, 2);
        return BenchSuite::Ratio(ImportSeconds(text), drawing);
    });
    suite.Add("postscript: importing an EPS plot of 50 lines of 20,000 steps against gs -sDEVICE=nullpage "
              "(time ratio)",
              1.0, [] { return AgainstGhostscript("bench-plot.eps", Plot(50, 20000, true)); });
    suite.Add("postscript: importing a PostScript plot of 50 lines of 20,000 steps against gs "
              "-sDEVICE=nullpage (time "
              "ratio)",
              1.0, [] { return AgainstGhostscript("bench-plot.ps", Plot(50, 20000, false)); });
    // The user's wait: whole processes, the probe's start and its listing
    // of what came in included, as gs's start is.
    suite.Add(
        "postscript, whole processes: vardeno-probe import of an EPS plot of 50 lines of 20,000 steps / "
        "gs -sDEVICE=nullpage on it (time, best of three)",
        1.0, [] {
            // The file is written while the argument is evaluated, before either process starts,
            // so making the plot is not timed.
            return WholeImportAgainstGhostscript(
                TemporaryFile("bench-whole-plot.eps", Plot(50, 20000, true)));
        });
    suite.Add("postscript, whole processes: vardeno-probe import of gs's eps2write of that plot / "
              "gs -sDEVICE=nullpage on it (time, best of three)",
              1.0, [] {
                  return WholeImportAgainstGhostscript(
                      ThroughEps2write("bench-whole-plot2", Plot(50, 20000, true)));
              });
    suite.Add(
        "postscript, whole processes: vardeno-probe import of gs's eps2write of a page of 8 x 10 pictures "
        "of 64 x 64 pixels / gs -sDEVICE=nullpage on it (time, best of three)",
        1.0, [] {
            // The page carries 80 pictures of 64 * 64 * 3 = 12,288 bytes each, close to a million
            // samples, so this goal weighs image data where the plots weigh path operators.
            return WholeImportAgainstGhostscript(
                ThroughEps2write("bench-whole-album", PicturePage(8, 10, 64)));
        });
    suite.Add("postscript: importing 10x the filled curves (time ratio)", 15.0, [] {
        return BenchSuite::Ratio(ImportSeconds(FilledCurves(100000)), ImportSeconds(FilledCurves(10000)));
    });
    // 632 squared is 399,424, about a tenth of the 4,000,000 pixels of the larger image. The
    // growth is therefore tenfold in pixels, though only about threefold in side length.
    suite.Add("postscript: a 2000 x 2000 RGB image in ASCII85 against one of a tenth of the pixels (time ratio)", 15.0,
              [] { return BenchSuite::Ratio(ImportSeconds(RgbImage(2000)), ImportSeconds(RgbImage(632))); });
    suite.Add("postscript: an array of 100,000 elements built with ] against 10,000 (time ratio)", 15.0, [] {
        // The empty procedure leaves each loop value on the stack, so n numbers lie above the mark
        // when ] gathers them into an array.
        return BenchSuite::Scaling(
            [](int n) { RunProgram("[ 0 1 " + std::to_string(n - 1) + " {} for ] pop"); }, 10000, 100000);
    });
    suite.Add("postscript: forall over a dictionary of 100,000 keys against 10,000 (time ratio)", 15.0, [] {
        return BenchSuite::Scaling(
            [](int n) {
                // The dictionary is made for 10 entries and has to grow to n, so growth is timed
                // along with the walk. Each number is stored under itself, and forall drops key
                // and value and counts one, leaving n for the last pop.
                RunProgram("/d 10 dict def 0 1 " + std::to_string(n - 1) +
                           " {d exch dup put} for 0 d {pop pop 1 add} forall pop");
            },
            10000, 100000);
    });
    suite.Add("postscript: a for of a million steps against 100,000 (time ratio)", 15.0, [] {
        // The loop adds 1 to n onto the starting 0, so the stack stays shallow and the steps
        // themselves are measured. At 100,000 steps the sum is 5,000,050,000, already beyond 32
        // bits.
        return BenchSuite::Scaling([](int n) { RunProgram("0 1 1 " + std::to_string(n) + " {add} for pop"); },
                                   100000, 1000000);
    });
}
