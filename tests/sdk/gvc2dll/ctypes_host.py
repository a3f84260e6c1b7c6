#!/usr/bin/env python3
"""A second, independent host of the flat interface: Python's ctypes loads the library by
path, takes every function's signature from the C header and calls it.

    ctypes_host.py LIBRARY.so gvc2dll.h BOARD_ADDRESS

Checks that every export answers 0x230000 before init_dll (or its own value: 0 for the
counts, searches, addresses and input pointers, 0xFFFF for read_io_port), that init_dll
answers 0x240000 the second time, and, on the emulated network board at BOARD_ADDRESS
registered as card 0, that get_serial_number with size 1 writes only the NUL, and with a size
below 1 or a null buffer answers 0x220000; the bytes around the buffer stay as they were.
Exit status 0 when every check holds, 1 otherwise.
"""

import ctypes
import os
import re
import socket
import struct
import sys
import tempfile

NOT_READY = 0x230000
OUT_OF_RANGE = 0x220000
ALREADY = 0x240000
ZERO_BEFORE_SETUP = {"count_cards", "search_cards", "get_input_pointer", "get_io_status", "eth_count_cards",
                     "eth_search_cards", "eth_search_cards_range", "eth_get_ip", "eth_get_ip_search"}
PORT_FAILED = {"read_io_port": 0xFFFF}

C_TYPES = {"int": ctypes.c_int, "unsigned": ctypes.c_uint, "double": ctypes.c_double,
           "int *": ctypes.POINTER(ctypes.c_int), "char *": ctypes.c_char_p, "const char *": ctypes.c_char_p}


def declarations(header):
    pattern = re.compile(r"^GVC2DLL_EXPORT int (\w+)\(([^)]*)\);$")
    for line in open(header):
        m = pattern.match(line.strip())
        if not m:
            continue
        params = [] if m.group(2) == "void" else [p.strip() for p in m.group(2).split(",")]
        types = []
        for p in params:
            kind = re.sub(r"\s*\w+$", "", p).strip()
            if kind.endswith("*"):
                kind = kind[:-1].strip() + " *"
            types.append(C_TYPES[kind])
        yield m.group(1), types


def expected_before_setup(name):
    base = name[2:] if name.startswith("n_") else name
    if base in ZERO_BEFORE_SETUP:
        return 0
    return PORT_FAILED.get(base, NOT_READY)


def main():
    library_path, header, board = sys.argv[1], sys.argv[2], sys.argv[3]
    # init_dll starts the SDK log in ./logs/: keep it out of the build tree.
    os.chdir(tempfile.mkdtemp(prefix="gvc2dll-ctypes-"))
    lib = ctypes.CDLL(library_path)
    failures = []
    names = list(declarations(header))
    if len(names) != 214:
        failures.append(f"the header declares {len(names)} functions, not 214")

    for name, types in names:
        if name == "init_dll":
            continue
        fn = getattr(lib, name)
        fn.restype = ctypes.c_int
        fn.argtypes = types
        args = [t() if t is not ctypes.c_char_p else None for t in types]
        got = fn(*args) & 0xFFFFFFFF
        want = expected_before_setup(name)
        if got != want:
            failures.append(f"{name} before init_dll: {got:#x}, expected {want:#x}")

    lib.init_dll.restype = ctypes.c_int
    first, second = lib.init_dll(), lib.init_dll()
    if first != 0 or second != ALREADY:
        failures.append(f"init_dll twice: {first:#x}, {second:#x}")

    # Register the emulated board as card 0; it holds an executor whatever its opening gave.
    first_ip = struct.unpack("=I", socket.inet_aton(board))[0]
    next_ip = struct.unpack("=I", struct.pack(">I", struct.unpack(">I", socket.inet_aton(board))[0] + 1))[0]
    lib.eth_set_search_cards_timeout(300)
    found = lib.eth_search_cards_range(ctypes.c_uint(first_ip), ctypes.c_uint(next_ip))
    lib.eth_assign_card(0, 0)
    if found != 1 or lib.eth_count_cards() != 1:
        failures.append(f"the emulated board was not registered: {found} found")

    # The buffer sits between guard bytes; nothing but buf[0..size-1] may change.
    guard = 8
    length = guard * 2 + 16
    for size, null, want, written in ((1, False, 0, 1), (0, False, OUT_OF_RANGE, 0), (-1, False, OUT_OF_RANGE, 0),
                                      (16, True, OUT_OF_RANGE, 0)):
        block = ctypes.create_string_buffer(b"\xAA" * length, length)
        buf = None if null else ctypes.cast(ctypes.addressof(block) + guard, ctypes.c_char_p)
        got = lib.n_get_serial_number(0, buf, size)
        # The emulated board has no device ID: size 1 writes its NUL and nothing else.
        after = b"\xAA" * guard + b"\x00" * written + b"\xAA" * (length - guard - written)
        if got != want or block.raw != after:
            failures.append(f"n_get_serial_number(0, size {size}, null {null}): {got:#x}, bytes {block.raw.hex()}")
        # Card 5 is not registered; bad sizes are refused before the card is looked at.
        got = lib.n_get_serial_number(5, buf, size)
        if got != OUT_OF_RANGE or block.raw != after:
            failures.append(f"n_get_serial_number(5, size {size}, null {null}): {got:#x}")

    lib.free_dll.restype = ctypes.c_int
    if lib.free_dll() != 0 or lib.get_last_error() != NOT_READY:
        failures.append("free_dll did not tear the library down")

    for f in failures:
        print(f)
    print(f"{len(names)} functions called, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
