#!/usr/bin/env python3
"""A galvo board on UDP for the transport tests, standard library only.

Frames follow the board's wire layout: FE FF, the total length big-endian, byte 4 (bit 7
channel, bits 4-6 retry number, bits 0-3 sequence number), byte 5 (flags, bits 1-3 NetERR), the
payload, a zero byte and the checksum of the bytes at 6, 7, L-4 and L-3.

    board_emulator.py [--bind ADDR] [--port N] [--enlarge] [--action ACTION]...

Prints "port N" once it listens (N chosen by the system when --port is 0), then one line per
datagram it receives, "rx <ms> <ip>:<port> <hex>", with <ms> a monotonic time in milliseconds.
Each --action is used for one received frame, in order; after the last, every frame gets
"answer". Actions:
    answer          a command gets its code, then 00 07, with the command's byte 4; a data frame
                    gets the acknowledgement its retry number calls for
    silent          no reply
    resend          a data frame gets the resend request
    from:ADDR       answer, sent from a socket bound to ADDR
    netErr:N        answer with NetERR N in byte 5
"""

import argparse
import socket
import struct
import sys
import time

HEADER = struct.pack('<H', 0xFFFE)


def frame(payload, enlarge, byte4, byte5=0):
    padded = len(payload)
    if enlarge:
        padded += padded % 2
        padded = max(padded, 12)
    total = padded + 8
    out = bytearray(HEADER + struct.pack('>H', total) + struct.pack('BB', byte4, byte5))
    out += payload + bytes(padded - len(payload)) + bytes(2)
    out[total - 1] = (out[6] + out[7] + out[total - 4] + out[total - 3]) & 0xFF
    return bytes(out)


def acknowledgement(kind, enlarge):
    """kind: 1 received-first, 2 received after a resend, 3 resend request."""
    if enlarge:
        return bytes([0xFA, kind]) + bytes(10)
    return bytes([{1: 0xFB, 2: 0xFA, 3: 0xFC}[kind]]) * 12


def reply_to(data, action, enlarge):
    if len(data) < 8 or data[0:2] != b'\xfe\xff':
        return None
    byte4 = data[4]
    byte5 = 0
    if action.startswith('netErr:'):
        byte5 = (int(action.split(':', 1)[1]) & 7) << 1
    if byte4 & 0x80:
        return frame(data[6:8] + b'\x00\x07', enlarge, byte4, byte5)
    retry = (byte4 >> 4) & 7
    kind = 3 if action == 'resend' else (2 if retry else 1)
    return frame(acknowledgement(kind, enlarge), enlarge, byte4, byte5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=0)
    parser.add_argument('--enlarge', action='store_true')
    parser.add_argument('--action', action='append', default=[])
    args = parser.parse_args()

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((args.bind, args.port))
    print('port %d' % sock.getsockname()[1], flush=True)
    actions = list(args.action)
    while True:
        data, source = sock.recvfrom(65535)
        print('rx %d %s:%d %s' % (int(time.monotonic() * 1000), source[0], source[1], data.hex()), flush=True)
        action = actions.pop(0) if actions else 'answer'
        if action == 'silent':
            continue
        reply = reply_to(data, action, args.enlarge)
        if reply is None:
            continue
        if action.startswith('from:'):
            other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            other.bind((action.split(':', 1)[1], 0))
            other.sendto(reply, source)
            other.close()
        else:
            sock.sendto(reply, source)


if __name__ == '__main__':
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
