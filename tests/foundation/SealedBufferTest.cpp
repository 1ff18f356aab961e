#include "foundation/crypto/SealedBuffer.h"

#include "foundation/codecs/TextCodecs.h"
#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <gtest/gtest.h>

#include <cryptopp/osrng.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>

#include <cstdlib>
#include <numeric>

namespace {

std::array<std::uint8_t, 32> CountingKey()
{
    std::array<std::uint8_t, 32> key{};
    std::iota(key.begin(), key.end(), std::uint8_t{0});
    return key;
}

std::string Hex(std::span<const std::uint8_t> bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::span<const std::uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

TEST(SealedBuffer, SealsAndOpensWithTheKeyOnly)
{
    const auto key = CountingKey();
    std::vector<std::uint8_t> first, second;
    ASSERT_TRUE(EncryptSealedBuffer(key, AsBytes("secret text"), first));
    ASSERT_TRUE(EncryptSealedBuffer(key, AsBytes("secret text"), second));
    ASSERT_EQ(first.size(), 11u + 48);
    EXPECT_NE(first, second); // a fresh IV each time

    for (const auto& sealed : {first, second}) {
        const auto opened = DecryptSealedBuffer(sealed, key, false);
        ASSERT_TRUE(opened.has_value());
        ASSERT_EQ(opened->size(), sealed.size());
        EXPECT_EQ(std::string(opened->begin(), opened->begin() + 11), "secret text");
        EXPECT_TRUE(std::all_of(opened->begin() + 11, opened->end(), [](auto b) { return b == 0; }));
    }

    auto otherKey = key;
    otherKey[31] ^= 1;
    EXPECT_FALSE(DecryptSealedBuffer(first, otherKey, false).has_value());
    for (std::size_t bit = 0; bit < first.size() * 8; bit += 7) {
        auto damaged = first;
        damaged[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        EXPECT_FALSE(DecryptSealedBuffer(damaged, key, false).has_value()) << "bit " << bit;
    }
    EXPECT_FALSE(DecryptSealedBuffer(std::span(first.data(), 47), key, false).has_value());
    EXPECT_FALSE(DecryptSealedBuffer({}, key, false).has_value());
}

TEST(SealedBuffer, EmptyPlaintextIsIvAndTag)
{
    const auto key = CountingKey();
    std::vector<std::uint8_t> sealed;
    ASSERT_TRUE(EncryptSealedBuffer(key, {}, sealed));
    ASSERT_EQ(sealed.size(), 48u);
    const auto opened = DecryptSealedBuffer(sealed, key, false);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, SecretBytes(48, 0));
}

TEST(SealedBuffer, OpensTheKnownBase64Text)
{
    const std::string text = "AAECAwQFBgcICQoLDA0ODzsMZ/MRXKZ79uZv9mEOCnastOm9vAbEhz8FpPafn2Qw/Q0P";
    const auto key = CountingKey();
    const auto opened = DecryptSealedBuffer(AsBytes(text), key, true);
    ASSERT_TRUE(opened.has_value());
    ASSERT_EQ(opened->size(), 51u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(opened->data())), "abc");

    std::string damaged = text;
    damaged[30] = damaged[30] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(DecryptSealedBuffer(AsBytes(damaged), key, true).has_value());

    // The raw bytes of our own seal open the same way as their Base64 text.
    std::vector<std::uint8_t> sealed;
    ASSERT_TRUE(EncryptSealedBuffer(key, AsBytes("xyz"), sealed));
    std::vector<std::uint8_t> base64;
    ASSERT_TRUE(Base64Encode(base64, sealed.data(), static_cast<std::uint32_t>(sealed.size())));
    EXPECT_EQ(DecryptSealedBuffer(base64, key, true), DecryptSealedBuffer(sealed, key, false));
}

TEST(SealedBuffer, SealsAFileIntoAnother)
{
    const auto key = CountingKey();
    const std::string dir = std::getenv("TMPDIR");
    const CQN_FilePath source(dir + "/plain.txt"), destination(dir + "/sealed.bin");
    ASSERT_TRUE(source.WriteData(std::string_view("file body"), true));
    ASSERT_TRUE(destination.WriteData(std::string_view("old"), true));
    ASSERT_TRUE(EncryptSealedFile(key, source, destination));
    const auto sealed = destination.ReadData();
    ASSERT_TRUE(sealed.has_value());
    const auto opened = DecryptSealedBuffer(*sealed, key, false);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(std::string(opened->begin(), opened->begin() + 9), "file body");

    EXPECT_FALSE(EncryptSealedFile(key, CQN_FilePath(dir + "/none.txt"), destination));
    EXPECT_FALSE(EncryptSealedFile(key, source, CQN_FilePath(dir + "/no/such/folder.bin")));
    EXPECT_EQ(destination.ReadData(), sealed); // untouched by the failures
}

TEST(SealedBuffer, KeyDerivationMatchesPublishedVectors)
{
    // RFC 7914 section 11 and the widely published PBKDF2-HMAC-SHA256 vectors.
    for (const auto& [password, salt, rounds, expected] :
         std::initializer_list<std::tuple<const char*, const char*, unsigned, const char*>>{
             {"password", "salt", 1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
             {"password", "salt", 2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
             {"password", "salt", 4096,
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"}}) {
        const auto key = DeriveKeyPbkdf2Sha256(password, salt, rounds);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(Hex(*key), expected) << rounds;
    }
}

TEST(SealedBuffer, DigestsAreUpperCaseSha256)
{
    EXPECT_EQ(Sha256HexOfString(""), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
    EXPECT_EQ(Sha256HexOfString("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    EXPECT_EQ(Sha256HexOfWideString(CQN_WideString("abc")), Sha256HexOfString("abc"));
    EXPECT_EQ(Sha256HexOfWideString(CQN_WideString("é")), Sha256HexOfString("\xC3\xA9"));
    EXPECT_EQ(Hex(Sha256Digest(AsBytes("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(SealedBuffer, RsaOaepRoundTripAndLimits)
{
    // A key made by the library itself, handed over as DER as a peer would.
    CryptoPP::AutoSeededRandomPool random;
    CryptoPP::InvertibleRSAFunction generated;
    generated.Initialize(random, 2048);
    CryptoPP::ByteQueue privateDer, publicDer, pkcs1Der;
    generated.DEREncodePrivateKey(privateDer);
    CryptoPP::RSAFunction(generated).DEREncode(publicDer);
    generated.DEREncodePublicKey(pkcs1Der);
    auto bytesOf = [](CryptoPP::ByteQueue& queue) {
        std::vector<std::uint8_t> out(queue.MaxRetrievable());
        queue.Get(out.data(), out.size());
        return out;
    };
    const auto privateBytes = bytesOf(privateDer), publicBytes = bytesOf(publicDer),
               pkcs1 = bytesOf(pkcs1Der);

    CQN_RsaPublicKey publicKey, pkcs1Key;
    CQN_RsaPrivateKey privateKey;
    ASSERT_TRUE(LoadRsaPublicKeyDer(publicKey, publicBytes));
    ASSERT_TRUE(LoadRsaPublicKeyDer(pkcs1Key, pkcs1, RsaPublicKeyDer::Pkcs1));
    ASSERT_TRUE(LoadRsaPrivateKeyDer(privateKey, privateBytes));
    CQN_RsaPublicKey wrongForm;
    EXPECT_FALSE(LoadRsaPublicKeyDer(wrongForm, pkcs1)); // PKCS #1 bytes read as X.509
    CQN_RsaPrivateKey broken;
    EXPECT_FALSE(LoadRsaPrivateKeyDer(broken, std::span(privateBytes.data(), 20)));

    const std::vector<std::uint8_t> longest(214, 0x5A);
    for (const CQN_RsaPublicKey* key : {&publicKey, &pkcs1Key}) {
        const auto cipher = RsaOaepEncrypt(longest, *key);
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(cipher->size(), 256u);
        const auto plain = RsaOaepDecrypt(*cipher, privateKey);
        ASSERT_TRUE(plain.has_value());
        EXPECT_TRUE(std::equal(plain->begin(), plain->end(), longest.begin(), longest.end()));
        auto damaged = *cipher;
        damaged[100] ^= 0x40;
        EXPECT_FALSE(RsaOaepDecrypt(damaged, privateKey).has_value());
        EXPECT_FALSE(RsaOaepDecrypt(std::span(cipher->data(), 255), privateKey).has_value());
    }
    EXPECT_FALSE(RsaOaepEncrypt(std::vector<std::uint8_t>(215), publicKey).has_value());
    EXPECT_FALSE(RsaOaepEncrypt(longest, CQN_RsaPublicKey()).has_value());
}
