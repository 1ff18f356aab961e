#pragma once
/// Sealed buffers, key derivation, digests and RSA-OAEP over plain bytes.
///
/// A sealed buffer is a byte block closed with a 32-byte key: a 16-byte random
/// IV, the AES-256-CTR ciphertext (the IV is the initial counter block), and a
/// 32-byte check tag, PBKDF2-HMAC-SHA256 over IV and ciphertext with the key
/// as the salt and 1000 iterations. It is the plaintext length plus 48 bytes
/// long and carries no length or version field. Where it is stored as text,
/// the text is its Base64 form, which `DecryptSealedBuffer` accepts directly.
///
/// Keys, passwords and salts always come from the caller. Every function
/// stands alone, may run on any thread, and lets no library exception out.

#include "foundation/crypto/SecretBytes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CQN_FilePath;
class CQN_WideString;

using SealKey = std::span<const std::uint8_t, 32>;
using Digest32 = std::array<std::uint8_t, 32>;

/// Seals the plaintext with the key; `sealed` receives plaintext length + 48
/// bytes. False only when the library fails.
[[nodiscard]] bool EncryptSealedBuffer(SealKey key, std::span<const std::uint8_t> plain,
                                       std::vector<std::uint8_t>& sealed);

/// Opens a sealed buffer, given as bytes or (with `base64`) as its Base64
/// text. The answer is as long as the sealed bytes: the plaintext followed by
/// 48 zero bytes, so a sealed zero-terminated text comes back terminated.
/// Nothing for empty input, fewer than 48 bytes, or a tag that does not match
/// (another key or damaged data); the tag is checked before decrypting.
[[nodiscard]] std::optional<SecretBytes> DecryptSealedBuffer(std::span<const std::uint8_t> input, SealKey key,
                                                             bool base64);

/// Seals a whole file into another, replacing the destination only after a
/// complete write. False when the source cannot be read or the destination
/// cannot be written.
[[nodiscard]] bool EncryptSealedFile(SealKey key, const CQN_FilePath& source,
                                     const CQN_FilePath& destination);

/// PBKDF2-HMAC-SHA256 with a fixed 1000 iterations and one 32-byte block:
/// the check tag of a sealed buffer.
[[nodiscard]] Digest32 Pbkdf2HmacSha256Tag(std::span<const std::uint8_t> password,
                                           std::span<const std::uint8_t> salt);

/// The standard PBKDF2-HMAC-SHA256 key of a password and a salt (their bytes,
/// without terminators); nothing when the library fails.
[[nodiscard]] std::optional<SecretBytes>
DeriveKeyPbkdf2Sha256(std::string_view password, std::string_view salt, std::uint32_t iterations);

[[nodiscard]] Digest32 Sha256Digest(std::span<const std::uint8_t> data);
/// The SHA-256 digest of the bytes as 64 upper-case hexadecimal digits.
[[nodiscard]] std::string Sha256HexOfString(std::string_view text);
/// As `Sha256HexOfString` over the text's UTF-8 form.
[[nodiscard]] std::string Sha256HexOfWideString(const CQN_WideString& text);

/// An RSA public key for OAEP encryption. Empty until loaded.
class CQN_RsaPublicKey
{
public:
    CQN_RsaPublicKey();
    ~CQN_RsaPublicKey();
    CQN_RsaPublicKey(const CQN_RsaPublicKey&);
    CQN_RsaPublicKey& operator=(const CQN_RsaPublicKey&);

    struct Impl;
    [[nodiscard]] Impl& Get() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

/// An RSA private key for OAEP decryption. Empty until loaded; wiped with it.
class CQN_RsaPrivateKey
{
public:
    CQN_RsaPrivateKey();
    ~CQN_RsaPrivateKey();
    CQN_RsaPrivateKey(const CQN_RsaPrivateKey&);
    CQN_RsaPrivateKey& operator=(const CQN_RsaPrivateKey&);

    struct Impl;
    [[nodiscard]] Impl& Get() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

/// How `LoadRsaPublicKeyDer` reads its bytes.
enum class RsaPublicKeyDer : std::uint32_t {
    SubjectPublicKeyInfo = 0, ///< X.509: the key inside an algorithm identifier
    Pkcs1 = 1,                ///< PKCS #1 RSAPublicKey: modulus and exponent alone
};

/// Decodes and fully validates a DER public key; false when either fails.
[[nodiscard]] bool LoadRsaPublicKeyDer(CQN_RsaPublicKey& key, std::span<const std::uint8_t> der,
                                       RsaPublicKeyDer form = RsaPublicKeyDer::SubjectPublicKeyInfo);
/// Decodes and fully validates a DER PKCS #1 RSAPrivateKey.
[[nodiscard]] bool LoadRsaPrivateKeyDer(CQN_RsaPrivateKey& key, std::span<const std::uint8_t> der);

/// RSAES-OAEP with SHA-1 and MGF1. Nothing when the plaintext is longer than
/// the modulus length minus 42 bytes or the key is not loaded.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> RsaOaepEncrypt(std::span<const std::uint8_t> plain,
                                                                      const CQN_RsaPublicKey& key);
/// Nothing when the ciphertext is not as long as the modulus or does not decode.
[[nodiscard]] std::optional<SecretBytes> RsaOaepDecrypt(std::span<const std::uint8_t> cipher,
                                                        const CQN_RsaPrivateKey& key);
