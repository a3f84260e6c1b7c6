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

With --tcp the board listens on a TCP port instead, takes one connection at a time and reads
its frames by their length field; "rx" lines name the connection's peer. TCP actions besides
answer, silent, resend and netErr:N:
    split           the reply goes out in two writes 5 ms apart
    hold            no reply now; it goes out in one write with the next frame's reply
    close           the connection is closed without a reply

Board requests (byte 4 0x80, sequence 0; payload F0 13 discovery, F0 FA bind, F0 10 address
setting) take no action.
A discovery is answered with one reply per --board, in order. A board is a list of key=value
pairs joined by commas, each key optional:
    ip, mask, gw, bind    addresses (dotted; bind=peer: the address the discovery came from,
                          a board bound to the searching host); mac (aa-bb-cc-dd-ee-ff); state (0-255)
    form                  good, byte2 (frame byte 2 not 0), badsum, code (F0 14), short (8-byte
                          payload, valid checksum)
    broadcast             1: the reply goes to 255.255.255.255 from --address
A bind request is confirmed (F0 FA 00) when --bind-reply is good, refused (F0 FA 01) when it is
fail, not answered when it is none; --bind-broadcast sends the confirmation as a broadcast.

With --state KB the board runs its firmware and has room: the mode query (FF F1) gets the
application bit, and the state query (AA 05) a 32-byte state reply with the finished flag set
and KB KiB of free buffer. With --moves FILE each data block received (a resent copy of the last
one is not counted again) is written to FILE as "block <seq>", then one line per move packet
in it, "<jump|line|jumprel|linerel> <x> <y> <time> <delay>" (x and y as the 24 bits sent). With
--silent-after N the board answers nothing (commands, data, probes) once N blocks arrived; what
it receives is still printed and written. --quiet prints no "rx" lines.
With --eeprom the board has a 16 KiB EEPROM, zero at start. A write chunk (01 83, or AA D3 on
protocol 7) carries its address, its length - 1 and up to 32 bytes; it is answered busy
--eeprom-busy N times (default 0) before it is taken, and --eeprom-busy-from M makes that start at
the Mth chunk. A pre-read (01 81 / AA D1) names the address and the length - 1 of a read; each
read chunk (01 82 / AA D2) then gets up to 32 bytes, after --eeprom-empty N empty replies.
--eeprom-flip ADDR makes the byte at ADDR read back with its bits inverted. --eeprom-dump FILE
writes the memory to FILE after each accepted chunk.
With --flash FILE the board has an 8 MiB serial flash, all FF: a sector erase (01 15 / AA A4)
sets 4 KiB to FF, a page write (01 13 / AA A0) stores 256 bytes, and FILE gets the image up to
the highest byte written after each of them. --flash-refuse N leaves the Nth page write (from 1,
resends not counted) and every one after it unanswered.

With --inputs FILE (and --state) the board's input lines follow FILE while it runs: every state
query reads it afresh, an integer (decimal or 0x hex, bit n = input n) that goes into bytes
16-19 of the state reply's payload, high byte first. A missing, empty or unreadable file keeps
the lines last read (none high at first), so a test can replace the file at any moment.

The protocol probe comes unframed (framing is off while the driver probes): a datagram that is
not a frame and starts 01 23 is answered, unframed, with 01 23 and ten zero bytes when
--protocol is 5 (the default) and with 23 01 and ten zero bytes when it is 7.

Board control (each opt-in). --drain KBPS gives the board a buffer of --state KB KiB that each
data block fills by its size and that empties at KBPS KiB a second; the state reply (AA 05, the
protocol-7 query) then reports
what is free and is finished once the buffer is empty. --busy-from N answers every state query
from the Nth framed datagram on (counted from 1) with the board running, not finished and no
free buffer, for --busy-frames M datagrams (default: to the end). --boot-reads N answers the mode
query (0140 on protocol 5, FFF1 on 7) with the boot firmware N times, then with the application:
protocol 5 puts 55 AA (boot, byte 2 bit 0 set) or AA 55 (application) in bytes 10-11, protocol 7
bit 2 of byte 2. --reset-status S answers the reset (0105; AA10 with 00 01) with byte 2 = S. --ports keeps
the outputs: 0111 sets output byte 2 to byte 5, AA22 sets the masked outputs (bytes 4-7 mask,
8-11 levels, least significant byte first), 0112 answers the 16 low outputs in bytes 2-3 and the
state reply carries them in bytes 20-23. Each --refuse CODE (hex) leaves that command unanswered.
"""

import argparse
import os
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


MOVES = {0x0241: 'jump', 0x0242: 'jumprel', 0x0245: 'line', 0x0246: 'linerel'}


def state_reply(data, free_kb, enlarge):
    payload = bytearray(32)
    payload[0:2] = data[6:8]
    payload[3] = 0x07
    payload[4] = 1
    payload[12] = 0x01
    payload[13:16] = struct.pack('>I', free_kb)[1:]
    return frame(bytes(payload), enlarge, data[4])


class InputLines:
    """The input lines of a board with --inputs, re-read from their file on each query."""

    def __init__(self, path):
        self.path = path
        self.bits = 0

    def read(self):
        try:
            with open(self.path) as f:
                self.bits = int(f.read().strip(), 0) & 0xFFFFFFFF
        except (OSError, ValueError):
            pass
        return self.bits


def with_inputs(reply, lines):
    """The state reply with the input lines in payload bytes 16-19 and its checksum mended."""
    if lines is None:
        return reply
    out = bytearray(reply)
    out[6 + 16:6 + 20] = struct.pack('>I', lines.read())
    total = len(out)
    out[total - 1] = (out[6] + out[7] + out[total - 4] + out[total - 3]) & 0xFF
    return bytes(out)


def board_reply(data, args):
    """The reply of a board with --state, or None when the command is not one it answers."""
    if args.state is None or len(data) < 8 or data[4] & 0x80 == 0:
        return None
    if data[6:8] == b'\xff\xf1':
        return frame(data[6:8] + b'\x04\x07', args.enlarge, data[4])
    if data[6:8] == b'\xaa\x05':
        return with_inputs(state_reply(data, args.state, args.enlarge), args.input_lines)
    return None


class Control:
    """The board-control answers: the draining buffer, busy, mode, reset and outputs."""

    def __init__(self, args):
        self.args = args
        self.frames = 0
        self.fill = 0.0
        self.when = time.monotonic()
        self.mode_reads = 0
        self.outputs = 0

    def drained(self):
        now = time.monotonic()
        rate = self.args.drain or 0.0
        self.fill = max(0.0, self.fill - (now - self.when) * rate * 1024)
        self.when = now

    def receive(self, data):
        if len(data) < 8 or data[0:2] != b'\xfe\xff':
            return
        self.frames += 1
        if self.args.drain is not None and data[4] & 0x80 == 0:
            self.drained()
            self.fill += len(data) - 8

    def busy(self):
        start = self.args.busy_from
        if start is None or self.frames < start:
            return False
        return self.args.busy_frames is None or self.frames < start + self.args.busy_frames

    def state(self, data):
        capacity = self.args.state or 0
        payload = bytearray(32)
        payload[0:2] = data[6:8]
        payload[3] = 0x07
        if self.busy():
            payload[4] = 3
            free = 0
        else:
            self.drained()
            free = max(0, capacity - int((self.fill + 1023) // 1024))
            payload[4] = 1
            payload[12] = 0x01 if self.fill <= 0 else 0
        payload[13:16] = struct.pack('>I', free)[1:]
        payload[20:24] = struct.pack('>I', self.outputs)
        return frame(bytes(payload), self.args.enlarge, data[4])

    def mode(self, data):
        if self.args.boot_reads is None:
            return None
        boot = self.mode_reads < self.args.boot_reads
        self.mode_reads += 1
        payload = bytearray(12)
        payload[0:2] = data[6:8]
        if self.args.protocol == 5:
            payload[2] = 0x01
            payload[10:12] = b'\x55\xaa' if boot else b'\xaa\x55'
        else:
            payload[2] = 0x00 if boot else 0x04
        return frame(bytes(payload), self.args.enlarge, data[4])

    def reply(self, data):
        """The reply under the control flags, b'' for none at all, or None to answer as before."""
        if len(data) < 8 or data[0:2] != b'\xfe\xff' or data[4] & 0x80 == 0:
            return None
        a = self.args
        code = data[6:8]
        if code.hex() in [c.lower() for c in a.refuse]:
            return b''
        if code in (b'\x01\x40', b'\xff\xf1'):
            return self.mode(data)
        if code == b'\xaa\x05' and (a.drain is not None or a.busy_from is not None or a.ports):
            return self.state(data)
        if code in (b'\x01\x05', b'\xaa\x10') and a.reset_status is not None:
            if code == b'\xaa\x10' and data[9] != 1:
                return None
            return frame(code + bytes([a.reset_status & 0xFF]) + b'\x07' + bytes(8), a.enlarge, data[4])
        if not a.ports:
            return None
        body = data[6:len(data) - 2]
        if code == b'\x01\x11' and len(body) >= 6:
            bit = 1 << (body[2] & 31)
            self.outputs = (self.outputs | bit) if body[5] else (self.outputs & ~bit)
        elif code == b'\xaa\x22' and len(body) >= 12:
            mask, levels = struct.unpack('<II', body[4:12])
            self.outputs = (self.outputs & ~mask) | (levels & mask)
        elif code == b'\x01\x12':
            return frame(code + struct.pack('>H', self.outputs & 0xFFFF) + bytes(8), a.enlarge, data[4])
        return None


class BlockLog:
    """The data blocks a board received, with the moves decoded from them."""

    def __init__(self, path):
        self.out = open(path, 'w') if path else None
        self.count = 0
        self.last_seq = None

    def receive(self, data):
        if len(data) < 8 or data[0:2] != b'\xfe\xff' or data[4] & 0x80:
            return
        seq, retry = data[4] & 15, (data[4] >> 4) & 7
        if retry and seq == self.last_seq:
            return
        self.last_seq = seq
        self.count += 1
        if self.out is None:
            return
        block = data[6:len(data) - 2]
        lines = ['block %d' % seq]
        i = 0
        while i + 4 <= len(block):
            code, length = struct.unpack('>H', block[i:i + 2])[0], block[i + 2]
            if code == 0 or length < 4:
                break
            if code in MOVES and i + 14 <= len(block):
                time_, delay = struct.unpack('>HH', block[i + 4:i + 8])
                x = int.from_bytes(block[i + 8:i + 11], 'big')
                y = int.from_bytes(block[i + 11:i + 14], 'big')
                lines.append('%s %d %d %d %d' % (MOVES[code], x, y, time_, delay))
            i += length
        self.out.write('\n'.join(lines) + '\n')
        self.out.flush()


EEPROM_SIZE = 16384
FLASH_SIZE = 8 << 20


class Memories:
    """The board's EEPROM and serial flash, for boards started with --eeprom or --flash."""

    def __init__(self, args):
        self.args = args
        self.p7 = args.protocol == 7
        self.eeprom = bytearray(EEPROM_SIZE) if args.eeprom else None
        self.flash = bytearray(b'\xff' * FLASH_SIZE) if args.flash else None
        self.flash_top = 0
        self.chunks = 0
        self.busy_left = None
        self.read_at = 0
        self.read_left = 0
        self.empty_left = 0
        self.pages = 0
        self.page_seq = None

    def reply(self, data):
        """The reply to a memory command, b'' for none, or None when it is not one."""
        if len(data) < 10 or data[0:2] != b'\xfe\xff' or data[4] & 0x80 == 0:
            return None
        p = data[6:len(data) - 2]
        code = struct.unpack('>H', p[0:2])[0]
        if self.eeprom is not None and code in ((0xAAD3, 0xAAD1, 0xAAD2) if self.p7 else (0x0183, 0x0181, 0x0182)):
            return self.eeprom_reply(data, p, code & 0x0F)
        if self.flash is not None and code in ((0xAAA4, 0xAAA0) if self.p7 else (0x0115, 0x0113)):
            return self.flash_reply(data, p, code in (0xAAA4, 0x0115))
        return None

    def answer(self, data, tail):
        return frame(data[6:8] + bytes(tail), self.args.enlarge, data[4])

    def eeprom_reply(self, data, p, kind):
        at = 4 if self.p7 else 2
        status = 2 if self.p7 else 0
        if kind == 3:
            if self.busy_left is None:
                self.chunks += 1
                busy = self.chunks >= self.args.eeprom_busy_from
                self.busy_left = self.args.eeprom_busy if busy else 0
            tail = bytearray(10)
            if self.busy_left > 0:
                self.busy_left -= 1
                tail[status] = 1
                return self.answer(data, tail)
            self.busy_left = None
            address, count = struct.unpack('>H', p[at:at + 2])[0], p[at + 2] + 1
            body = p[at + 4:at + 4 + count]
            for i, b in enumerate(body):
                self.eeprom[(address + i) % EEPROM_SIZE] = b
            if self.args.eeprom_dump:
                with open(self.args.eeprom_dump + '.new', 'wb') as out:
                    out.write(self.eeprom)
                os.replace(self.args.eeprom_dump + '.new', self.args.eeprom_dump)
            return self.answer(data, tail)
        if kind == 1:
            self.read_at = struct.unpack('>H', p[at:at + 2])[0]
            self.read_left = struct.unpack('>H', p[at + 2:at + 4])[0] + 1
            self.empty_left = self.args.eeprom_empty
            return self.answer(data, bytes(10))
        tail = bytearray(at)
        n = 0
        if self.empty_left > 0:
            self.empty_left -= 1
        else:
            n = min(32, self.read_left)
        for i in range(n):
            address = (self.read_at + i) % EEPROM_SIZE
            b = self.eeprom[address]
            tail.append(b ^ 0xFF if address == self.args.eeprom_flip else b)
        self.read_at += n
        self.read_left -= n
        tail[status] = n
        tail += bytes(max(0, 10 - len(tail)))
        return self.answer(data, tail)

    def flash_reply(self, data, p, erase):
        if erase:
            at = 5 if self.p7 else 3
            address = int.from_bytes(p[at:at + 3], 'big')
            if address + 4096 <= FLASH_SIZE:
                self.flash[address:address + 4096] = b'\xff' * 4096
        else:
            # A resend keeps its sequence number; a new page has the next one.
            seq = data[4] & 15
            if seq != self.page_seq:
                self.pages += 1
                self.page_seq = seq
            if self.args.flash_refuse and self.pages >= self.args.flash_refuse:
                return b''
            if self.p7:
                address = (struct.unpack('>H', p[6:8])[0] - 1) * 256
                body = p[8:8 + 256]
            else:
                address = int.from_bytes(p[3:6], 'big')
                body = p[12:12 + 256]
            if 0 <= address and address + len(body) <= FLASH_SIZE:
                self.flash[address:address + len(body)] = body
                self.flash_top = max(self.flash_top, address + len(body))
        # Written aside and renamed, so a reader never sees half an image.
        with open(self.args.flash + '.new', 'wb') as out:
            out.write(self.flash[:self.flash_top])
        os.replace(self.args.flash + '.new', self.args.flash)
        return self.answer(data, bytes(10))


def discovery_reply(text, enlarge, peer='0.0.0.0'):
    b = dict(ip='10.0.0.2', mask='255.255.255.0', gw='10.0.0.1', mac='00-1a-2b-3c-4d-5e', state='0',
             bind='0.0.0.0', form='good', broadcast='0')
    for item in text.split(","):
        if item:
            key, value = item.split('=', 1)
            b[key] = value
    if b['bind'] == 'peer':
        b['bind'] = peer
    code = b'\xf0\x14' if b['form'] == 'code' else b'\xf0\x13'
    payload = (code + b'\x00\x00' + socket.inet_aton(b['ip']) + socket.inet_aton(b['mask']) +
               socket.inet_aton(b['gw']) + bytes.fromhex(b['mac'].replace('-', '')) + b'\x00' +
               struct.pack('B', int(b['state']) & 0xFF) + socket.inet_aton(b['bind']))
    if b['form'] == 'short':
        payload = payload[:8]
    out = bytearray(frame(payload, False, 0x80))
    if b['form'] == 'byte2':
        out[2] = 1
    if b['form'] == 'badsum':
        out[-1] = (out[-1] + 1) & 0xFF
    return bytes(out), b['broadcast'] == '1'


def send(sock, data, to):
    # A board without a route back drops its answer, as a real one would.
    try:
        sock.sendto(data, to)
    except OSError:
        pass


def broadcast_to(port, data, address):
    other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    other.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    other.bind((address, 0))
    send(other, data, ('255.255.255.255', port))
    other.close()


def read_exactly(conn, count):
    data = b''
    while len(data) < count:
        part = conn.recv(count - len(data))
        if not part:
            return None
        data += part
    return data


def serve_tcp(args):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((args.bind, args.port))
    server.listen(1)
    print('port %d' % server.getsockname()[1], flush=True)
    actions = list(args.action)
    while True:
        conn, peer = server.accept()
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            held = b''
            while True:
                head = read_exactly(conn, 4)
                if head is None or head[0:2] != b'\xfe\xff':
                    break
                rest = read_exactly(conn, max(struct.unpack('>H', head[2:4])[0] - 4, 0))
                if rest is None:
                    break
                data = head + rest
                print('rx %d %s:%d %s' % (int(time.monotonic() * 1000), peer[0], peer[1], data.hex()), flush=True)
                action = actions.pop(0) if actions else 'answer'
                if action == 'close':
                    break
                if action == 'silent':
                    continue
                reply = reply_to(data, action, args.enlarge)
                if reply is None:
                    continue
                if action == 'hold':
                    held += reply
                    continue
                reply = held + reply
                held = b''
                if action == 'split':
                    conn.sendall(reply[:5])
                    time.sleep(0.005)
                    conn.sendall(reply[5:])
                else:
                    conn.sendall(reply)
        except (ConnectionResetError, BrokenPipeError):
            # The transport resets its connections when it closes them; the board goes back
            # to listening, as it does after an orderly end.
            pass
        conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=0)
    parser.add_argument('--enlarge', action='store_true')
    parser.add_argument('--action', action='append', default=[])
    parser.add_argument('--board', action='append', default=[])
    parser.add_argument('--address', default='0.0.0.0')
    parser.add_argument('--bind-reply', default='good')
    parser.add_argument('--bind-broadcast', action='store_true')
    parser.add_argument('--tcp', action='store_true')
    parser.add_argument('--protocol', type=int, default=5, choices=(5, 7))
    parser.add_argument('--state', type=int)
    parser.add_argument('--moves')
    parser.add_argument('--silent-after', type=int)
    parser.add_argument('--quiet', action='store_true')
    parser.add_argument('--eeprom', action='store_true')
    parser.add_argument('--eeprom-busy', type=int, default=0)
    parser.add_argument('--eeprom-busy-from', type=int, default=1)
    parser.add_argument('--eeprom-empty', type=int, default=0)
    parser.add_argument('--eeprom-flip', type=int, default=-1)
    parser.add_argument('--eeprom-dump')
    parser.add_argument('--flash')
    parser.add_argument('--flash-refuse', type=int, default=0)
    parser.add_argument('--inputs')
    parser.add_argument('--drain', type=float)
    parser.add_argument('--busy-from', type=int)
    parser.add_argument('--busy-frames', type=int)
    parser.add_argument('--boot-reads', type=int)
    parser.add_argument('--reset-status', type=int)
    parser.add_argument('--ports', action='store_true')
    parser.add_argument('--refuse', action='append', default=[])
    args = parser.parse_args()
    args.input_lines = InputLines(args.inputs) if args.inputs else None
    if args.tcp:
        serve_tcp(args)
        return

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((args.bind, args.port))
    print('port %d' % sock.getsockname()[1], flush=True)
    actions = list(args.action)
    blocks = BlockLog(args.moves)
    memories = Memories(args)
    control = Control(args)
    while True:
        data, source = sock.recvfrom(65535)
        if not args.quiet:
            print('rx %d %s:%d %s' % (int(time.monotonic() * 1000), source[0], source[1], data.hex()), flush=True)
        if args.silent_after is not None and blocks.count >= args.silent_after:
            blocks.receive(data)
            continue
        blocks.receive(data)
        control.receive(data)
        if data[0:2] != b'\xfe\xff' and data[0:2] == b'\x01\x23':
            send(sock, (b'\x01\x23' if args.protocol == 5 else b'\x23\x01') + bytes(10), source)
            continue
        # Board requests go out with sequence number 0, which the exchanges never use.
        is_request = len(data) >= 8 and data[0:2] == b'\xfe\xff' and data[4] == 0x80
        code = data[6:8] if is_request else b''
        if code == b'\xf0\x13':
            for board in args.board:
                reply, broadcast = discovery_reply(board, args.enlarge, source[0])
                if broadcast:
                    broadcast_to(source[1], reply, args.address)
                else:
                    send(sock, reply, source)
            continue
        if code == b'\xf0\xfa':
            if args.bind_reply != 'none':
                status = b'\x00' if args.bind_reply == 'good' else b'\x01'
                reply = frame(b'\xf0\xfa' + status + bytes(9), False, 0x80)
                if args.bind_broadcast:
                    broadcast_to(source[1], reply, args.address)
                else:
                    send(sock, reply, source)
            continue
        if code == b'\xf0\x10':
            continue
        action = actions.pop(0) if actions else 'answer'
        if action == 'silent':
            continue
        reply = control.reply(data) if action == 'answer' else None
        if reply == b'':
            continue
        reply = reply or (board_reply(data, args) if action == 'answer' else None)
        if action == 'answer' and reply is None:
            reply = memories.reply(data)
            if reply == b'':
                continue
        reply = reply or reply_to(data, action, args.enlarge)
        if reply is None:
            continue
        if action.startswith('from:'):
            other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            other.bind((action.split(':', 1)[1], 0))
            send(other, reply, source)
            other.close()
        else:
            send(sock, reply, source)


if __name__ == '__main__':
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
