#!/usr/bin/env python3
"""Runs a flat-interface host against the board emulator on a loopback address of its own.

    run_with_board.py EMULATOR HOST [ARG...]

Starts EMULATOR (board_emulator.py) on port 2000 of an address in 127.0.0.0/8 chosen from
the process id, as a bound protocol-7 board of that address, then runs HOST with the
address as its last argument. Exit status: the host's.
"""

import os
import subprocess
import sys
import threading


def main():
    emulator, host = sys.argv[1], sys.argv[2:]
    pid = os.getpid()
    address = f"127.{100 + (pid >> 16) % 100}.{(pid >> 8) % 256}.{1 + pid % 250}"
    board = subprocess.Popen([sys.executable, emulator, "--bind", address, "--port", "2000",
                              "--board", f"ip={address},state=1,bind=127.0.0.1"],
                             stdout=subprocess.PIPE, text=True)
    try:
        first = board.stdout.readline()
        if not first.startswith("port"):
            print(f"the emulator did not start: {first!r}")
            return 1
        threading.Thread(target=lambda: [None for _ in board.stdout], daemon=True).start()
        return subprocess.run(host + [address]).returncode
    finally:
        board.kill()
        board.wait()


if __name__ == "__main__":
    sys.exit(main())
