// Documents opened by outside decoders: Python's base64 and lzma modules, XOR in Python with
// the key table, openssl enc and the cryptography package for AES. And the other way: files
// those tools encode read back here.
#include "param/SeriDocument.h"

#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include "utils/filesystem/path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Encoded
{
    unsigned encoding;
    unsigned slot;
    unsigned variant;
};

// Every encoding; XOR and AES in every key slot; AES in every variant.
std::vector<Encoded> allEncodings()
{
    std::vector<Encoded> rows = {{0, 0, 0}, {2, 0, 0}};
    for (unsigned slot = 0; slot < 4; ++slot) {
        rows.push_back({1, slot, 0});
        for (unsigned variant = 0; variant < 4; ++variant)
            rows.push_back({3, slot, variant});
    }
    return rows;
}

std::string hex(const unsigned char *bytes, std::size_t n)
{
    std::string text;
    char two[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        text += two;
    }
    return text;
}

std::string keyTable()
{
    std::string table;
    for (unsigned slot = 0; slot < 4; ++slot)
        table += hex(SeriDocument::key(slot), SeriDocument::kKeyLength) + (slot < 3 ? " " : "");
    return table;
}

// The fixed initialisation vector of the AES operations, as their source gives it.
const char *const kIv = "4b6572666f72614b0f1e2d3c5a697887";

// stdin: "keys <4 hex keys>", "iv <hex>", then "read <enc> <slot> <var> <file>" and
// "write <enc> <slot> <var> <file>" lines. A read line answers "<file> <payload checks>
// <header keys> <header values> <top keys>"; a write line encodes a document of its own.
const std::string kScript = R"PY(
import base64, json, lzma, subprocess, sys
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives import padding

lines = sys.stdin.read().split('\n')
keys = [bytes.fromhex(k) for k in lines[0].split()[1:]]
iv = bytes.fromhex(lines[1].split()[1])
VARIANTS = [('cbc', 16), ('cbc', 24), ('ecb', 16), ('ecb', 24)]

def aes_key(slot, size):
    return keys[slot] + b'\0' * (size - 16)

def crypt_decode(payload, slot, var):
    mode, size = VARIANTS[var]
    cipher = Cipher(algorithms.AES(aes_key(slot, size)), modes.CBC(iv) if mode == 'cbc' else modes.ECB())
    d = cipher.decryptor()
    padded = d.update(payload) + d.finalize()
    u = padding.PKCS7(128).unpadder()
    return u.update(padded) + u.finalize()

def openssl_decode(payload, slot, var):
    mode, size = VARIANTS[var]
    args = ['openssl', 'enc', '-d', '-aes-%d-%s' % (size * 8, mode), '-K', aes_key(slot, size).hex()]
    if mode == 'cbc':
        args += ['-iv', iv.hex()]
    return subprocess.run(args, input=payload, capture_output=True, check=True).stdout

def decode(enc, slot, var, payload):
    checks = []
    if enc == 0:
        checks.append('b64len%d' % (len(payload) % 4))
        return base64.b64decode(payload, validate=True), checks
    if enc == 1:
        k = keys[slot]
        return bytes(b ^ k[i % 16] for i, b in enumerate(payload)), checks
    if enc == 2:
        checks.append('props' + payload[:5].hex())
        checks.append('tail' + payload[-5:].hex())
        return lzma.decompress(payload[:-5], format=lzma.FORMAT_ALONE), checks
    checks.append('aeslen%d' % (len(payload) % 16))
    a = crypt_decode(payload, slot, var)
    b = openssl_decode(payload, slot, var)
    checks.append('same' if a == b else 'differ')
    return a, checks

def encode(enc, slot, var, text):
    if enc == 0:
        return base64.b64encode(text)
    if enc == 1:
        k = keys[slot]
        return bytes(b ^ k[i % 16] for i, b in enumerate(text))
    if enc == 2:
        f = [{'id': lzma.FILTER_LZMA1, 'dict_size': 4096, 'lc': 3, 'lp': 0, 'pb': 2}]
        # Python leaves the size unknown (all ones) and ends the stream with a marker; the
        # block here names its size.
        block = lzma.compress(text, format=lzma.FORMAT_ALONE, filters=f)
        return block[:5] + len(text).to_bytes(8, 'little') + block[13:] + b'\0' * 5
    mode, size = VARIANTS[var]
    p = padding.PKCS7(128).padder()
    padded = p.update(text) + p.finalize()
    if var % 2 == 0:
        args = ['openssl', 'enc', '-e', '-aes-%d-%s' % (size * 8, mode), '-K', aes_key(slot, size).hex()]
        if mode == 'cbc':
            args += ['-iv', iv.hex()]
        return subprocess.run(args, input=text, capture_output=True, check=True).stdout
    cipher = Cipher(algorithms.AES(aes_key(slot, size)), modes.CBC(iv) if mode == 'cbc' else modes.ECB())
    e = cipher.encryptor()
    return e.update(padded) + e.finalize()

for line in lines[2:]:
    if not line:
        continue
    verb, enc, slot, var, name = line.split(' ', 4)
    enc, slot, var = int(enc), int(slot), int(var)
    word = (enc | (var << 4) | (slot << 6) | (0x5A << 8)).to_bytes(8, 'little')
    if verb == 'write':
        doc = {'pen': {'power': 42.5, 'name': 'py %d %d %d' % (enc, slot, var)},
               '__SERIALIZE__INFORMATION__': {'ver': '2.0.4758', 'os': 'Windows', 'arch': 64, 'extension': '.kfp'}}
        open(name, 'wb').write(word + encode(enc, slot, var, json.dumps(doc).encode()))
        continue
    data = open(name, 'rb').read()
    text, checks = decode(enc, slot, var, data[8:])
    doc = json.loads(text, object_pairs_hook=lambda pairs: pairs)
    top = dict(doc)
    header = top['__SERIALIZE__INFORMATION__']
    print(name.rsplit('/', 1)[-1], ','.join(checks) or '-', ','.join(k for k, _ in header),
          json.dumps([v for _, v in header]), ','.join(k for k, _ in doc))
)PY";

std::string fileName(const Encoded &e)
{
    return "doc-" + std::to_string(e.encoding) + "-" + std::to_string(e.slot) + "-" + std::to_string(e.variant) + ".json";
}

std::string ask(const Encoded &e)
{
    return std::to_string(e.encoding) + " " + std::to_string(e.slot) + " " + std::to_string(e.variant);
}

TEST(SeriDocumentOracle, EveryEncodingOpensOutsideAndOutsideFilesReadBack)
{
    if (!sdktest::pythonHasModule("cryptography"))
        GTEST_SKIP() << "python3-cryptography is not installed";
    sdktest::TempFolder folder;
    std::ostringstream input;
    input << "keys " << keyTable() << "\niv " << kIv << "\n";

    for (const Encoded &e : allEncodings()) {
        SeriDocument doc(utils::JsonSave::instance, "");
        SeriObject pen(utils::JsonSave::instance);
        ASSERT_EQ(pen.set("power", 42.5), SdkError::Success);
        ASSERT_EQ(pen.set("name", std::string("pen \"one\" \xC3\xA9")), SdkError::Success);
        ASSERT_EQ(doc.setSeriObject("pen", std::move(pen)), SdkError::Success);
        ASSERT_EQ(doc.set("count", 7), SdkError::Success);
        const SeriOption option = SeriOption::make(static_cast<SeriOption::Encoding>(e.encoding), e.slot,
                                                   static_cast<SeriOption::AesVariant>(e.variant));
        ASSERT_EQ(doc.writeToFile(utils::path(folder.file(fileName(e))), option), SdkError::Success) << ask(e);
        input << "read " << ask(e) << " " << folder.file(fileName(e)) << "\n";
        input << "write " << ask(e) << " " << folder.file("py-" + fileName(e)) << "\n";
    }

    const sdktest::PythonAnswer answer = sdktest::runPython(kScript, input.str());
    ASSERT_TRUE(answer.ran) << answer.error;

    std::istringstream lines(answer.output);
    for (const Encoded &e : allEncodings()) {
        std::string name, checks, headerKeys, headerValues, topKeys;
        lines >> name >> checks >> headerKeys;
        std::getline(lines, headerValues, ']');
        lines >> topKeys;
        std::string expectedChecks = "-";
        if (e.encoding == 0)
            expectedChecks = "b64len0";
        if (e.encoding == 2)
            expectedChecks = "props5d00100000,tail0000000000";
        if (e.encoding == 3)
            expectedChecks = "aeslen0,same";
        EXPECT_EQ(name, fileName(e));
        EXPECT_EQ(checks, expectedChecks) << ask(e);
        EXPECT_EQ(headerKeys, "ver,os,arch,extension") << ask(e);
        EXPECT_EQ(headerValues, " [\"2.0.4758\", \"Windows\", 64, \".json\"") << ask(e);
        EXPECT_EQ(topKeys, "pen,count,__SERIALIZE__INFORMATION__") << ask(e);

        SeriDocument back(utils::JsonLoad::instance);
        EXPECT_EQ(back.readFromFile(utils::path(folder.file("py-" + fileName(e)))), SdkError::Success) << ask(e);
        SeriObject pen(utils::JsonLoad::instance);
        ASSERT_EQ(back.getSeriObject("pen", pen), SdkError::Success) << ask(e);
        EXPECT_EQ(pen.load("name", ""), "py " + ask(e)) << ask(e);
        EXPECT_EQ(pen.load("power", 0.0), 42.5);
        EXPECT_EQ(back.info()->extension, ".kfp");
    }
}

} // namespace
