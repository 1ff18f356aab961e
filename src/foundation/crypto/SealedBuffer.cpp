/*
 * Closes and opens byte buffers with AES in counter mode and a PBKDF2 check tag, computes SHA-256
 * digests, and loads and uses RSA keys, all through Crypto++. Sealing encrypts first and then
 * computes the tag over IV and ciphertext; opening recomputes that tag and decrypts only when it
 * matches. The RSA operations depend on order: a key object must pass its load function, which
 * sets the loaded flag, before encryption or decryption will use it. Functions that can report
 * failure do so by return value, turning Crypto++ exceptions into false or nothing.
 */
#include "foundation/crypto/SealedBuffer.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/misc.h>
#include <cryptopp/modes.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

namespace {

constexpr std::size_t kIvSize = 16;
constexpr std::size_t kTagSize = 32;
// An empty plaintext still seals to these 48 bytes, so this is also the shortest input that can be
// opened.
constexpr std::size_t kOverhead = kIvSize + kTagSize;
// Part of the stored format: a buffer sealed with one count does not open under another.
constexpr unsigned kTagIterations = 1000;

// Serves both directions, since counter mode XORs the same key stream into the data for encryption
// and decryption.
void CtrCrypt(SealKey key, const std::uint8_t* iv, const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    CryptoPP::CTR_Mode<CryptoPP::AES>::Encryption cipher;
    cipher.SetKeyWithIV(key.data(), key.size(), iv, kIvSize);
    // An empty span may carry a null pointer, so nothing is handed to the cipher for zero bytes.
    if (n != 0)
        cipher.ProcessData(out, in, n);
}

CryptoPP::ByteQueue QueueOf(std::span<const std::uint8_t> der)
{
    CryptoPP::ByteQueue queue;
    queue.Put(der.data(), der.size());
    queue.MessageEnd();
    return queue;
}

} // namespace

struct CQN_RsaPublicKey::Impl
{
    CryptoPP::RSAFunction key;
    bool loaded = false;
};

struct CQN_RsaPrivateKey::Impl
{
    CryptoPP::InvertibleRSAFunction key;
    bool loaded = false;
};

CQN_RsaPublicKey::CQN_RsaPublicKey() : impl_(std::make_unique<Impl>())
{
}
CQN_RsaPublicKey::~CQN_RsaPublicKey() = default;
// Copies the key itself, so the two objects are independent afterwards. As no move operations are
// declared, std::move copies too, and impl_ is never null.
CQN_RsaPublicKey::CQN_RsaPublicKey(const CQN_RsaPublicKey& other)
    : impl_(std::make_unique<Impl>(*other.impl_))
{
}
CQN_RsaPublicKey& CQN_RsaPublicKey::operator=(const CQN_RsaPublicKey& other)
{
    *impl_ = *other.impl_;
    return *this;
}

CQN_RsaPrivateKey::CQN_RsaPrivateKey() : impl_(std::make_unique<Impl>())
{
}
CQN_RsaPrivateKey::~CQN_RsaPrivateKey() = default;
CQN_RsaPrivateKey::CQN_RsaPrivateKey(const CQN_RsaPrivateKey& other)
    : impl_(std::make_unique<Impl>(*other.impl_))
{
}
CQN_RsaPrivateKey& CQN_RsaPrivateKey::operator=(const CQN_RsaPrivateKey& other)
{
    *impl_ = *other.impl_;
    return *this;
}

Digest32 Pbkdf2HmacSha256Tag(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt)
{
    Digest32 tag{};
    try {
        CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
        // The zero is a purpose byte that this derivation ignores, and the time limit of 0.0
        // leaves the iteration count alone in charge.
        kdf.DeriveKey(tag.data(), tag.size(), 0, password.data(), password.size(), salt.data(), salt.size(),
                      kTagIterations, 0.0);
    } catch (const CryptoPP::Exception&) {
        tag.fill(0);
    }
    return tag;
}

bool EncryptSealedBuffer(SealKey key, std::span<const std::uint8_t> plain, std::vector<std::uint8_t>& sealed)
{
    try {
        const SecretBytes keyCopy(key.begin(), key.end());
        // Built aside and moved out at the end, so a failure leaves the caller's vector untouched.
        // For 10 plaintext bytes it holds 58: the IV at 0, the ciphertext at 16 and the tag at 26.
        std::vector<std::uint8_t> out(plain.size() + kOverhead);
        CryptoPP::AutoSeededRandomPool random;
        random.Reseed(false, 32);
        // Each sealing needs a fresh IV: the same key and IV would repeat the key stream, and two
        // ciphertexts would then give away the XOR of their plaintexts.
        random.GenerateBlock(out.data(), kIvSize);
        CtrCrypt(SealKey(keyCopy.data(), 32), out.data(), plain.data(), out.data() + kIvSize, plain.size());
        const Digest32 tag = Pbkdf2HmacSha256Tag(std::span(out.data(), kIvSize + plain.size()), keyCopy);
        std::copy(tag.begin(), tag.end(), out.begin() + static_cast<std::ptrdiff_t>(kIvSize + plain.size()));
        sealed = std::move(out);
        return true;
    } catch (const CryptoPP::Exception&) {
        return false;
    }
}

std::optional<SecretBytes> OpenSealedBytes(std::span<const std::uint8_t> input, SealKey key)
{
    // Also keeps the subtraction below from wrapping around.
    if (input.size() < kOverhead)
        return std::nullopt;
    try {
        const std::size_t n = input.size() - kOverhead;
        const Digest32 tag = Pbkdf2HmacSha256Tag(input.first(kIvSize + n), key);
        // The comparison takes the same time wherever the first differing byte lies.
        if (!CryptoPP::VerifyBufsEqual(tag.data(), input.data() + kIvSize + n, kTagSize))
            return std::nullopt;
        // Only the first n bytes are filled and the last 48 stay zero: a 58-byte input gives 10
        // plaintext bytes and 48 zeros.
        SecretBytes plain(input.size(), 0);
        CtrCrypt(key, input.data(), input.data() + kIvSize, plain.data(), n);
        return plain;
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;
    }
}

std::optional<SecretBytes> DeriveKeyPbkdf2Sha256(std::string_view password, std::string_view salt,
                                                 std::uint32_t iterations)
{
    try {
        SecretBytes derived(32, 0);
        CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
        kdf.DeriveKey(derived.data(), derived.size(), 0,
                      reinterpret_cast<const CryptoPP::byte*>(password.data()), password.size(),
                      reinterpret_cast<const CryptoPP::byte*>(salt.data()), salt.size(), iterations, 0.0);
        return derived;
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;
    }
}

Digest32 Sha256Digest(std::span<const std::uint8_t> data)
{
    Digest32 digest{};
    CryptoPP::SHA256 hash;
    hash.CalculateDigest(digest.data(), data.data(), data.size());
    return digest;
}

std::string Sha256HexOfString(std::string_view text)
{
    std::string hex;
    try {
        CryptoPP::SHA256 hash;
        // The first true pumps the whole text through at once, so hex is complete when the
        // constructor returns; the second asks for upper-case digits. Each filter owns the one
        // attached to it, hence the bare new.
        CryptoPP::StringSource source(
            reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size(), true,
            new CryptoPP::HashFilter(hash, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true)));
    } catch (const CryptoPP::Exception&) {
        hex.clear();
    }
    return hex;
}

bool LoadRsaPublicKeyDer(CQN_RsaPublicKey& key, std::span<const std::uint8_t> der, RsaPublicKeyDer form)
{
    auto& impl = key.Get();
    // Cleared first, so a failed reload also disables a key that was loaded before; its old
    // contents may be partly overwritten by then.
    impl.loaded = false;
    if (der.empty())
        return false;
    try {
        CryptoPP::ByteQueue queue = QueueOf(der);
        // PKCS #1 bytes have no algorithm identifier, so the decoder of the key body is called
        // directly; BERDecode expects and checks the identifier first.
        if (form == RsaPublicKeyDer::Pkcs1)
            impl.key.BERDecodePublicKey(queue, false, queue.MaxRetrievable());
        else
            impl.key.BERDecode(queue);
        CryptoPP::AutoSeededRandomPool random;
        impl.loaded = impl.key.Validate(random, 3);
    } catch (const CryptoPP::Exception&) {
        impl.loaded = false;
    }
    return impl.loaded;
}

bool LoadRsaPrivateKeyDer(CQN_RsaPrivateKey& key, std::span<const std::uint8_t> der)
{
    auto& impl = key.Get();
    impl.loaded = false;
    if (der.empty())
        return false;
    try {
        CryptoPP::ByteQueue queue = QueueOf(der);
        // Reads the bare PKCS #1 structure; a PKCS #8 wrapper around it makes the decoding throw
        // and the load fail.
        impl.key.BERDecodePrivateKey(queue, false, queue.MaxRetrievable());
        CryptoPP::AutoSeededRandomPool random;
        // Level 3 includes primality tests of the factors and checks that they agree with the
        // modulus and exponents, so this costs far more than the decoding.
        impl.loaded = impl.key.Validate(random, 3);
    } catch (const CryptoPP::Exception&) {
        impl.loaded = false;
    }
    return impl.loaded;
}

std::optional<std::vector<std::uint8_t>> RsaOaepEncrypt(std::span<const std::uint8_t> plain,
                                                        const CQN_RsaPublicKey& key)
{
    const auto& impl = key.Get();
    if (!impl.loaded)
        return std::nullopt;
    try {
        CryptoPP::RSAES_OAEP_SHA_Encryptor encryptor(impl.key);
        // For a 2048-bit key the limit is 256 - 42 = 214 bytes.
        if (plain.size() > encryptor.FixedMaxPlaintextLength())
            return std::nullopt;
        std::vector<std::uint8_t> cipher(encryptor.CiphertextLength(plain.size()));
        CryptoPP::AutoSeededRandomPool random;
        encryptor.Encrypt(random, plain.data(), plain.size(), cipher.data());
        return cipher;
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;
    }
}

std::optional<SecretBytes> RsaOaepDecrypt(std::span<const std::uint8_t> cipher, const CQN_RsaPrivateKey& key)
{
    const auto& impl = key.Get();
    if (!impl.loaded)
        return std::nullopt;
    try {
        CryptoPP::RSAES_OAEP_SHA_Decryptor decryptor(impl.key);
        if (cipher.size() != decryptor.FixedCiphertextLength())
            return std::nullopt;
        // Has room for the longest message, because the real length is known only after decoding.
        // The later resize shrinks it without reallocating, and the allocator wipes the full block
        // when it is freed.
        SecretBytes plain(decryptor.FixedMaxPlaintextLength(), 0);
        CryptoPP::AutoSeededRandomPool random;
        const CryptoPP::DecodingResult result =
            decryptor.Decrypt(random, cipher.data(), cipher.size(), plain.data());
        if (!result.isValidCoding || result.messageLength > plain.size())
            return std::nullopt;
        plain.resize(result.messageLength);
        return plain;
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;
    }
}
