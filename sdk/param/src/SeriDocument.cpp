#include "param/SeriDocument.h"

#include "utils/algorithm/XOR.h"
#include "utils/algorithm/aes.h"
#include "utils/algorithm/base64.h"
#include "utils/algorithm/lzma.h"
#include "utils/filesystem/mmfile.h"
#include "utils/filesystem/path.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kWordSize = 8;

// Printable texts of 11 to 14 characters, zero-filled to 16 bytes; every build that shares
// the files must hold the same four.
constexpr unsigned char kKeys[4][SeriDocument::kKeyLength] = {
    {'K', 'f', '.', 'P', 'a', 'r', 'a', 'm', '.', '0', 'x', 'A'},
    {'k', 'e', 'r', 'f', 'o', 'r', 'a', '-', 's', 'e', 'r', 'i', '-', '1'},
    {'P', 'r', 'm', 'D', 'o', 'c', '#', 'S', 'l', 'o', 't', '2'},
    {'g', 'a', 'l', 'v', 'o', '/', 'd', 'e', 'f', 'a', 'u', 'l', 't', 's'},
};

constexpr utils::algorithm::aes::AESAlgorithm kAesVariants[4] = {
    utils::algorithm::aes::AES_128_CBC,
    utils::algorithm::aes::AES_192_CBC,
    utils::algorithm::aes::AES_128_ECB,
    utils::algorithm::aes::AES_192_ECB,
};

const unsigned char *bytesOf(const std::string &text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

// The payload for the option, or InvalidArgument for an unknown encoding and Failed when the
// encoder gives nothing.
SdkError encode(const std::string &text, const SeriOption &option, std::string &payload)
{
    const unsigned char *key = kKeys[option.bits.keySlot];
    switch (option.bits.encoding) {
    case SeriOption::Base64:
        payload = utils::algorithm::base64::encode(text);
        break;
    case SeriOption::Xor:
        payload = utils::algorithm::XOR::encode(text, reinterpret_cast<const char *>(key), SeriDocument::kKeyLength);
        break;
    case SeriOption::Lzma:
        payload = utils::algorithm::lzma::compress(bytesOf(text), text.size());
        break;
    case SeriOption::Aes: {
        const std::vector<unsigned char> cipher = utils::algorithm::aes::encrypt(
            kAesVariants[option.bits.aesVariant], bytesOf(text), text.size(), key, SeriDocument::kKeyLength);
        payload.assign(cipher.begin(), cipher.end());
        break;
    }
    default:
        return SdkError::InvalidArgument;
    }
    return payload.empty() ? SdkError::Failed : SdkError::Success;
}

// The JSON text, empty when the payload does not decode; false for an unknown encoding.
bool decode(const char *payload, std::uint64_t length, const SeriOption &option, std::string &text)
{
    const unsigned char *key = kKeys[option.bits.keySlot];
    const auto *bytes = reinterpret_cast<const unsigned char *>(payload);
    switch (option.bits.encoding) {
    case SeriOption::Base64:
        text = utils::algorithm::base64::decode(payload, length);
        return true;
    case SeriOption::Xor:
        text = utils::algorithm::XOR::decode(payload, length, reinterpret_cast<const char *>(key), SeriDocument::kKeyLength);
        return true;
    case SeriOption::Lzma:
        text = utils::algorithm::lzma::decompress(bytes, length);
        return true;
    case SeriOption::Aes: {
        const std::vector<unsigned char> plain = utils::algorithm::aes::decrypt(
            kAesVariants[option.bits.aesVariant], bytes, length, key, SeriDocument::kKeyLength);
        text.assign(plain.begin(), plain.end());
        return true;
    }
    default:
        return false;
    }
}

std::array<char, kWordSize> wordBytes(std::uint64_t word)
{
    std::array<char, kWordSize> bytes{};
    for (std::size_t i = 0; i < kWordSize; ++i)
        bytes[i] = static_cast<char>((word >> (8 * i)) & 0xFFu);
    return bytes;
}

std::uint64_t wordOf(const char *data)
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < kWordSize; ++i)
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return word;
}

} // namespace

SeriDocument::SeriDocument(const utils::JsonLoad &tag)
    : SeriObject(tag)
{
    m_info = &m_header;
}

SeriDocument::SeriDocument(const utils::JsonSave &tag, const std::string &extension)
    : SeriObject(tag)
    , m_header(extension)
{
    m_info = &m_header;
}

SeriDocument::SeriDocument(SeriObject &&obj, const SeriInfo *info)
    : SeriObject(std::move(obj))
    , m_header(*info)
{
    m_info = &m_header;
}

SeriDocument::SeriDocument(utils::JsonObject &&json, const SeriInfo &header)
    : SeriObject(std::move(json), nullptr)
    , m_header(header)
{
    m_info = &m_header;
}

SeriDocument::SeriDocument(SeriDocument &&other) noexcept
    : SeriObject(std::move(other))
    , m_header(std::move(other.m_header))
{
    m_info = &m_header;
}

SeriDocument &SeriDocument::operator=(SeriDocument &&other) noexcept
{
    if (this != &other) {
        SeriObject::operator=(std::move(other));
        m_header = std::move(other.m_header);
        m_info = &m_header;
    }
    return *this;
}

SeriDocument::~SeriDocument() = default;

SeriDocument SeriDocument::clone() const
{
    return SeriDocument(utils::JsonObject::clone(), m_header);
}

const unsigned char *SeriDocument::key(unsigned slot)
{
    return kKeys[slot & 3u];
}

SdkError SeriDocument::writeToFile(const utils::path &path, SeriOption option) const
{
    if (m_header.extension.empty())
        m_header.extension = path.getExtensionA();

    // The header belongs to the document from here on, as readers of the file expect it.
    auto *self = const_cast<SeriDocument *>(this);
    SeriObject header(utils::JsonSave::instance);
    m_header.save(header);
    self->setSeriObject(kHeaderKey, std::move(header));

    // NaN and the infinities would be written as words the parser refuses.
    if (hasNonFinite())
        return SdkError::InvalidValue;

    std::string payload;
    SdkError code = encode(stringfy(), option, payload);
    if (code != SdkError::Success)
        return code;

    const utils::path temporary(path.getPathA() + ".tmp");
    {
        utils::wo_mmfile file(temporary, kWordSize + payload.size());
        if (!file.isOpen()) {
            if (temporary.isFile())
                temporary.rm();
            return SdkError::NotOpen;
        }
        const std::array<char, kWordSize> word = wordBytes(option.value);
        code = file.write(word.data(), word.size(), 0);
        if (code == SdkError::Success)
            code = file.write(payload.data(), payload.size(), kWordSize);
        file.close();
    }
    if (code == SdkError::Success && !utils::path(temporary).rename(path.getFileNameA()))
        code = SdkError::Failed;
    if (code != SdkError::Success && temporary.isFile())
        temporary.rm();
    return code;
}

SdkError SeriDocument::readFromFile(const utils::path &path)
{
    utils::ro_mmfile file;
    if (file.open(path, 0, 0) != SdkError::Success || !file.isOpen())
        return SdkError::NotOpen;
    if (file.size() < kWordSize)
        return SdkError::ParseFailed;

    const SeriOption option(wordOf(file.data()));
    std::string text;
    if (!decode(file.data() + kWordSize, file.size() - kWordSize, option, text))
        return SdkError::ParseFailed;
    file.close();

    if (parser(text) != SdkError::Success)
        return SdkError::ParseFailed;

    SeriObject header(utils::JsonLoad::instance);
    const SdkError code = getSeriObject(kHeaderKey, header);
    if (code != SdkError::Success)
        return code;
    return m_header.load(header);
}
