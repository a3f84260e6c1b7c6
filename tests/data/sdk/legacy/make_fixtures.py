#!/usr/bin/env python3
"""Writes the legacy property-map stream fixtures of this folder with struct alone.

Format: a 256-byte header (magic 0xD097ADF2 little-endian, a signed 8-bit version, 251 bytes
nobody reads), then one object: start marker, entries separated by the separator, end marker.
An entry is a name block (signed 32-bit length, bytes) and its value. Versions above 1 use the
four-byte markers, the others (0x81 is -127) the one-byte ones.

    make_fixtures.py [folder]    (re)writes the .bin fixtures into folder (default: beside it)
"""

import os
import struct
import sys

MAGIC = 0xD097ADF2
SHORT = (b"{", b"}", b",")
LONG = (b"{:*j", b"}!~p", b",8^+")


def markers(version):
    signed = struct.unpack("<b", struct.pack("<B", version & 0xFF))[0]
    return LONG if signed > 1 else SHORT


def header(version, filler=b"\0"):
    head = struct.pack("<IB", MAGIC, version & 0xFF)
    return head + (filler * 251)[:251]


def block(raw):
    return struct.pack("<i", len(raw)) + raw


def obj(version, entries):
    start, end, sep = markers(version)
    out = start
    for i, (name, value) in enumerate(entries):
        if i:
            out += sep
        out += block(name.encode() + b"\0") + value
    return out + end


def utf16(text):
    return text.encode("utf-16-le")


# One of each declared width: bool, char, u8, i16, u16, i32, u32, float, i64, u64, double, a
# raw block of 5 bytes, and an 8-unit wide text.
def every_width(version):
    return [
        ("b", struct.pack("<?", True)),
        ("c", struct.pack("<b", -5)),
        ("uc", struct.pack("<B", 250)),
        ("s", struct.pack("<h", -12345)),
        ("us", struct.pack("<H", 54321)),
        ("i", struct.pack("<i", -123456789)),
        ("ui", struct.pack("<I", 3000000000)),
        ("f", struct.pack("<f", 1.5)),
        ("ll", struct.pack("<q", -(1 << 40))),
        ("ull", struct.pack("<Q", (1 << 63) + 7)),
        ("d", struct.pack("<d", 2.25)),
        ("raw", b"\x01\x02\x03\x04\x05"),
        ("w", utf16("Kerf\u00e9ra\u20ac")),
    ]


def nested(version):
    # "inner" by AddProp (a proxy), "owned" by AddPropEx; each holds i32 "n" and a text "w".
    inner = obj(version, [("n", struct.pack("<i", 11)), ("w", utf16("in"))])
    owned = obj(version, [("n", struct.pack("<i", 22)), ("w", utf16("ow"))])
    return [("i", struct.pack("<i", 1)), ("inner", inner), ("owned", owned), ("d", struct.pack("<d", -0.5))]


def undeclared(version):
    # "skip1": an unknown nested object holding separators and a nested object of its own;
    # "i" after it is read; "skipLast" is the last entry, a plain value up to the end marker.
    deep = obj(version, [("x", b"\xAA\xBB"), ("y", obj(version, [("z", b"\x00\x01\x02")]))])
    return [("skip1", deep), ("i", struct.pack("<i", 42)), ("skipLast", b"\x10\x20\x30\x40\x50\x60")]


def marker_in_value(version):
    # An unknown value whose bytes spell the separator: the skip ends there, so what follows
    # the separator is taken as the next name block.
    sep = markers(version)[2]
    return [("skip", b"\x07" + sep + b"\x07\x07\x07\x07"), ("i", struct.pack("<i", 5))]


def short_tail(version):
    # An unknown nested value that ends 3 bytes before the end marker: the 3 plain bytes and
    # the marker are all that is left once the nested object is passed.
    inner = obj(version, [("a", b"\x01")])
    return [("i", struct.pack("<i", 9)), ("tail", inner + b"\x51\x52\x53")]


def wide_string(version):
    # A length-prefixed UTF-16 block: "key", a zero unit, then more units.
    return [("name", block(utf16("key") + b"\0\0" + utf16("zz"))), ("i", struct.pack("<i", 3))]


FIXTURES = {
    "v1_every_width.bin": (1, every_width),
    "v2_every_width.bin": (2, every_width),
    "v81_every_width.bin": (0x81, every_width),
    "v1_nested.bin": (1, nested),
    "v2_nested.bin": (2, nested),
    "v1_undeclared.bin": (1, undeclared),
    "v2_undeclared.bin": (2, undeclared),
    "v1_marker_in_value.bin": (1, marker_in_value),
    "v2_marker_in_value.bin": (2, marker_in_value),
    "v1_short_tail.bin": (1, short_tail),
    "v2_wide_string.bin": (2, wide_string),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, (version, entries) in FIXTURES.items():
        filler = b"\xEE" if version == 0x81 else b"\0"
        with open(os.path.join(folder, name), "wb") as f:
            f.write(header(version, filler) + obj(version, entries(version)))
    # A name length of 0x7FFFFFFF in a 300-byte stream.
    hostile = header(2) + LONG[0] + struct.pack("<i", 0x7FFFFFFF)
    with open(os.path.join(folder, "v2_huge_name_length.bin"), "wb") as f:
        f.write(hostile + b"\x55" * (300 - len(hostile)))


if __name__ == "__main__":
    main()
