#pragma once

// A Python script that encrypts an .xlsx package with ECMA-376 agile encryption (AES-256-CBC,
// SHA-512, a password key encryptor and the data-integrity HMAC) into a compound file of its
// own making, and then has msoffcrypto-tool decrypt the result with integrity checking, so a
// fixture it writes is judged by an independent reader before a test uses it. Debian's
// msoffcrypto-tool 5.0 decrypts but cannot encrypt.
//
// stdin: "<plain .xlsx>\n<encrypted file to write>\n<password>\n"; stdout: "ok".

namespace sdktest {

inline constexpr const char *kAgileWorkbookWriter = R"PY(
import sys, os, io, struct, hashlib, hmac, base64
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
import msoffcrypto

plain_name, out_name, password = sys.stdin.read().split('\n')[:3]
plain = open(plain_name, 'rb').read()

def aes(key, iv, data):
    e = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    return e.update(data) + e.finalize()

def pad(data, size=16):
    return data + b'\0' * (-len(data) % size)

def sha(*parts):
    return hashlib.sha512(b''.join(parts)).digest()

key_salt, pw_salt = os.urandom(16), os.urandom(16)
secret, hmac_key, verifier = os.urandom(32), os.urandom(64), os.urandom(16)
spin = 100000

package = struct.pack('<Q', len(plain))
for i in range(0, len(plain), 4096):
    package += aes(secret, sha(key_salt, struct.pack('<I', i // 4096))[:16], pad(plain[i:i + 4096]))

h = sha(pw_salt, password.encode('utf-16-le'))
for i in range(spin):
    h = sha(struct.pack('<I', i), h)
def derived(block):
    return sha(h, block)[:32]
enc_input = aes(derived(bytes.fromhex('fea7d2763b4b9e79')), pw_salt, verifier)
enc_value = aes(derived(bytes.fromhex('d7aa0f6d3061344e')), pw_salt, sha(verifier))
enc_key = aes(derived(bytes.fromhex('146e0be7abacd0d6')), pw_salt, secret)
enc_hmac_key = aes(secret, sha(key_salt, bytes.fromhex('5fb2ad010cb9e1f6'))[:16], hmac_key)
mac = hmac.new(hmac_key, package, hashlib.sha512).digest()
enc_hmac_value = aes(secret, sha(key_salt, bytes.fromhex('a0677f02b22c8433'))[:16], mac)

b64 = lambda b: base64.b64encode(b).decode()
params = 'blockSize="16" keyBits="256" hashSize="64" cipherAlgorithm="AES" cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512"'
xml = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
       '<encryption xmlns="http://schemas.microsoft.com/office/2006/encryption" '
       'xmlns:p="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
       '<keyData saltSize="16" %s saltValue="%s"/>'
       '<dataIntegrity encryptedHmacKey="%s" encryptedHmacValue="%s"/>'
       '<keyEncryptors><keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
       '<p:encryptedKey spinCount="%d" saltSize="16" %s saltValue="%s" encryptedVerifierHashInput="%s" '
       'encryptedVerifierHashValue="%s" encryptedKeyValue="%s"/></keyEncryptor></keyEncryptors></encryption>'
       % (params, b64(key_salt), b64(enc_hmac_key), b64(enc_hmac_value), spin, params, b64(pw_salt),
          b64(enc_input), b64(enc_value), b64(enc_key)))
info = struct.pack('<HHI', 4, 4, 0x40) + xml.encode()
# Both streams at least the mini-stream cut-off, so the compound file needs no mini stream.
info += b' ' * max(0, 4096 - len(info))
package += b'\0' * max(0, 4096 - len(package))

# A version 3 compound file: FAT, directory, then the two streams, in 512-byte sectors.
SECTOR, FREE, END, FATSECT, NOSTREAM = 512, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF
streams = [('EncryptionInfo', info), ('EncryptedPackage', package)]
stream_sectors = [(len(d) + SECTOR - 1) // SECTOR for _, d in streams]
fat_count = 1
while (fat_count + 1 + sum(stream_sectors)) > fat_count * (SECTOR // 4):
    fat_count += 1
fat = [FATSECT] * fat_count + [END]
starts = []
for n in stream_sectors:
    starts.append(len(fat))
    fat += list(range(len(fat) + 1, len(fat) + n)) + [END]
fat += [FREE] * (fat_count * SECTOR // 4 - len(fat))
def entry(name, kind, child, right, start, size):
    raw = (name + '\0').encode('utf-16-le')
    return (raw.ljust(64, b'\0') + struct.pack('<HBBIII', len(raw), kind, 1, NOSTREAM, right, child)
            + b'\0' * 16 + b'\0' * 4 + b'\0' * 16 + struct.pack('<IQ', start, size))
directory = (entry('Root Entry', 5, 1, NOSTREAM, END, 0)
             + entry(streams[0][0], 2, NOSTREAM, 2, starts[0], len(info))
             + entry(streams[1][0], 2, NOSTREAM, NOSTREAM, starts[1], len(package))
             + b'\0' * 64 + struct.pack('<HBBIII', 0, 0, 0, NOSTREAM, NOSTREAM, NOSTREAM) + b'\0' * 48)
header = (bytes.fromhex('D0CF11E0A1B11AE1') + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6
          + struct.pack('<IIIIIIIII', 0, fat_count, fat_count, 0, 4096, END, 0, END, 0)
          + b''.join(struct.pack('<I', i) for i in range(fat_count))
          + struct.pack('<I', FREE) * (109 - fat_count))
body = b''.join(struct.pack('<I', v) for v in fat) + directory
for _, data in streams:
    body += data + b'\0' * (-len(data) % SECTOR)
with open(out_name, 'wb') as out:
    out.write(header + body)

# The independent judge: msoffcrypto decrypts it, checking the password and the HMAC.
with open(out_name, 'rb') as f:
    office = msoffcrypto.OfficeFile(f)
    office.load_key(password=password, verify_password=True)
    back = io.BytesIO()
    office.decrypt(back, verify_integrity=True)
assert back.getvalue() == plain, 'msoffcrypto reads another package'
print('ok')
)PY";

} // namespace sdktest
