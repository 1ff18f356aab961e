/*
 * Turns a bit stream into bytes by expanding Huffman-coded literals and back-references over a
 * sliding window. Decompress clears the stream state, primes the 16-bit look-ahead and loops:
 * DecodeSymbol yields a literal, a match length or the end code, DecodePosition follows a length,
 * and Put stores bytes in the window, flushing it when full. Codes are looked up by peeking at the
 * top of bitBuffer_; FillBits then drops the bits they used. When a block's symbols run out,
 * StartBlock rebuilds the tables before the next symbol.
 */
#include "formats/embroidery/EmbroideryStreamDecoder.h"

#include <algorithm>

namespace {

// The table widths must agree with the array sizes (4096 and 256) and with the fixed shifts and
// masks in the lookups: 12 bits go with `>> 4` and a first tree bit of 1 << 3, 8 bits with `>> 8`
// and 1 << 7.
constexpr int kLiteralTableBits = 12;
constexpr int kAuxTableBits = 8;
constexpr int kAuxSpecialIndex = 3; ///< after this many aux lengths a 2-bit run of zeros follows
constexpr int kMaxExhaustedReads = 5;
constexpr int kMaxCodeLength = 16;

} // namespace

// Past the end it supplies zeros and counts them: the look-ahead runs up to two bytes ahead of the
// codes, so the last valid codes may need bytes that do not exist.
std::uint8_t CQN_EmbroideryStreamDecoder::NextInputByte()
{
    if (inputPos_ < input_.size())
        return input_[inputPos_++];
    ++exhausted_;
    return 0;
}

// Drops the top n bits of bitBuffer_ and shifts n new ones in below. pending_ keeps its unused
// bits left-aligned. From a cleared state, FillBits(16) on bytes 0x12 0x34 gives 0x1234.
void CQN_EmbroideryStreamDecoder::FillBits(int n)
{
    while (n > pendingBits_) {
        n -= pendingBits_;
        bitBuffer_ =
            static_cast<std::uint16_t>((bitBuffer_ << pendingBits_) + (pending_ >> (8 - pendingBits_)));
        pending_ = NextInputByte();
        pendingBits_ = 8;
    }
    pendingBits_ -= n;
    bitBuffer_ = static_cast<std::uint16_t>((bitBuffer_ << n) + (pending_ >> (8 - n)));
    pending_ = static_cast<std::uint8_t>(pending_ << n);
}

std::uint32_t CQN_EmbroideryStreamDecoder::GetBits(int n)
{
    if (n <= 0)
        return 0;
    const std::uint32_t value = bitBuffer_ >> (16 - n);
    FillBits(n);
    return value;
}

// Builds a canonical code's lookup: codes up to tableBits long fill a run of table entries, longer
// ones continue in a tree in left_ and right_. With lengths 1, 2, 2 and 8 table bits, the symbols
// take entries 0-127, 128-191 and 192-255.
bool CQN_EmbroideryStreamDecoder::MakeTable(int symbols, const std::uint8_t* lengths, int tableBits,
                                            std::uint16_t* table, int tableSize)
{
    std::uint32_t count[kMaxCodeLength + 1] = {};
    std::uint32_t start[kMaxCodeLength + 2] = {};
    std::uint32_t weight[kMaxCodeLength + 1] = {};
    for (int i = 0; i < symbols; ++i) {
        if (lengths[i] > kMaxCodeLength)
            return false;
        ++count[lengths[i]];
    }
    for (int i = 1; i <= kMaxCodeLength; ++i)
        start[i + 1] = start[i] + (count[i] << (kMaxCodeLength - i));
    // The lengths must use up the 16-bit code space exactly, so no bit pattern is left without a
    // symbol or claimed twice.
    if (start[kMaxCodeLength + 1] != (1u << kMaxCodeLength))
        return false;
    const int jut = kMaxCodeLength - tableBits;
    for (int i = 1; i <= tableBits; ++i) {
        start[i] >>= jut;
        weight[i] = 1u << (tableBits - i);
    }
    for (int i = tableBits + 1; i <= kMaxCodeLength; ++i)
        weight[i] = 1u << (kMaxCodeLength - i);
    // Entries shared by longer codes start at 0, which the tree building below takes as "no node
    // yet".
    for (std::uint32_t i = start[tableBits + 1] >> jut; i < (1u << tableBits); ++i)
        table[i] = 0;
    // Tree nodes are numbered from `symbols` up, so a lookup tells them from symbols by value
    // alone.
    std::uint32_t avail = static_cast<std::uint32_t>(symbols);
    const std::uint32_t mask = 1u << (15 - tableBits);
    for (int symbol = 0; symbol < symbols; ++symbol) {
        const int length = lengths[symbol];
        if (length == 0)
            continue;
        std::uint32_t k = start[length];
        const std::uint32_t next = k + weight[length];
        if (length <= tableBits) {
            if (next > static_cast<std::uint32_t>(tableSize))
                return false;
            std::fill(table + k, table + next, static_cast<std::uint16_t>(symbol));
        } else {
            if ((k >> jut) >= static_cast<std::uint32_t>(tableSize))
                return false;
            std::uint16_t* p = &table[k >> jut];
            for (int i = length - tableBits; i != 0; --i) {
                if (*p == 0) {
                    if (avail >= left_.size())
                        return false;
                    left_[avail] = right_[avail] = 0;
                    *p = static_cast<std::uint16_t>(avail++);
                }
                p = (k & mask) != 0 ? &right_[*p] : &left_[*p];
                k <<= 1;
            }
            *p = static_cast<std::uint16_t>(symbol);
        }
        start[length] = next;
    }
    return true;
}

bool CQN_EmbroideryStreamDecoder::ReadAuxLengths(int symbols, int special)
{
    const int n = static_cast<int>(GetBits(5));
    // A count of 0 means a single symbol: it fills the whole table, and its length of 0 makes it
    // cost no bits.
    if (n == 0) {
        const auto c = static_cast<std::uint16_t>(GetBits(5));
        auxLengths_.fill(0);
        auxTable_.fill(c);
        return true;
    }
    if (n > symbols)
        return false;
    auxLengths_.fill(0);
    int i = 0;
    while (i < n) {
        // Three bits give lengths 0 to 6; 7 is extended by one for each further 1 bit up to a
        // closing 0. Thus 111110 is 9 and takes 9 - 3 = 6 bits.
        int c = bitBuffer_ >> 13;
        if (c == 7) {
            for (std::uint32_t mask = 1u << 12; (mask & bitBuffer_) != 0; mask >>= 1)
                ++c;
        }
        FillBits(c < 7 ? 3 : c - 3);
        auxLengths_[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(c);
        if (i == special) {
            const int zeros = static_cast<int>(GetBits(2));
            if (i + zeros > symbols)
                return false;
            i += zeros; // the lengths are zero already
        }
    }
    return MakeTable(symbols, auxLengths_.data(), kAuxTableBits, auxTable_.data(), int(auxTable_.size()));
}

bool CQN_EmbroideryStreamDecoder::ReadLiteralLengths()
{
    const int n = static_cast<int>(GetBits(9));
    if (n == 0) {
        const auto c = static_cast<std::uint16_t>(GetBits(9));
        literalLengths_.fill(0);
        literalTable_.fill(c);
        return true;
    }
    literalLengths_.fill(0);
    int i = 0;
    while (i < n) {
        std::uint16_t c = auxTable_[bitBuffer_ >> 8];
        for (std::uint32_t mask = 1u << 7; c >= kAuxCount && mask != 0; mask >>= 1)
            c = (bitBuffer_ & mask) != 0 ? right_[c] : left_[c];
        if (c >= kAuxCount)
            return false;
        FillBits(auxLengths_[c]);
        // Symbols 0, 1 and 2 stand for runs of 1, 3-18 and 20-531 unused literals; a higher symbol
        // is a length plus 2.
        if (c <= 2) {
            const int zeros = c == 0   ? 1
                              : c == 1 ? static_cast<int>(GetBits(4)) + 3
                                       : static_cast<int>(GetBits(9)) + 20;
            if (i + zeros > kLiteralCount)
                return false;
            i += zeros;
        } else {
            if (i >= kLiteralCount)
                return false;
            literalLengths_[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(c - 2);
        }
    }
    return MakeTable(kLiteralCount, literalLengths_.data(), kLiteralTableBits, literalTable_.data(),
                     int(literalTable_.size()));
}

bool CQN_EmbroideryStreamDecoder::StartBlock()
{
    blockSize_ = GetBits(16);
    // The order matters: the first auxiliary code is needed to read the literal lengths, then the
    // position code replaces it in the same table. Position tree nodes start at 15, literal ones
    // at 511, so both trees can share left_ and right_.
    return ReadAuxLengths(kAuxCount, kAuxSpecialIndex) && ReadLiteralLengths() &&
           ReadAuxLengths(kPositionCount, -1);
}

int CQN_EmbroideryStreamDecoder::DecodeSymbol()
{
    if (blockSize_ == 0 && !StartBlock()) {
        error_ = true;
        return -1;
    }
    blockSize_ = (blockSize_ - 1) & 0xFFFF; // a block that states 0 symbols holds 65,536
    std::uint16_t j = literalTable_[bitBuffer_ >> 4];
    for (std::uint32_t mask = 1u << 3; j >= kLiteralCount && mask != 0; mask >>= 1)
        j = (bitBuffer_ & mask) != 0 ? right_[j] : left_[j];
    if (j >= kLiteralCount) {
        error_ = true;
        return -1;
    }
    FillBits(literalLengths_[j]);
    return j;
}

int CQN_EmbroideryStreamDecoder::DecodePosition()
{
    std::uint16_t j = auxTable_[bitBuffer_ >> 8];
    for (std::uint32_t mask = 1u << 7; j >= kPositionCount && mask != 0; mask >>= 1)
        j = (bitBuffer_ & mask) != 0 ? right_[j] : left_[j];
    if (j >= kPositionCount) {
        error_ = true;
        return -1;
    }
    FillBits(auxLengths_[j]);
    if (j == 0)
        return 0;
    // Symbol j gives the magnitude and j - 1 extra bits the rest: j = 4 covers 8 to 15.
    return static_cast<int>((1u << (j - 1)) + GetBits(j - 1));
}

void CQN_EmbroideryStreamDecoder::Put(std::uint8_t byte)
{
    window_[writeIndex_++] = byte;
    if (writeIndex_ == window_.size()) {
        const std::size_t room = outputSize_ - output_->size();
        output_->insert(output_->end(), window_.begin(), window_.begin() + std::min(room, window_.size()));
        writeIndex_ = 0;
    }
}

std::vector<std::uint8_t> CQN_EmbroideryStreamDecoder::Decompress(std::span<const std::uint8_t> input,
                                                                  std::size_t outputSize)
{
    std::vector<std::uint8_t> output;
    input_ = input;
    inputPos_ = 0;
    bitBuffer_ = 0;
    pending_ = 0;
    pendingBits_ = 0;
    blockSize_ = 0;
    exhausted_ = 0;
    error_ = false;
    window_.fill(0);
    writeIndex_ = 0;
    output_ = &output;
    outputSize_ = outputSize;
    // Must follow the resets and precede the first decode, which expects 16 valid bits.
    FillBits(16);
    const auto full = [&] { return output.size() + writeIndex_ >= outputSize; };
    while (!error_ && exhausted_ < kMaxExhaustedReads && !full()) {
        const int c = DecodeSymbol();
        if (c < 0 || c >= kEndCode)
            break;
        if (c < 256) {
            Put(static_cast<std::uint8_t>(c));
            continue;
        }
        // Symbols 256 to 509 mean lengths 3 to 256.
        const int length = c - 253;
        const int position = DecodePosition();
        if (position < 0)
            break;
        // Position 0 is the byte written last. The mask wraps the index, which needs a
        // power-of-two window size.
        std::size_t from = (writeIndex_ - static_cast<std::size_t>(position) - 1) & (kWindowSize - 1);
        // Copying bytewise lets a match read its own output: position 0 with length 5 repeats the
        // last byte five times.
        for (int i = 0; i < length && !full(); ++i) {
            Put(window_[from]);
            from = (from + 1) & (kWindowSize - 1);
        }
    }
    // Put flushes only full windows, so the remainder is appended here.
    const std::size_t room = outputSize - std::min(outputSize, output.size());
    output.insert(output.end(), window_.begin(), window_.begin() + std::min(room, writeIndex_));
    output_ = nullptr;
    return output;
}

std::vector<std::uint8_t> DecompressToNewBuffer(std::span<const std::uint8_t> input, std::size_t outputSize)
{
    CQN_EmbroideryStreamDecoder decoder;
    return decoder.Decompress(input, outputSize);
}
