#pragma once
/// Decompresses one stitch stream of an HUS or VIP file: a static-Huffman
/// LZ77 coding in blocks, each with its own code for literals and match
/// lengths (511 symbols, symbol 510 ends the stream) and for match positions
/// (15 symbols) over a 1024-byte window. A decoder serves one stream.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CQN_EmbroideryStreamDecoder
{
public:
    /// Decodes until the end code, a damaged code table, `outputSize` bytes
    /// or five bytes read past the input's end, and answers the bytes
    /// decoded, in order. A stream that ends early gives fewer bytes.
    std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> input, std::size_t outputSize);

    static constexpr int kLiteralCount = 511; ///< 256 bytes, 254 match lengths, the end code
    static constexpr int kEndCode = 510;
    static constexpr int kAuxCount = 19;
    static constexpr int kPositionCount = 15;
    static constexpr int kWindowSize = 1024;

private:
    void FillBits(int n);
    std::uint32_t GetBits(int n);
    std::uint8_t NextInputByte();
    bool StartBlock();
    bool ReadAuxLengths(int symbols, int special);
    bool ReadLiteralLengths();
    bool MakeTable(int symbols, const std::uint8_t* lengths, int tableBits, std::uint16_t* table,
                   int tableSize);
    int DecodeSymbol();
    int DecodePosition();
    void Put(std::uint8_t byte);

    std::span<const std::uint8_t> input_;
    std::size_t inputPos_ = 0;
    std::uint16_t bitBuffer_ = 0;
    std::uint8_t pending_ = 0;
    int pendingBits_ = 0;
    std::uint32_t blockSize_ = 0; ///< symbols left in the current block
    int exhausted_ = 0;
    bool error_ = false;

    std::array<std::uint8_t, 512> literalLengths_{};
    std::array<std::uint16_t, 4096> literalTable_{};
    std::array<std::uint8_t, 32> auxLengths_{};
    std::array<std::uint16_t, 256> auxTable_{};
    std::array<std::uint16_t, 2 * kLiteralCount - 1> left_{};
    std::array<std::uint16_t, 2 * kLiteralCount - 1> right_{};

    std::array<std::uint8_t, kWindowSize> window_{};
    std::size_t writeIndex_ = 0;
    std::vector<std::uint8_t>* output_ = nullptr;
    std::size_t outputSize_ = 0;
};

/// A new buffer with the decoded bytes of the stream (see `Decompress`).
[[nodiscard]] std::vector<std::uint8_t> DecompressToNewBuffer(std::span<const std::uint8_t> input,
                                                              std::size_t outputSize);
