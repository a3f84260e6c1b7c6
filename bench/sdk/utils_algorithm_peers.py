#!/usr/bin/env python3
"""The outside peers of UtilsAlgorithmBench, each in this process on 16 MiB buffers:
crcmod's C extension for CRC-32 and CRC-16/MODBUS, pycryptodome's table-driven AES-128-CBC
(use_aesni=False), and xz's raw LZMA1 with the library's block settings on document-like text.
Prints the best of five runs of each in ms and MB/s (10^6 bytes)."""
import random
import subprocess
import time

import crcmod
import crcmod._crcfunext  # noqa: F401  (without its C extension crcmod runs pure Python: no peer)
import crcmod.predefined
from Cryptodome.Cipher import AES

SIZE = 16 << 20
RUNS = 5
# preset=0 first, as the library starts from level 0: its match finder (hc3, depth 4) then
# makes the same kind of stream, which the decoder timing depends on.
XZ_RAW = ["xz", "--format=raw", "--lzma1=preset=0,dict=4KiB,lc=3,lp=0,pb=2,mode=fast,nice=32"]


def best(fn):
    times = []
    for _ in range(RUNS):
        t0 = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t0)
    return min(times)


def report(name, seconds):
    print(f"{name:28s} {seconds * 1e3:9.1f} ms {SIZE / seconds / 1e6:9.1f} MB/s")


def document_text():
    rng = random.Random(249)
    keys = ['"power"', '"speed"', '"frequency"', '"passes"', '"name"']
    parts, size = [], 0
    while size < SIZE:
        line = f"{keys[rng.randrange(5)]}: {rng.randrange(10000)},\n"
        parts.append(line)
        size += len(line)
    return "".join(parts).encode()[:SIZE]


def main():
    data = random.Random(249).randbytes(SIZE)
    crc32 = crcmod.predefined.mkCrcFun("crc-32")
    modbus = crcmod.mkCrcFun(0x18005, initCrc=0xFFFF, rev=True, xorOut=0)
    report("crcmod CRC-32", best(lambda: crc32(data)))
    report("crcmod CRC-16/MODBUS", best(lambda: modbus(data)))

    key = bytes(range(1, 17))
    iv = bytes(16)
    report("pycryptodome AES-128-CBC", best(
        lambda: AES.new(key, AES.MODE_CBC, iv=iv, use_aesni=False).encrypt(data)))

    text = document_text()
    packed = subprocess.run(XZ_RAW + ["-c"], input=text, capture_output=True, check=True).stdout
    report("xz raw LZMA1 compress", best(
        lambda: subprocess.run(XZ_RAW + ["-c"], input=text, capture_output=True, check=True)))
    report("xz raw LZMA1 decompress", best(
        lambda: subprocess.run(XZ_RAW + ["-dc"], input=packed, capture_output=True, check=True)))


if __name__ == "__main__":
    main()
