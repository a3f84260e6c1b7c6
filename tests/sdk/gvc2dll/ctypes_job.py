#!/usr/bin/env python3
"""The long job of the end-to-end test from a Python ctypes host, stopped from a second thread.

    ctypes_job.py LIBRARY.so board_emulator.py

Starts the emulator as a bound protocol-7 board with room in its buffer on a loopback address
chosen from the process id, registers it, fills list 1 with a jump and 10000 short lines and
hands it over. A second thread calls get_status until the run has passed entry 3000, then
stop_execution. Checks that every call answered 0, that the board received fewer moves than the
job holds and that they came in order (their y rises along the spiral's first quarter), and
that a new hand-over is taken once the stop is through. Exit status 0 when every check holds.
"""

import ctypes
import math
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

SEGMENTS = 10000
CARD = 1
# get_status reports the run's position in list units, 18 per entry on this board.
STOP_AT = 3000 * 18
# The spiral's first quarter turn: its y rises entry by entry.
RISING = 70


def spiral():
    return [((5.0 + 0.004 * i) * math.cos(i * 0.02), (5.0 + 0.004 * i) * math.sin(i * 0.02))
            for i in range(SEGMENTS + 1)]


def moves(path):
    with open(path) as f:
        return [line.split() for line in f if not line.startswith("block")]


def main():
    library_path, emulator = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    pid = os.getpid()
    address = f"127.{20 + pid % 30}.{(pid >> 5) % 256}.{1 + (pid >> 13) % 250}"
    folder = tempfile.mkdtemp(prefix="gvc2dll-job-")
    os.chdir(folder)
    moves_path = os.path.join(folder, "moves.txt")
    board = subprocess.Popen([sys.executable, emulator, "--bind", address, "--port", "2000", "--protocol", "7",
                              "--enlarge", "--quiet", "--state", "1000", "--moves", moves_path,
                              "--board", f"ip={address},state=1,bind=peer"], stdout=subprocess.PIPE, text=True)
    failures = []
    try:
        if not board.stdout.readline().startswith("port"):
            print("the emulator did not start")
            return 1
        lib = ctypes.CDLL(library_path)
        for name in ("n_jump_abs", "n_mark_abs"):
            getattr(lib, name).argtypes = [ctypes.c_int, ctypes.c_double, ctypes.c_double]
        lib.n_get_status.argtypes = [ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        lib.eth_search_cards_range.argtypes = [ctypes.c_uint, ctypes.c_uint]

        def check(what, got, want=0):
            if got != want:
                failures.append(f"{what}: {got:#x}, expected {want:#x}")

        check("init_dll", lib.init_dll())
        lib.eth_set_search_cards_timeout(300)
        first = struct.unpack("=I", socket.inet_aton(address))[0]
        after = struct.unpack("=I", struct.pack(">I", struct.unpack(">I", socket.inet_aton(address))[0] + 1))[0]
        check("eth_search_cards_range", lib.eth_search_cards_range(first, after), 1)
        check("eth_assign_card", lib.eth_assign_card(0, CARD))
        points = spiral()
        check("n_set_start_list", lib.n_set_start_list(CARD, 1))
        check("n_jump_abs", lib.n_jump_abs(CARD, *points[0]))
        for p in points[1:]:
            got = lib.n_mark_abs(CARD, *p)
            if got != 0:
                check("n_mark_abs", got)
                break
        check("n_set_end_of_list", lib.n_set_end_of_list(CARD))

        seen = []

        def watch():
            status, pos = ctypes.c_int(), ctypes.c_int()
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline:
                got = lib.n_get_status(CARD, ctypes.byref(status), ctypes.byref(pos))
                if got != 0:
                    failures.append(f"n_get_status from the second thread: {got:#x}")
                    return
                seen.append(pos.value)
                if pos.value >= STOP_AT:
                    check("n_stop_execution from the second thread", lib.n_stop_execution(CARD))
                    return
            failures.append(f"the run never passed position {STOP_AT}")

        watcher = threading.Thread(target=watch)
        check("n_execute_list", lib.n_execute_list(CARD, 1))
        watcher.start()
        watcher.join()

        # The hand-over waits for the card while the stopped run still holds it.
        deadline = time.monotonic() + 30
        while True:
            got = lib.n_execute_list(CARD, 1)
            if got == 0 or time.monotonic() > deadline:
                break
            time.sleep(0.02)
        check("n_execute_list after the stop", got)
        lib.n_stop_execution(CARD)
        received = moves(moves_path)
        if not RISING < len(received) < SEGMENTS + 1:
            failures.append(f"{len(received)} moves received of {SEGMENTS + 1}")
        ys = [int(m[2]) for m in received[:RISING] if m[0] in ("jump", "line")]
        if ys != sorted(ys):
            failures.append("the moves did not arrive in order")
        if seen != sorted(seen):
            failures.append("get_status went backwards during the run")
        check("free_dll", lib.free_dll())
    finally:
        board.kill()
        board.wait()
        os.chdir("/")
        shutil.rmtree(folder, ignore_errors=True)
    for f in failures:
        print(f)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
