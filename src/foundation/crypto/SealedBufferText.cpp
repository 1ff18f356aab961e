// The sealed-buffer operations that speak the program's own value types:
// Base64 text, wide text and files.
#include "foundation/crypto/SealedBuffer.h"

#include "foundation/codecs/TextCodecs.h"
#include "foundation/files/AtomicFileWriter.h"
#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

// Defined in SealedBuffer.cpp but not declared in the header, so this declaration has to follow
// the definition by hand.
std::optional<SecretBytes> OpenSealedBytes(std::span<const std::uint8_t> input, SealKey key);

std::optional<SecretBytes> DecryptSealedBuffer(std::span<const std::uint8_t> input, SealKey key, bool base64)
{
    if (input.empty())
        return std::nullopt;
    if (!base64)
        return OpenSealedBytes(input, key);
    std::vector<std::uint8_t> decoded;
    if (!Base64Decode(decoded, reinterpret_cast<const char*>(input.data()),
                      static_cast<std::uint32_t>(input.size())))
        return std::nullopt;
    // The 48-byte minimum applies to the decoded bytes, not to the length of the text.
    auto opened = OpenSealedBytes(decoded, key);
    std::fill(decoded.begin(), decoded.end(), 0);
    return opened;
}

// Holds the whole source in memory while sealing. An empty regular file gives a destination of 48
// bytes.
bool EncryptSealedFile(SealKey key, const CQN_FilePath& source, const CQN_FilePath& destination)
{
    if (source.IsEmpty() || destination.IsEmpty())
        return false;
    std::vector<std::uint8_t> plain;
    if (const auto data = source.ReadData())
        plain = *data;
    else if (!source.IsRegularFile())
        return false; // an empty file reads as nothing but still seals
    std::vector<std::uint8_t> sealed;
    const bool ok = EncryptSealedBuffer(key, plain, sealed);
    std::fill(plain.begin(), plain.end(), 0);
    // When sealing fails the write is not attempted, so an existing destination keeps its
    // contents.
    return ok && WriteFileAtomically(destination.GetPathUtf8(), std::span<const std::uint8_t>(sealed));
}

// Gives the same digest as Sha256HexOfString does for the same text already held as UTF-8.
std::string Sha256HexOfWideString(const CQN_WideString& text)
{
    return Sha256HexOfString(text.ToUtf8String());
}
