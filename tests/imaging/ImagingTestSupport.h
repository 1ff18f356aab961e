/*
 * Gives the tests their paths, whole-file reads and writes, and the little-endian Put16 and Put32
 * from which headers are assembled by hand. BmpHeaders makes those calls in file order, so moving
 * one of its lines changes the format. Identify passes its answer through a temporary file and
 * ReadBytes, and HaveImageMagick tells a test beforehand whether the tool runs at all.
 */
#pragma once
// Fixtures shared by the imaging tests: the data folder, small byte builders
// and an independent decoder (ImageMagick) for checking what we write.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace imaging_test {

inline std::string DataFile(const std::string& name)
{
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/imaging/data/" + name;
}

inline std::string TempFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// A file that cannot be opened reads as an empty vector, not as an error.
inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Low byte first, with bits above 16 dropped: 0x0102 becomes 02 01.
inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

/// A BMP file header and a 40-byte information header.
inline std::vector<uint8_t> BmpHeaders(int width, int height, int bits, uint32_t dataOffset, uint32_t colours,
                                       uint32_t compression = 0, int ppm = 0)
{
    std::vector<uint8_t> out{'B', 'M'};
    Put32(out, 0);
    Put32(out, 0);
    // Counted from the start of the file; the headers take 14 + 40 = 54 bytes, so that is the
    // value when no palette follows.
    Put32(out, dataOffset);
    Put32(out, 40);
    // Negative sizes keep their two's complement bits: a height of -2 is written FE FF FF FF.
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, compression);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(ppm));
    Put32(out, static_cast<uint32_t>(ppm));
    Put32(out, colours);
    Put32(out, 0);
    return out;
}

/// "identify -format ..." of a file through ImageMagick, or "" when it is missing.
inline std::string Identify(const std::string& path, const std::string& format)
{
    const std::string output = TempFile("identify.txt");
    const std::string command = "identify -format '" + format + "' '" + path + "' > '" + output + "' 2>/dev/null";
    // A non-zero status covers both an absent tool and a file it rejects.
    if (std::system(command.c_str()) != 0)
        return "";
    const auto bytes = ReadBytes(output);
    return {bytes.begin(), bytes.end()};
}

inline bool HaveImageMagick()
{
    return std::system("identify -version > /dev/null 2>&1") == 0;
}

} // namespace imaging_test
