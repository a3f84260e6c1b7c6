#include "utils/filesystem/impl/AgileDecryption.h"

#include "utils/string/codec.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <openssl/evp.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace utils {

namespace {

using Bytes = std::vector<unsigned char>;

// Version 4.4 with the agile flag: the XML descriptor follows the eight header bytes.
constexpr std::uint16_t kAgileMajor = 4;
constexpr std::uint16_t kAgileMinor = 4;
constexpr std::size_t kInfoHeader = 8;
constexpr std::size_t kSegment = 4096;
constexpr std::size_t kSizeField = 8;
// A package above this is refused rather than decrypted: a crafted size may claim anything.
constexpr std::uint64_t kMaxPackage = 512ull << 20;
constexpr int kMaxSpinCount = 10000000;

const Bytes kVerifierInputBlock = {0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79};
const Bytes kVerifierValueBlock = {0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e};
const Bytes kKeyValueBlock = {0x14, 0x6e, 0x0b, 0xe7, 0xab, 0xac, 0xd0, 0xd6};

template<typename T>
struct GObjectUnref
{
    void operator()(T *p) const
    {
        if (p != nullptr)
            g_object_unref(p);
    }
};
template<typename T>
using GPtr = std::unique_ptr<T, GObjectUnref<T>>;

Bytes readStream(GsfInfile *root, const char *name)
{
    GPtr<GsfInput> stream(gsf_infile_child_by_name(root, name));
    if (stream == nullptr)
        throw std::runtime_error(std::string("not an encrypted package: no ") + name + " stream");
    const gsf_off_t size = gsf_input_size(stream.get());
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxPackage + kSizeField)
        throw std::runtime_error(std::string("bad size of ") + name);
    Bytes bytes(static_cast<std::size_t>(size));
    if (size > 0 && gsf_input_read(stream.get(), static_cast<std::size_t>(size), bytes.data()) == nullptr)
        throw std::runtime_error(std::string("cannot read ") + name);
    return bytes;
}

Bytes base64(const char *text)
{
    const std::size_t length = std::strlen(text);
    Bytes out(3 * (length / 4) + 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char *>(text), static_cast<int>(length));
    if (n < 0 || length % 4 != 0)
        throw std::runtime_error("bad base64 value in the encryption info");
    std::size_t size = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    for (std::size_t i = length; i > 0 && text[i - 1] == '='; --i)
        --size;
    out.resize(size);
    return out;
}

const EVP_MD *digest(const char *name)
{
    const std::string n = name;
    if (n == "SHA1")
        return EVP_sha1();
    if (n == "SHA256")
        return EVP_sha256();
    if (n == "SHA384")
        return EVP_sha384();
    if (n == "SHA512")
        return EVP_sha512();
    throw std::runtime_error("unsupported hash algorithm " + n);
}

Bytes hash(const EVP_MD *md, const Bytes &a, const Bytes &b)
{
    Bytes out(static_cast<std::size_t>(EVP_MD_get_size(md)));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned int length = 0;
    if (ctx == nullptr || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), a.data(), a.size()) != 1 || EVP_DigestUpdate(ctx.get(), b.data(), b.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out.data(), &length) != 1)
        throw std::runtime_error("hash failed");
    return out;
}

Bytes littleEndian32(std::uint32_t v)
{
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 24)};
}

// Cut to size, or padded with 0x36 bytes.
Bytes fitted(Bytes b, std::size_t size)
{
    b.resize(size, 0x36);
    return b;
}

const EVP_CIPHER *aesCbc(int keyBits)
{
    switch (keyBits) {
    case 128: return EVP_aes_128_cbc();
    case 192: return EVP_aes_192_cbc();
    case 256: return EVP_aes_256_cbc();
    default: throw std::runtime_error("unsupported key size " + std::to_string(keyBits));
    }
}

Bytes decrypt(const EVP_CIPHER *cipher, const Bytes &key, const Bytes &iv, const unsigned char *data, std::size_t size)
{
    if (size % 16 != 0)
        throw std::runtime_error("encrypted data is not whole blocks");
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    Bytes out(size + 16);
    int n = 0;
    int tail = 0;
    if (ctx == nullptr || EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data()) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out.data(), &n, data, static_cast<int>(size)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
        throw std::runtime_error("decryption failed");
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

struct CipherParams
{
    const EVP_MD *md = nullptr;
    const EVP_CIPHER *cipher = nullptr;
    std::size_t keyBytes = 0;
    std::size_t blockSize = 0;
    Bytes salt;
};

CipherParams paramsOf(const pugi::xml_node &node)
{
    CipherParams p;
    if (std::strcmp(node.attribute("cipherAlgorithm").value(), "AES") != 0 ||
        std::strcmp(node.attribute("cipherChaining").value(), "ChainingModeCBC") != 0)
        throw std::runtime_error("unsupported cipher");
    p.md = digest(node.attribute("hashAlgorithm").value());
    const int keyBits = node.attribute("keyBits").as_int();
    p.cipher = aesCbc(keyBits);
    p.keyBytes = static_cast<std::size_t>(keyBits / 8);
    p.blockSize = node.attribute("blockSize").as_uint();
    if (p.blockSize != 16)
        throw std::runtime_error("unsupported block size");
    p.salt = base64(node.attribute("saltValue").value());
    if (p.salt.size() < p.blockSize)
        throw std::runtime_error("salt too short");
    return p;
}

pugi::xml_node child(const pugi::xml_node &node, const char *local)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        const char *name = c.name();
        const char *colon = std::strrchr(name, ':');
        if (std::strcmp(colon != nullptr ? colon + 1 : name, local) == 0)
            return c;
    }
    return {};
}

} // namespace

std::string decryptAgilePackage(const std::string &file, const std::string &password)
{
    static std::once_flag started;
    std::call_once(started, [] { gsf_init(); });
    GError *error = nullptr;
    GPtr<GsfInput> input(gsf_input_stdio_new(file.c_str(), &error));
    if (input == nullptr) {
        const std::string why = error != nullptr ? error->message : "cannot open the file";
        g_clear_error(&error);
        throw std::runtime_error(why);
    }
    GPtr<GsfInfile> root(gsf_infile_msole_new(input.get(), &error));
    if (root == nullptr) {
        g_clear_error(&error);
        throw std::runtime_error("not an encrypted package: no compound file");
    }
    const Bytes info = readStream(root.get(), "EncryptionInfo");
    const Bytes package = readStream(root.get(), "EncryptedPackage");
    if (info.size() < kInfoHeader)
        throw std::runtime_error("encryption info too short");
    const std::uint16_t major = static_cast<std::uint16_t>(info[0] | info[1] << 8);
    const std::uint16_t minor = static_cast<std::uint16_t>(info[2] | info[3] << 8);
    if (major != kAgileMajor || minor != kAgileMinor)
        throw std::runtime_error("unsupported encryption " + std::to_string(major) + "." + std::to_string(minor));

    pugi::xml_document descriptor;
    if (!descriptor.load_buffer(info.data() + kInfoHeader, info.size() - kInfoHeader))
        throw std::runtime_error("bad encryption descriptor");
    const pugi::xml_node encryption = child(descriptor, "encryption");
    const CipherParams data = paramsOf(child(encryption, "keyData"));
    pugi::xml_node encryptedKey;
    for (pugi::xml_node k = child(encryption, "keyEncryptors").first_child(); k; k = k.next_sibling()) {
        if (std::strcmp(k.attribute("uri").value(), "http://schemas.microsoft.com/office/2006/keyEncryptor/password") == 0)
            encryptedKey = child(k, "encryptedKey");
    }
    if (!encryptedKey)
        throw std::runtime_error("no password key encryptor");
    const CipherParams key = paramsOf(encryptedKey);
    const int spinCount = encryptedKey.attribute("spinCount").as_int();
    if (spinCount < 0 || spinCount > kMaxSpinCount)
        throw std::runtime_error("bad spin count");

    std::u16string wide;
    if (codec::internals::toUnicode(password.data(), password.size(), CodecType::UTF8, wide) != SdkError::Success)
        throw std::runtime_error("password is not UTF-8");
    Bytes utf16;
    for (const char16_t u : wide) {
        utf16.push_back(static_cast<unsigned char>(u));
        utf16.push_back(static_cast<unsigned char>(u >> 8));
    }
    Bytes h = hash(key.md, key.salt, utf16);
    std::fill(utf16.begin(), utf16.end(), 0);
    for (int i = 0; i < spinCount; ++i)
        h = hash(key.md, littleEndian32(static_cast<std::uint32_t>(i)), h);
    auto derived = [&](const Bytes &block) { return fitted(hash(key.md, h, block), key.keyBytes); };
    const Bytes iv = fitted(key.salt, key.blockSize);
    auto open = [&](const char *attribute, const Bytes &block) {
        const Bytes sealed = base64(encryptedKey.attribute(attribute).value());
        return decrypt(key.cipher, derived(block), iv, sealed.data(), sealed.size());
    };
    const Bytes verifierInput = open("encryptedVerifierHashInput", kVerifierInputBlock);
    const Bytes verifierHash = open("encryptedVerifierHashValue", kVerifierValueBlock);
    const Bytes expected = hash(key.md, fitted(verifierInput, key.salt.size()), {});
    if (verifierHash.size() < expected.size() ||
        std::memcmp(verifierHash.data(), expected.data(), expected.size()) != 0)
        throw std::runtime_error("wrong password");
    Bytes secret = open("encryptedKeyValue", kKeyValueBlock);
    if (secret.size() < data.keyBytes)
        throw std::runtime_error("bad key value");
    secret.resize(data.keyBytes);

    if (package.size() < kSizeField)
        throw std::runtime_error("encrypted package too short");
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < kSizeField; ++i)
        size |= static_cast<std::uint64_t>(package[i]) << (8 * i);
    if (size > package.size() - kSizeField)
        throw std::runtime_error("encrypted package shorter than its size");
    std::string plain;
    plain.reserve(package.size());
    const std::size_t body = package.size() - kSizeField;
    for (std::size_t offset = 0, segment = 0; offset < body; offset += kSegment, ++segment) {
        const std::size_t length = std::min(kSegment, body - offset);
        const Bytes segmentIv =
            fitted(hash(data.md, data.salt, littleEndian32(static_cast<std::uint32_t>(segment))), data.blockSize);
        const Bytes part = decrypt(data.cipher, secret, segmentIv, package.data() + kSizeField + offset,
                                   length - length % 16);
        plain.append(reinterpret_cast<const char *>(part.data()), part.size());
    }
    std::fill(secret.begin(), secret.end(), 0);
    plain.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, plain.size())));
    return plain;
}

} // namespace utils
