/*
 * Checks the exact byte layout that bit streams produce and that readers take such layouts back.
 * Writer tests fill a stream, flush it through a shared helper and compare the result with bytes
 * worked out by hand. Reader tests open literal bytes, a written stream or a temporary file and
 * follow the reading position. Bits fill a byte from the top, and typed values start on a byte
 * boundary when written and when read. Bit reads and typed reads move one shared position, so the
 * order of calls inside a test matters.
 */
#include "foundation/bits/BitStream.h"
#include "foundation/bits/BitReader.h"
#include "foundation/geometry/CubicBezier.h"
#include "foundation/text/WideString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Flushing pads a partly filled last byte with zero bits and changes the stream itself. Checks on
// pending bits therefore have to come before this call. The returned bytes are a copy that no
// longer depends on the stream.
Bytes Finished(CQN_BitStream& stream)
{
    stream.FlushBits();
    return Bytes(stream.Data(), stream.Data() + stream.GetLength());
}

// The name is used as given, so a later call with the same name overwrites the file. TMPDIR picks
// the folder when it is set, /tmp otherwise.
std::string TempFile(const std::string& name, const Bytes& content)
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
    // The unnamed ofstream is destroyed at the end of this statement, which flushes and closes the
    // file before a reader opens the returned path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    return path;
}

} // namespace

TEST(BitStream, BitsPackFromTheTopAndTypedWritesFlush)
{
    CQN_BitStreamLittleEndian stream;
    stream.WriteBits(0b101, 3);
    // GetLength counts the started byte, while Bytes() holds just the bytes already moved out of
    // the pending one.
    EXPECT_EQ(stream.GetLength(), 1u);
    EXPECT_EQ(stream.Bytes().size(), 0u);
    // The typed write first closes the pending byte: 101 padded with five zeros is 0xA0, and 0xFF
    // follows as a byte of its own instead of filling the free bits.
    stream.WriteUInt8(0xFF);
    EXPECT_EQ(Finished(stream), (Bytes{0xA0, 0xFF}));

    CQN_BitStreamLittleEndian eight;
    eight.WriteBits(0xA5, 8);
    EXPECT_EQ(eight.Bytes().size(), 0u); // a full byte stays pending
    EXPECT_EQ(eight.GetLength(), 1u);
    eight.FlushBits();
    EXPECT_EQ(eight.Bytes().size(), 1u);
    EXPECT_EQ(eight.Bytes()[0], 0xA5);
}

// Uses values whose bytes differ, so a swapped order shows up in the comparison.
TEST(BitStream, ByteOrderOfEachClass)
{
    CQN_BitStreamBigEndian big;
    big.WriteUInt(0x11223344);
    // WriteLong puts the low byte first even in the big-endian class, unlike WriteUInt just above.
    // Code that reads this field back has to expect 44 33 22 11 from both classes.
    big.WriteLong(0x11223344);
    big.WriteWord(0x1122);
    big.WriteDouble(1.0);
    EXPECT_EQ(Finished(big), (Bytes{0x11, 0x22, 0x33, 0x44, 0x44, 0x33, 0x22, 0x11, 0x11, 0x22, 0x3F, 0xF0, 0,
                                    0, 0, 0, 0, 0}));

    CQN_BitStreamLittleEndian little;
    little.WriteLong(0x11223344);
    little.WriteUInt(0x11223344);
    // -2 is 0xFFFE in 16 bits, hence FE FF with the low byte first.
    little.WriteInt16(-2);
    little.WriteDouble(1.0);
    little.WriteFloat(1.0f);
    EXPECT_EQ(Finished(little), (Bytes{0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0,
                                       0,    0,    0,    0,    0,    0xF0, 0x3F, 0,    0,    0x80, 0x3F}));
}

TEST(BitStream, LengthPrefixedStringsCutAtACharacter)
{
    CQN_BitStreamLittleEndian stream;
    stream.WriteStringLen8("abc");
    // An empty string still writes its two-byte length, here 0 0.
    stream.WriteStringLen16("");
    EXPECT_EQ(Finished(stream), (Bytes{3, 'a', 'b', 'c', 0, 0}));

    // 150 two-byte characters: 300 bytes; 255 would split the 128th.
    std::string accents;
    for (int i = 0; i < 150; ++i)
        accents += "\xC3\xA9";
    CQN_BitStreamLittleEndian cut;
    cut.WriteStringLen8(accents);
    const Bytes out = Finished(cut);
    // The length prefix holds at most 255, and 255 bytes would end after the first half of a
    // character. The cut goes back to 127 whole characters, 254 bytes, and the prefix gives the
    // shortened length. With the prefix the output is 255 bytes, and the last one, 0xA9, is the
    // second half of a complete character.
    ASSERT_EQ(out[0], 254);
    EXPECT_EQ(out.size(), 255u);
    EXPECT_EQ(out.back(), 0xA9);

    CQN_BitStreamBigEndian big;
    // The length prefix follows the byte order of the class, so 2 is written as 0 2 here.
    big.WriteStringLen16("ab");
    EXPECT_EQ(Finished(big), (Bytes{0, 2, 'a', 'b'}));
}

// The number of bytes added is the held length modulo the modulus, not the distance to the next
// multiple. With 13 bytes held and modulus 16, 13 more are written and the total is 26; with 32
// held nothing is added. A modulus of 0 adds nothing either.
TEST(BitStream, RandomPaddingWritesTheRemainder)
{
    // The fixed seed makes runs repeatable, although just the length is compared and not the
    // random bytes.
    std::minstd_rand random(7);
    for (const auto& [held, modulus, added] : std::initializer_list<std::tuple<int, unsigned, unsigned>>{
             {32, 16, 0}, {13, 16, 13}, {4, 16, 4}, {20, 16, 4}, {5, 0, 0}}) {
        CQN_BitStreamLittleEndian stream;
        for (int i = 0; i < held; ++i)
            stream.WriteByte(1);
        stream.WriteRandomPadding(modulus, random);
        EXPECT_EQ(stream.GetLength(), held + added) << held << " mod " << modulus;
    }
}

TEST(BitStream, AppendingIsBitExact)
{
    CQN_BitStreamLittleEndian inner;
    inner.WriteByte(0xF0);
    inner.WriteByte(0x0F);
    // Leaves three bits pending, so the inner stream is 19 bits long. The appends below have to
    // carry over exactly those bits and not the padding of the last byte.
    inner.WriteBits(0b101, 3);

    CQN_BitStreamLittleEndian outer;
    outer.WriteBits(0b11011, 5);
    outer.AppendStream(inner);
    // 11011 11110000 00001111 101 -> 11011111 10000000 01111101
    EXPECT_EQ(Finished(outer), (Bytes{0xDF, 0x80, 0x7D}));

    CQN_BitStreamLittleEndian partial;
    partial.WriteBits(0b1, 1);
    // Takes the first 12 bits of the inner stream, 11110000 0000, behind the single 1. The 13 bits
    // 11111000 00000 are then padded to F8 00.
    partial.AppendBits(inner, 12);
    EXPECT_EQ(Finished(partial), (Bytes{0xF8, 0x00}));

    CQN_BitStreamLittleEndian aligned;
    aligned.WriteByte(0x01);
    CQN_BitStreamLittleEndian full;
    full.WriteBits(0xAB, 8);
    // The appended stream holds its one byte as pending bits. It still arrives as a finished byte,
    // which Bytes() shows without a flush.
    aligned.AppendStreamAligned(full);
    EXPECT_EQ(aligned.Bytes().size(), 2u);
    aligned.WriteBits(1, 1);
    // With one bit pending, the append continues right behind it and does not start a new byte: 1
    // 11110000 00001111 101 gives F8 07 and, after padding, D0.
    aligned.AppendStreamAligned(inner);
    EXPECT_EQ(Finished(aligned), (Bytes{0x01, 0xAB, 0xF8, 0x07, 0xD0}));

    CQN_BitStreamLittleEndian self;
    self.WriteBits(0b1, 1);
    // Appending a stream to itself has to use the length it had at the start, or the copy would
    // chase its own growing end. One bit becomes two, 11, padded to 0xC0.
    self.AppendStream(self);
    EXPECT_EQ(Finished(self), (Bytes{0xC0}));
}

// Mixes bit writes and typed writes through the base class pointer, so that both byte orders have
// to agree on the count.
TEST(BitStream, ByteCountFollowsTheBufferInEitherClass)
{
    CQN_BitStreamBigEndian big;
    CQN_BitStreamLittleEndian little;
    for (CQN_BitStream* stream : {static_cast<CQN_BitStream*>(&big), static_cast<CQN_BitStream*>(&little)}) {
        stream->WriteBits(3, 2);
        stream->WriteUInt64(1);
        stream->WriteBits(0xFFFF, 13);
        stream->WriteSingle(2.0f);
        stream->WriteBytes("xy", 2);
        stream->WriteBits(1, 8);
        stream->WriteReal(0.5);
        // One term for each write: the 2 bits are closed to 1 byte by the 64-bit value, the 13
        // bits to 2 bytes by the single, and the 8 bits stay 1 byte.
        EXPECT_EQ(stream->GetLength(), 1u + 8 + 2 + 4 + 2 + 1 + 8);
    }
}

TEST(BitReader, ReadsWhatTheWriterWrote)
{
    CQN_BitStreamLittleEndian stream;
    stream.WriteBits(0b101, 3);
    stream.WriteUInt32(0xDEADBEEF);
    stream.WriteUInt16(0x1234);
    stream.WriteFloat(1.5f);
    stream.WriteDouble(-2.25);
    stream.WriteUInt64(0x1122334455667788ull);
    stream.FlushBits();

    CQN_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.OpenMemory(stream.Data(), stream.GetLength(), BitReaderOpen::Copy));
    EXPECT_EQ(reader.ReadBits(3), 5u);
    EXPECT_EQ(reader.ReadUInt32(), 0xDEADBEEFu); // skips the rest of the partly read byte
    EXPECT_EQ(reader.ReadUInt16(), 0x1234u);
    EXPECT_EQ(reader.ReadFloat(), 1.5f);
    EXPECT_EQ(reader.ReadDouble(), -2.25);
    // Returns the low half of the 64-bit value but moves past the full eight bytes, as the
    // position check on the next line shows.
    EXPECT_EQ(reader.ReadUInt64Low(), 0x55667788u);
    EXPECT_EQ(reader.GetBytePosition(), reader.GetLength());
    // A read at the end answers 0, which can't be told from a stored 0 by the value alone.
    EXPECT_EQ(reader.ReadByte(), 0);
}

TEST(BitReader, ShortDataAnswersZeroWithoutMoving)
{
    const Bytes data{0x01, 0x02, 0x03, 0x04};
    CQN_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.OpenMemory(data.data(), 4, BitReaderOpen::Borrow));
    EXPECT_EQ(reader.ReadUInt16(), 0x0201);
    EXPECT_EQ(reader.ReadUInt16(), 0x0403);
    ASSERT_TRUE(reader.Seek(1));
    // Three bytes remain after position 1, one too few for 32 bits. The read gives 0 and leaves
    // the position alone, so the bytes can still be read singly.
    EXPECT_EQ(reader.ReadUInt32(), 0u);
    EXPECT_EQ(reader.GetBytePosition(), 1u);
    EXPECT_EQ(reader.ReadByte(), 2);
    EXPECT_EQ(reader.PeekByte(), 3);
    EXPECT_FALSE(reader.Seek(5));
    // The position just behind the last byte is valid, so with four bytes Seek accepts 4 and
    // refuses 5.
    EXPECT_TRUE(reader.Seek(4));
    EXPECT_FALSE(reader.Skip(1));
    EXPECT_EQ(reader.ReadBits(8), 0u);
    // A count that would wrap the position round to the start is beyond the data.
    ASSERT_TRUE(reader.Seek(2));
    // In 32 bits, 2 + 0xFFFFFFFF would wrap to 1 and look like a valid position. The check
    // therefore can't rest on a plain 32-bit sum.
    EXPECT_FALSE(reader.Skip(0xFFFFFFFFu));
    EXPECT_EQ(reader.GetBytePosition(), 2u);
    EXPECT_TRUE(reader.Skip(2));

    // Memory opening refuses both a null pointer and a length of 0.
    EXPECT_FALSE(reader.OpenMemory(nullptr, 4, 0));
    EXPECT_FALSE(reader.OpenMemory(data.data(), 0, 0));
}

TEST(BitReader, BitsSignedAndSkipped)
{
    const Bytes data{0xA0, 0x42, 0xF0, 0x80};
    CQN_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.OpenMemory(data.data(), 4, BitReaderOpen::Borrow));
    EXPECT_EQ(reader.ReadBits(3), 5u);
    // The three bits came from 0xA0. ReadByte drops its other five bits and starts at the next
    // whole byte, 0x42.
    EXPECT_EQ(reader.ReadByte(), 0x42);
    // With the signed flag the top bit of the field is extended: the four bits 1111 become -1, not
    // 15.
    EXPECT_EQ(static_cast<std::int32_t>(reader.ReadBits(4, true)), -1);
    ASSERT_TRUE(reader.SkipBits(4));
    EXPECT_EQ(static_cast<std::int32_t>(reader.ReadBits(1, true)), -1);
    // One bit of the last byte is used, so 7 remain. The refused skip must leave the position
    // unchanged for the next one to succeed.
    EXPECT_FALSE(reader.SkipBits(8));
    EXPECT_TRUE(reader.SkipBits(7));
    EXPECT_EQ(reader.GetBytePosition(), 4u);

    // 12 bits across a byte boundary.
    CQN_BitReaderLittleEndian across;
    ASSERT_TRUE(across.OpenMemory(data.data(), 4, BitReaderOpen::Borrow));
    ASSERT_TRUE(across.SkipBits(4));
    EXPECT_EQ(across.ReadBits(12), 0x042u);
    // Sixteen bits are left, F0 80, and the lower half of the result is filled with zeros.
    // ReadBits thus returns what it has, where a typed read of the same width gives 0.
    EXPECT_EQ(across.ReadBits(32), 0xF0800000u); // the missing byte reads as 0
}

TEST(BitReader, ChunkedFileReadsOnDemand)
{
    Bytes content(25000);
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i * 7);
    const std::string path = TempFile("chunked.bin", content);

    CQN_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.OpenFile(path, 0));
    // In chunked mode the length is the number of bytes loaded so far, not the file size. It grows
    // in steps of 10240 as reads and seeks go further.
    EXPECT_EQ(reader.GetLength(), 10240u);
    ASSERT_TRUE(reader.Seek(10239));
    // The value straddles the first chunk border: byte 10239 is the last one loaded, and 10240
    // comes with the next chunk.
    EXPECT_EQ(reader.ReadUInt16(), content[10239] | content[10240] << 8); // pulls the next chunk
    EXPECT_EQ(reader.GetLength(), 20480u);
    ASSERT_TRUE(reader.Seek(24999));
    EXPECT_EQ(reader.ReadByte(), content[24999]);
    EXPECT_FALSE(reader.Seek(25001));

    CQN_BitReaderLittleEndian bytes;
    ASSERT_TRUE(bytes.OpenFile(path, 0));
    std::uint32_t got = 0;
    // The request runs past the end of the file. The count reports the 25000 bytes read, while the
    // block has one extra 0 at its end that the count leaves out.
    const Bytes block = bytes.ReadBytes(30000, &got, true);
    EXPECT_EQ(got, 25000u);
    ASSERT_EQ(block.size(), 25001u);
    EXPECT_TRUE(std::equal(content.begin(), content.end(), block.begin()));
    EXPECT_EQ(block.back(), 0);

    // A stream the caller opened stays the caller's.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    {
        CQN_BitReaderLittleEndian borrowed;
        ASSERT_TRUE(borrowed.OpenStream(file, 25000, 0));
        EXPECT_EQ(borrowed.GetLength(), 10240u);
        ASSERT_TRUE(borrowed.Seek(20000));
        EXPECT_EQ(borrowed.ReadByte(), content[20000]);
    }
    // The inner scope has destroyed the reader by now, so a successful seek shows that its
    // destructor did not close the file. The seek also rewinds it for the next reader.
    EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0); // still open
    {
        CQN_BitReaderLittleEndian all;
        ASSERT_TRUE(all.OpenStream(file, 25000, BitReaderOpen::WholeFile));
        EXPECT_EQ(all.GetLength(), 25000u);
    }
    std::fclose(file);

    CQN_BitReaderLittleEndian whole;
    ASSERT_TRUE(whole.OpenFile(path, BitReaderOpen::WholeFile));
    EXPECT_EQ(whole.GetLength(), 25000u);
    const std::string empty = TempFile("empty.bin", {});
    // An empty file opens successfully with length 0, whereas opening memory of length 0 fails.
    EXPECT_TRUE(whole.OpenFile(empty, BitReaderOpen::WholeFile));
    EXPECT_EQ(whole.GetLength(), 0u);
    EXPECT_FALSE(whole.OpenFile(path + ".missing", BitReaderOpen::WholeFile));
    EXPECT_FALSE(whole.OpenFile(std::string(), 0));
}

TEST(BitReader, SubReaderAndDetach)
{
    const Bytes data{1, 2, 3, 4, 5, 6, 7, 8};
    CQN_BitReaderLittleEndian parent;
    ASSERT_TRUE(parent.OpenMemory(data.data(), 8, BitReaderOpen::Copy));
    ASSERT_TRUE(parent.Seek(2));
    {
        CQN_BitReaderLittleEndian sub;
        // The window starts at the parent's position, 2. Of the 16 bytes asked for, 8 - 2 = 6
        // exist. Reading in it leaves the parent's position alone.
        ASSERT_TRUE(sub.OpenSubReader(parent, 16));
        EXPECT_EQ(sub.GetLength(), 6u); // never past the parent's data
        EXPECT_EQ(sub.GetAbsoluteOffset(), 2);
        EXPECT_EQ(sub.ReadByte(), 3);
    }
    EXPECT_EQ(parent.GetBytePosition(), 2u);
    EXPECT_EQ(parent.ReadByte(), 3);

    // Detaching hands over the whole buffer, including the bytes already read, and leaves the
    // reader empty.
    const Bytes detached = parent.DetachBuffer();
    EXPECT_EQ(detached, data);
    EXPECT_EQ(parent.GetLength(), 0u);
    EXPECT_EQ(parent.ReadByte(), 0);

    ASSERT_TRUE(parent.OpenMemory(Bytes{9}));
    ASSERT_TRUE(parent.AppendData(Bytes{10, 11}));
    // The 16-bit value takes one byte from the original data and one from the appended data.
    EXPECT_EQ(parent.ReadUInt16(), 9 | 10 << 8);
    EXPECT_EQ(parent.ReadByte(), 11);
}

TEST(BitReader, StringsReadAsUtf8WithWindows1252Fallback)
{
    CQN_BitStreamLittleEndian stream;
    stream.WriteStringLen8(CQN_WideString("Käse é"));
    stream.WriteStringLen16(CQN_WideString("日本"));
    stream.WriteUInt32(10);
    stream.WriteBytes("abcdefghij", 10);
    stream.WriteByte(3);
    stream.WriteBytes("\xE9t\xE9", 3); // Windows-1252, not UTF-8
    stream.WriteByte(4);
    stream.WriteBytes("ab\0c", 4);

    CQN_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.OpenMemory(stream.Data(), stream.GetLength(), BitReaderOpen::Borrow));
    CQN_WideString text;
    // The result counts stored bytes, not characters: ä and é take two bytes each, so six
    // characters give 8.
    EXPECT_EQ(reader.ReadStringLen8(text), 8u);
    EXPECT_EQ(text, CQN_WideString("Käse é"));
    EXPECT_EQ(reader.ReadStringLen16(text), 6u);
    EXPECT_EQ(text, CQN_WideString("日本"));
    EXPECT_EQ(reader.ReadStringLen32(text, 4), 4u);
    EXPECT_EQ(text, CQN_WideString("abcd"));
    ASSERT_TRUE(reader.Skip(6)); // the rest of the longer string is not skipped
    EXPECT_EQ(reader.ReadStringLen8(text), 3u);
    EXPECT_EQ(text, CQN_WideString("été"));
    // All four bytes are consumed and counted, but the text ends at the embedded zero.
    EXPECT_EQ(reader.ReadStringLen8(text), 4u);
    EXPECT_EQ(text, CQN_WideString("ab"));
    // A length beyond the data reads what is there.
    CQN_BitReaderLittleEndian shortData;
    const Bytes cut{200, 'x', 'y'};
    ASSERT_TRUE(shortData.OpenMemory(cut.data(), 3, BitReaderOpen::Borrow));
    shortData.ReadStringLen8(text);
    EXPECT_EQ(text, CQN_WideString("xy"));
}

TEST(BitReader, CubicBezierIsNineFloats)
{
    CQN_BitStreamLittleEndian stream;
    for (float value : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.5f})
        stream.WriteFloat(value);
    CQN_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.OpenMemory(stream.Data(), stream.GetLength(), BitReaderOpen::Borrow));
    CQN_CubicBezier curve;
    reader.ReadCubicBezier(curve);
    // The floats fill the points in order, x before y, from P0 to P3. The ninth is the stored
    // length, 9.5 here, taken as given although it doesn't match the points.
    EXPECT_EQ(curve.P0.x, 1.0);
    EXPECT_EQ(curve.P1.y, 4.0);
    EXPECT_EQ(curve.P3.y, 8.0);
    EXPECT_EQ(curve.length, 9.5);
}
