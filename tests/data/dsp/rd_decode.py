#!/usr/bin/env python3
"""Reads a Ruida job file (plain form) and prints what it holds as JSON.

Written from the file format's command tables alone: every command is an opcode byte with bit 7
set, mostly a sub-code, then operands of a fixed layout; numbers are big-endian groups of 7 bits
(absolute: 5 bytes, top group bits 31-28; relative: 14-bit two's complement; power: 14 bits).
Every byte must belong to a known command, or the run fails with the offset of the first byte
it could not place.

Usage: rd_decode.py --model N FILE
"""
import json
import struct
import sys

ABS, REL, POW, BYTE = 'abs', 'rel', 'pow', 'byte'


# (opcode, sub-code) -> operand layout; None as sub-code: the opcode alone.
def commands(model):
    t = {}
    # Preamble.
    for s in (0x10, 0x11, 0x12, 0x00):
        t[(0xD8, s)] = []
    t[(0xE6, 0x01)] = []
    t[(0xF0, None)] = []
    t[(0xF1, 0x02)] = [BYTE]
    t[(0xF1, 0x04)] = [BYTE]
    t[(0xCA, 0x30)] = [BYTE, BYTE]
    # Header.
    t[(0xE7, 0x06)] = [ABS, ABS]
    t[(0xE7, 0x09)] = [ABS]
    t[(0xE7, 0x38)] = [BYTE]
    for s in (0x03, 0x07, 0x50, 0x51, 0x13, 0x17, 0x23, 0x37):
        t[(0xE7, s)] = [ABS, ABS]
    t[(0xE7, 0x04)] = [BYTE] * 4 + [ABS, ABS]
    t[(0xE7, 0x08)] = [BYTE] * 4 + [ABS, ABS]
    t[(0xE7, 0x05)] = [BYTE]
    t[(0xE7, 0x24)] = [BYTE]
    t[(0xE7, 0x60)] = [BYTE]
    t[(0xE7, 0x00)] = []
    t[(0xE7, 0x11)] = [BYTE] * 1008
    t[(0xE7, 0x12)] = [BYTE] * 860
    t[(0xE7, 0x55)] = [BYTE, ABS]
    t[(0xE7, 0x54)] = []  # a selector byte and 6 (selector 0) or 5 zero bytes: below
    # Layer table.
    t[(0xC9, 0x04)] = [BYTE, ABS]
    t[(0xC6, 0x60)] = [BYTE, BYTE, ABS]
    for s in (0x31, 0x32, 0x41, 0x42):
        t[(0xC6, s)] = [BYTE, POW]
    t[(0xCA, 0x06)] = [BYTE, ABS]
    t[(0xCA, 0x41)] = [BYTE, BYTE]
    for s in (0x52, 0x53, 0x61, 0x62):
        t[(0xE7, s)] = [BYTE, ABS, ABS]
    # Job block.
    t[(0xCA, 0x22)] = [BYTE]
    t[(0xF1, 0x03)] = [ABS, ABS]
    for s in (0x00, 0x01):
        t[(0xF1, s)] = [BYTE]
        t[(0xF2, s)] = [BYTE]
    for s in (0x02, 0x03, 0x04, 0x06):
        t[(0xF2, s)] = [ABS, ABS]
    t[(0xF2, 0x05)] = [BYTE] * 4 + [ABS, ABS]
    t[(0xF2, 0x07)] = [BYTE]
    t[(0xC9, 0x06)] = [BYTE, ABS]
    t[(0xEA, 0x00)] = []
    # Body.
    for s in (0x03, 0x04, 0x0B, 0x0C):
        t[(0x80, s)] = [ABS]
    t[(0x88, None)] = [ABS, ABS]
    t[(0xA8, None)] = [ABS, ABS]
    t[(0x89, None)] = [REL, REL]
    t[(0xA9, None)] = [REL, REL]
    for op in (0x8A, 0x8B, 0xAA, 0xAB):
        t[(op, None)] = [REL]
    for s in (0x01, 0x02, 0x03, 0x10):
        t[(0xCA, s)] = [BYTE]
    t[(0xC9, 0x02)] = [ABS]
    t[(0xC9, 0x03)] = [ABS]
    for s in (0x10, 0x11, 0x12, 0x13):
        t[(0xC6, s)] = [ABS]
    for s in (0x01, 0x02, 0x21, 0x22, 0x05, 0x06, 0x07, 0x08, 0x50, 0x51):
        t[(0xC6, s)] = [POW]
    if model == 11:
        for s in (0x00, 0x01, 0x10, 0x11):
            t[(0xC0, s)] = [POW]
    else:
        for op in (0xC7, 0xC2, 0xC0, 0xC3):
            t[(op, None)] = [POW]
    t[(0xEB, None)] = []
    # Footer.
    t[(0xDA, 0x01)] = [BYTE, BYTE, ABS, ABS]
    t[(0xE5, 0x05)] = [ABS]
    t[(0xD7, None)] = []
    return t


def read_abs(d, i):
    if i + 5 > len(d) or any(b & 0x80 for b in d[i:i + 5]):
        raise ValueError(i)
    v = 0
    for b in d[i:i + 5]:
        v = (v << 7) | b
    v &= 0xFFFFFFFF
    return struct.unpack('>i', struct.pack('>I', v))[0]


def read14(d, i, signed):
    if i + 2 > len(d) or (d[i] | d[i + 1]) & 0x80:
        raise ValueError(i)
    v = (d[i] << 7) | d[i + 1]
    if signed and v & 0x2000:
        v -= 0x4000
    return v


def decode(data, model):
    table = commands(model)
    # Inside the layer table, C1 power records carry the layer byte; in the body they do not.
    table_c1 = {(0xC1, s): [BYTE, POW] for s in (0x00, 0x01, 0x10, 0x11)}
    body_c1 = {(0xC1, s): [POW] for s in range(0x00, 0x06)}
    body_c1.update({(0xC1, 0x10 + s): [POW] for s in range(0x00, 0x06)})
    out = {'bounds': None, 'layers': {}, 'moves': [], 'commands': 0, 'checksum_ok': None,
           'cut_length_mm': None, 'end': False, 'body_powers': [], 'scan_powers': []}
    layers = out['layers']
    in_table = True
    i = 0
    pos = [0, 0]
    while i < len(data):
        op = data[i]
        if not op & 0x80:
            raise ValueError('operand byte %02x without a command at %d' % (op, i))
        if (op, None) in table:
            key, j = (op, None), i + 1
        else:
            if i + 1 >= len(data):
                raise ValueError('command %02x cut short at %d' % (op, i))
            key, j = (op, data[i + 1]), i + 2
            if key == (0xCA, 0x22):
                in_table = False
            layout = (table_c1 if in_table else body_c1).get(key) if op == 0xC1 else None
            if layout is None and key not in table:
                raise ValueError('unknown command %02x %02x at %d' % (op, data[i + 1], i))
        layout = ((table_c1 if in_table else body_c1).get(key) if op == 0xC1 else None) \
            or table[key]
        if key == (0xE7, 0x54):
            layout = [BYTE] * (7 if j < len(data) and data[j] == 0 else 6)
        vals = []
        for kind in layout:
            if kind == ABS:
                vals.append(read_abs(data, j))
                j += 5
            elif kind in (REL, POW):
                vals.append(read14(data, j, kind == REL))
                j += 2
            else:
                if j >= len(data) or data[j] & 0x80:
                    raise ValueError('bad operand at %d' % j)
                vals.append(data[j])
                j += 1
        out['commands'] += 1
        if key == (0xE7, 0x03):
            out['bounds'] = [vals[0], vals[1], None, None]
        elif key == (0xE7, 0x07) and out['bounds']:
            out['bounds'][2:] = vals
        elif key == (0xC9, 0x04):
            layers.setdefault(str(vals[0]), {})['speed'] = vals[1]
        elif op in (0xC6, 0xC1) and in_table and len(vals) == 2:
            layers.setdefault(str(vals[0]), {})['%02X%02X' % key] = vals[1]
        elif op == 0xC6 and not in_table and key[1] in (0x01, 0x02, 0x21, 0x22):
            out['body_powers'].append(['%02X%02X' % key, vals[0]])
        elif op in (0xC7, 0xC2, 0xC3) or (op == 0xC0 and model != 11):
            out['scan_powers'].append(['%02X' % op, vals[0]])
        elif op == 0xC0:
            out['scan_powers'].append(['%02X%02X' % key, vals[0]])
        elif op in (0x88, 0xA8):
            pos = [vals[0], vals[1]]
            out['moves'].append([op == 0xA8] + pos)
        elif op in (0x89, 0xA9):
            pos = [pos[0] + vals[0], pos[1] + vals[1]]
            out['moves'].append([op == 0xA9] + pos)
        elif op in (0x8A, 0xAA):
            pos = [pos[0] + vals[0], pos[1]]
            out['moves'].append([op == 0xAA] + pos)
        elif op in (0x8B, 0xAB):
            pos = [pos[0], pos[1] + vals[0]]
            out['moves'].append([op == 0xAB] + pos)
        elif key == (0xDA, 0x01):
            out['cut_length_mm'] = vals[2]
        elif key == (0xE5, 0x05):
            total = (sum(data[:i]) + 0xD7) & 0xFFFFFFFF
            out['checksum_ok'] = (vals[0] & 0xFFFFFFFF) == total
        elif op == 0xD7:
            out['end'] = True
        i = j
    return out


def main(argv):
    model, path = None, None
    args = iter(argv[1:])
    for a in args:
        if a == '--model':
            model = int(next(args))
        else:
            path = a
    with open(path, 'rb') as f:
        data = f.read()
    try:
        result = decode(data, model)
    except ValueError as e:
        print(json.dumps({'error': str(e)}))
        return 1
    print(json.dumps(result))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
