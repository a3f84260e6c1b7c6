#!/usr/bin/env python3
"""Reads a TopWisdom OUT job file (plain form) and prints what it holds as JSON.

Written from the file format's command tables alone: every command is an opcode byte with bit 7
set, mostly a sub-code, then operands of a fixed layout; absolute numbers are five 7-bit groups,
high first, sign-extended from 35 bits; relative numbers are 14-bit two's complement; powers and
other 2-byte values are two 7-bit groups. Every byte must belong to a known command, or the run
fails with the offset of the first byte it could not place.

Output: "length" (the head's length field) and "lengthOk"; "name" (bytes 8-15); "check" and
"checkOk" (0xEF XOR every byte from offset 17 up to the check record); "extents" (the four
E3 01 values), "size" (E0 04), "bounds" (E0 06-09), "mirror" (E0 0A), "anchor" (E0 0B),
"signature" (E3 03), "originMode" (the first D1 code); "layers", each with its index, scan mode,
colour (r, g, b as the stored 6-bit channels), speed (mm/s), min/max power (percent), blower
byte; "paths": polylines in mm, each the cuts from one move (plus the layer number it ran on);
"scanPowers": the C1 values; "fixed82": how many 82 00 00 records.

Usage: out_decode.py FILE
"""
import json
import struct
import sys

ABS, REL, SHORT, BYTE = 'abs', 'rel', 'short', 'byte'


def commands():
    t = {}
    t[(0xE2, 0x01)] = [BYTE] * 8 + [BYTE]  # file name and a zero byte
    t[(0xC5, 0x00)] = [BYTE]
    t[(0xE3, 0x01)] = [BYTE, BYTE, ABS]
    t[(0xE3, 0x03)] = [BYTE, BYTE]
    t[(0xE3, 0x02)] = [BYTE, BYTE]
    t[(0xE0, 0x12)] = [BYTE] * 61
    t[(0xDD, 0x00)] = [BYTE]
    for s in (0x12, 0x11, 0x19):
        t[(0xD1, s)] = []
    t[(0xD1, 0x00)] = []
    t[(0xE0, 0x05)] = [BYTE] * 10
    t[(0xE0, 0x0C)] = [BYTE] * 5
    t[(0xE0, 0x0E)] = [BYTE]
    t[(0xE0, 0x04)] = [BYTE] * 4 + [ABS, ABS]
    for s in (0x06, 0x07, 0x08, 0x09):
        t[(0xE0, s)] = [ABS]
    t[(0xE0, 0x0A)] = [BYTE]
    t[(0xE0, 0x0B)] = [BYTE]
    t[(0xE0, 0x00)] = []
    t[(0xCD, 0x01)] = [BYTE]
    t[(0xE0, 0x11)] = [SHORT, SHORT, SHORT, SHORT]  # layer index, then blue, green, red
    t[(0xC5, 0x02)] = [ABS]
    t[(0xC5, 0x04)] = [ABS]
    for s in (0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x09):
        t[(0xC0, s)] = [SHORT]
    t[(0x80, None)] = [ABS, ABS]
    t[(0x82, 0x00)] = [BYTE]
    t[(0xA0, None)] = [ABS, ABS]
    t[(0xA1, None)] = [REL, REL]
    t[(0xA2, None)] = [REL]
    t[(0xA3, None)] = [REL]
    t[(0xC1, None)] = [SHORT]
    t[(0xC2, None)] = [SHORT]
    t[(0xD0, None)] = []
    return t


def read_abs(b):
    v = 0
    for x in b:
        v = (v << 7) | x
    v &= (1 << 35) - 1
    if v & (1 << 34):
        v -= 1 << 35
    return v


def read_rel(b):
    v = (b[0] << 7) | b[1]
    return v - 0x4000 if v & 0x2000 else v


def decode(data):
    out = {}
    if len(data) < 20 or data[0] != 0xE2:
        raise ValueError('no head')
    out['length'] = read_abs(data[1:6])
    out['lengthOk'] = out['length'] == len(data) - 20
    out['name'] = data[8:16].decode('latin-1')
    table = commands()
    sizes = {ABS: 5, REL: 2, SHORT: 2, BYTE: 1}
    extents, layers, paths, scan = [], [], [], []
    fixed82 = 0
    pos = None
    current = None
    layer = None
    check_at = None
    i = 1 + 5  # after E2 and the length field
    while i < len(data):
        op = data[i]
        if op < 0x80:
            raise ValueError('operand byte where a command belongs at %d' % i)
        key = (op, data[i + 1]) if i + 1 < len(data) and (op, data[i + 1]) in table else (op, None)
        if key not in table:
            raise ValueError('unknown command %02x at %d' % (op, i))
        at = i
        i += 1 if key[1] is None else 2
        vals = []
        for kind in table[key]:
            n = sizes[kind]
            chunk = data[i:i + n]
            if len(chunk) < n or any(x >= 0x80 for x in chunk):
                raise ValueError('bad operand at %d' % i)
            vals.append({ABS: read_abs, REL: read_rel,
                         SHORT: lambda c: (c[0] << 7) | c[1], BYTE: lambda c: c[0]}[kind](chunk))
            i += n
        if key == (0xE3, 0x01):
            extents.append([vals[0], vals[1], vals[2]])
            if len(extents) == 4:
                # Nine bare zero bytes follow the extents.
                if data[i:i + 9] != bytes(9):
                    raise ValueError('no nine zero bytes after the extents at %d' % i)
                i += 9
        elif key == (0xE3, 0x03):
            out['signature'] = (vals[0] << 8) | vals[1]
        elif key == (0xE3, 0x02):
            check_at = at
            out['check'] = (vals[0] << 7) | vals[1]
        elif key[0] == 0xD1 and key[1] != 0x00 and 'originMode' not in out:
            out['originMode'] = key[1]
        elif key == (0xE0, 0x04):
            out['size'] = vals[4:6]
        elif key[0] == 0xE0 and key[1] in (0x06, 0x07, 0x08, 0x09):
            out.setdefault('bounds', []).append(vals[0])
        elif key == (0xE0, 0x0A):
            out['mirror'] = vals[0]
        elif key == (0xE0, 0x0B):
            out['anchor'] = vals[0]
        elif key == (0xCD, 0x01):
            layer = {'scanMode': vals[0]}
            layers.append(layer)
        elif key == (0xE0, 0x11):
            layer['index'] = vals[0]
            layer['colour'] = [vals[3], vals[2], vals[1]]
        elif key == (0xC5, 0x02):
            layer['speed'] = vals[0] / 1000.0
        elif key == (0xC0, 0x01):
            layer['minPower'] = vals[0] / 163.83
        elif key == (0xC0, 0x02):
            layer['maxPower'] = vals[0] / 163.83
        elif key == (0xC0, 0x04):
            layer['blower'] = vals[0] >> 7
        elif key == (0x82, 0x00):
            fixed82 += 1
        elif key == (0xC1, None):
            scan.append(vals[0])
        elif key == (0x80, None):
            pos = (vals[0], vals[1])
            current = None
        elif key[0] in (0xA0, 0xA1, 0xA2, 0xA3):
            if pos is None:
                raise ValueError('a cut before any move at %d' % at)
            if key[0] == 0xA0:
                nxt = (vals[0], vals[1])
            elif key[0] == 0xA1:
                nxt = (pos[0] + vals[0], pos[1] + vals[1])
            elif key[0] == 0xA2:
                nxt = (pos[0] + vals[0], pos[1])
            else:
                nxt = (pos[0], pos[1] + vals[0])
            if current is None:
                current = {'layer': len(layers) - 1, 'points': [[pos[0] / 1000.0, pos[1] / 1000.0]]}
                paths.append(current)
            current['points'].append([nxt[0] / 1000.0, nxt[1] / 1000.0])
            pos = nxt
    if check_at is None:
        raise ValueError('no check record')
    c = 0xEF
    for x in data[17:check_at]:
        c ^= x
    out['checkOk'] = c == out['check'] and check_at + 4 == len(data)
    out['extents'] = extents
    out['layers'] = layers
    out['paths'] = paths
    out['scanPowers'] = scan
    out['fixed82'] = fixed82
    return out


def main():
    data = open(sys.argv[-1], 'rb').read()
    try:
        print(json.dumps(decode(data)))
    except (ValueError, IndexError) as e:
        print(json.dumps({'error': str(e)}))


if __name__ == '__main__':
    main()
