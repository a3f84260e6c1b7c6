#!/usr/bin/env python3
"""Reads a Trocen UD5 job file (plain form) and prints what it holds as JSON.

Written from the file format's command tables alone: every command is an opcode byte with bit 7
set, mostly a sub-code, then operands of a fixed layout; absolute numbers are five 7-bit groups
(the top group holds bits 31-28); relative numbers are 14-bit two's complement; powers and other
2-byte values are two 7-bit groups. Every byte must belong to a known command, or the run fails
with the offset of the first byte it could not place.

Output: "counter" (E8 05 in the head), "cuts" (relative cuts counted two, absolute one: what the
counter should hold), "sum" (D8 10) and "sumOk" (the unsigned byte sum from offset 4 up to the
D8 10 record); "feeder" (E8 06/E8 10), "origin" (E8 09), "extents" (E8 03, 07, 11, 12, 04, 18,
15 by sub-code), "anchor" (E8 17); "layers": each body layer record's number, scan mode, blower,
speed (mm/s), PPI, laser 1 and 2 powers (percent), delays; "paths": polylines in mm from each
move; "scanPowers": every C7 value; "changes": every C6 value; "marks": how many D6 records;
"colours": the preview colour table as [r5, g6, b5]; "large"/"small": the preview index rows;
"table": the layer-table records (number, scan, colour, speed x 10, powers x 10, grayscale).

Usage: ud5_decode.py FILE
"""
import json
import struct
import sys

ABS, REL, SHORT, BYTE = 'abs', 'rel', 'short', 'byte'

LARGE = 208
SMALL = 136


def commands():
    t = {}
    t[(0xD8, 0x12)] = []
    t[(0xD8, 0x00)] = []
    t[(0xD4, 0x01)] = []
    t[(0xE8, 0x05)] = [ABS]
    t[(0xE8, 0x06)] = [ABS, ABS]
    t[(0xE8, 0x10)] = [ABS]
    t[(0xE8, 0x16)] = [ABS]
    for s in (0x09, 0x03, 0x07, 0x11, 0x12, 0x18, 0x15):
        t[(0xE8, s)] = [ABS, ABS]
    t[(0xE8, 0x04)] = [BYTE] * 4 + [ABS, ABS]
    t[(0xE8, 0x13)] = [BYTE] * 10
    t[(0xE8, 0x14)] = [BYTE]
    t[(0xE8, 0x19)] = [BYTE]
    t[(0xE8, 0x17)] = [BYTE] * 6
    t[(0xE8, 0x00)] = []
    t[(0xCB, 0x01)] = [BYTE]
    t[(0xCB, 0x02)] = [SHORT]
    t[(0xC8, 0x02)] = [ABS]
    t[(0xC8, 0x03)] = [ABS]
    for op in (0xC9, 0xCD):
        t[(op, 0x00)] = [SHORT]
        t[(op, 0x01)] = [SHORT]
        t[(op, 0x02)] = [SHORT]
    t[(0xCC, 0x12)] = [ABS]
    t[(0xCC, 0x13)] = [ABS]
    t[(0x80, None)] = [ABS, ABS]
    t[(0xA0, None)] = [ABS, ABS]
    t[(0xA1, None)] = [REL, REL]
    t[(0xA2, None)] = [REL]
    t[(0xA3, None)] = [REL]
    t[(0xC6, None)] = [SHORT]
    t[(0xC7, None)] = [SHORT]
    t[(0xD6, None)] = []
    t[(0xD8, 0x10)] = [ABS]
    t[(0xDE, None)] = []
    for s in (0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x13, 0x14, 0x15, 0x16, 0x17):
        t[(0xDD, s)] = [SHORT]
    t[(0xDD, 0x07)] = [BYTE]
    t[(0xDD, 0x18)] = [BYTE]
    t[(0xDD, 0x01)] = [BYTE] * 3
    t[(0xDD, 0x7F)] = []
    t[(0xD0, None)] = []
    return t


def read_abs(b):
    v = 0
    for x in b:
        v = (v << 7) | x
    v &= 0xFFFFFFFF
    return struct.unpack('>i', struct.pack('>I', v))[0]


def read_rel(b):
    v = (b[0] << 7) | b[1]
    return v - 0x4000 if v & 0x2000 else v


def decode(data):
    out = {'extents': {}, 'marks': 0}
    table = commands()
    sizes = {ABS: 5, REL: 2, SHORT: 2, BYTE: 1}
    layers, paths, scan, changes, records = [], [], [], [], []
    pos = None
    current = None
    layer = None
    record = None
    cuts = 0
    sum_at = None
    i = 0
    while i < len(data):
        op = data[i]
        if op < 0x80:
            raise ValueError('operand byte where a command belongs at %d' % i)
        if op == 0xD9 and i + 1 < len(data) and data[i + 1] == 0xD1:
            # The colour table, three bytes a colour up to D2; then the two index pictures.
            i += 2
            colours = []
            while i < len(data) and data[i] != 0xD2:
                c = data[i:i + 3]
                if len(c) < 3 or any(x >= 0x80 for x in c):
                    raise ValueError('bad colour at %d' % i)
                colours.append(list(c))
                i += 3
            out['colours'] = colours
            for name, size, opcode in (('large', LARGE, 0xD2), ('small', SMALL, 0xD3)):
                if i >= len(data) or data[i] != opcode:
                    raise ValueError('no %s picture at %d' % (name, i))
                i += 1
                pix = data[i:i + size * size]
                if len(pix) < size * size or any(x >= len(colours) for x in pix):
                    raise ValueError('bad %s picture at %d' % (name, i))
                out[name] = [list(pix[r * size:(r + 1) * size]) for r in range(size)]
                i += size * size
            continue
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
        if key == (0xE8, 0x05):
            out['counter'] = vals[0]
        elif key == (0xE8, 0x06):
            out['feeder'] = vals[:2]
        elif key == (0xE8, 0x10):
            out['feedDelay'] = vals[0]
        elif key == (0xE8, 0x09):
            out['origin'] = vals
        elif key[0] == 0xE8 and key[1] in (0x03, 0x07, 0x11, 0x12, 0x18, 0x15):
            out['extents']['%02x' % key[1]] = vals
        elif key == (0xE8, 0x04):
            out['extents']['04'] = vals[4:6]
        elif key == (0xE8, 0x17):
            out['anchor'] = vals[0]
        elif key == (0xCB, 0x01):
            if vals[0] >= 0x10:  # the fixed 10 and the blower's 12/13 after the layer number
                if vals[0] != 0x10:
                    layer['blower'] = vals[0] == 0x13
            else:
                layer = {'mode': vals[0]}
                layers.append(layer)
        elif key == (0xCB, 0x02):
            layer['number'] = vals[0]
        elif key == (0xC8, 0x02):
            layer['speed'] = vals[0] / 1000.0
        elif key == (0xC8, 0x03):
            layer['ppi'] = vals[0]
        elif key[0] in (0xC9, 0xCD):
            name = ('laser1' if key[0] == 0xC9 else 'laser2')
            p = layer.setdefault(name, [0.0, 0.0])
            if key[1] in (0x01, 0x02):
                p[key[1] - 1] = vals[0] / 163.83
        elif key == (0xCC, 0x12):
            layer['startDelay'] = vals[0]
        elif key == (0xCC, 0x13):
            layer['endDelay'] = vals[0]
        elif key == (0xD6, None):
            out['marks'] += 1
        elif key == (0xC6, None):
            changes.append(vals[0])
        elif key == (0xC7, None):
            scan.append(vals[0])
        elif key == (0x80, None):
            pos = (vals[0], vals[1])
            current = None
        elif key[0] in (0xA0, 0xA1, 0xA2, 0xA3):
            if pos is None:
                raise ValueError('a cut before any move at %d' % at)
            if key[0] == 0xA0:
                nxt = (vals[0], vals[1])
                cuts += 1
            else:
                cuts += 2
                if key[0] == 0xA1:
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
        elif key == (0xD8, 0x10):
            sum_at = at
            out['sum'] = vals[0] & 0xFFFFFFFF
        elif key == (0xDD, 0x00):
            record = {'number': vals[0]}
            records.append(record)
        elif key[0] == 0xDD and record is not None:
            names = {0x07: 'scan', 0x01: 'colour', 0x02: 'speed', 0x03: 'max', 0x04: 'min',
                     0x05: 'max2', 0x06: 'min2', 0x18: 'grayscale', 0x17: 'grayscale2'}
            if key[1] in names:
                record[names[key[1]]] = vals if key[1] == 0x01 else vals[0]
    if sum_at is None:
        raise ValueError('no checksum record')
    out['sumOk'] = (sum(data[4:sum_at]) & 0xFFFFFFFF) == out['sum']
    out['cuts'] = cuts
    out['layers'] = layers
    out['paths'] = paths
    out['scanPowers'] = scan
    out['changes'] = changes
    out['table'] = records
    out['endsInD0'] = len(data) > 0 and data[-1] == 0xD0
    return out


def main():
    data = open(sys.argv[-1], 'rb').read()
    try:
        print(json.dumps(decode(data)))
    except (ValueError, IndexError, KeyError, TypeError) as e:
        print(json.dumps({'error': str(e)}))


if __name__ == '__main__':
    main()
