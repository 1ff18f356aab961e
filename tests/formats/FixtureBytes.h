/*
 * Builds binary test files in memory and writes them to disk. One builder appends whole fields,
 * the other packs single bits into bytes, and a test fixture supplies the folder the finished
 * bytes are written to. The appending calls return their builder, so a file can be written down as
 * one chain of fields. Wider numbers are split step by step into single bytes, which settles the
 * byte order in one place.
 */
#pragma once
// Byte-by-byte fixtures of binary design files, little-endian, written to a
// fresh folder of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace fixture {

struct Bytes
{
    std::vector<std::uint8_t> data;

    // Takes ints so that literals need no cast; a value outside 0 to 255 keeps its low eight bits.
    Bytes& u8(std::initializer_list<int> values)
    {
        for (int v : values)
            data.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes& u16(std::uint32_t v) { return u8({int(v & 0xFF), int((v >> 8) & 0xFF)}); }
    // The low half goes first: 0x12345678 becomes 78 56 34 12.
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& f32(float v)
    {
        // The float's bit pattern is copied, not its value converted: 1.0f is 0x3F800000 and is
        // written as 00 00 80 3F.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Bytes& f64(double v)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        return u32(static_cast<std::uint32_t>(bits)).u32(static_cast<std::uint32_t>(bits >> 32));
    }
    Bytes& text(const std::string& s)
    {
        for (const char c : s)
            data.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    Bytes& zeros(std::size_t count)
    {
        data.insert(data.end(), count, 0);
        return *this;
    }
    // The other builder must not be this one, since a vector cannot insert a range of itself.
    Bytes& append(const Bytes& other)
    {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }
    /// Zeros up to the offset.
    Bytes& padTo(std::size_t offset)
    {
        // Data already past the offset stays as it is; nothing is cut.
        if (data.size() < offset)
            data.resize(offset, 0);
        return *this;
    }
    [[nodiscard]] std::size_t size() const { return data.size(); }
};

/// Bits most significant first, as the compressed streams take them.
struct Bits
{
    std::vector<std::uint8_t> data;
    // Bits taken in the last byte. Starting at 8, as if a byte were full, makes the first bit open
    // a new one.
    int used = 8;

    Bits& put(std::uint32_t value, int count)
    {
        // Writes the low count bits, highest first, with count at most 32. On an empty stream,
        // put(5, 3) sets 0x80 and 0x20 and leaves 0xA0; the next bit goes to 0x10.
        for (int i = count - 1; i >= 0; --i) {
            if (used == 8) {
                data.push_back(0);
                used = 0;
            }
            if ((value >> i) & 1)
                data.back() |= static_cast<std::uint8_t>(0x80 >> used);
            ++used;
        }
        return *this;
    }
    /// A code given as its text of 0 and 1.
    Bits& code(const char* bits)
    {
        for (const char* c = bits; *c; ++c)
            put(*c == '1' ? 1 : 0, 1);
        return *this;
    }
};

/// A fresh folder per test, removed afterwards.
struct Folder : ::testing::Test
{
    std::filesystem::path folder;
    void SetUp() override
    {
        // The path holds the test's name without its suite, so tests running at the same time need
        // different names.
        folder = std::filesystem::temp_directory_path() /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::filesystem::path file = folder / name;
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }
    std::string Write(const std::string& name, const Bytes& bytes) const { return Write(name, bytes.data); }
};

} // namespace fixture
