"""Registers a DSP controller holds after a settings write, worked out on its own from the
controllers' conversion rules: reads {"family", "registers": {address: raw}, "values":
{id: value}} as JSON on stdin and prints the register map after the write as JSON."""
import json
import math
import sys


def spans(family):
    if family == "Ruida":
        k = [(0x005,), (0x00C,), (0x00E,), range(0x023, 0x02C), range(0x033, 0x03C),
             range(0x043, 0x04B), range(0x053, 0x05B), range(0x201, 0x204), (0x209, 0x20A),
             (0x20E,), (0x215, 0x216), (0x21F,), (0x221,), (0x224, 0x225), (0x22D,),
             range(0x231, 0x236), (0x238,), range(0x240, 0x244), (0x351, 0x352)]
        table = {a: 1000 for group in k for a in group}
        table.update({a: 10 for a in (0x00B, 0x01B, 0x01D)})
        table.update({a: "int" for a in (0x011, 0x012, 0x013, 0x017, 0x018, 0x019, 0x01A,
                                          0x01C, 0x21A, 0x21B, 0x21C, 0x237)})
        table.update({a: 1000000 for a in (0x021, 0x031, 0x041, 0x051)})
        held = [0x020, 0x030, 0x040, 0x050, 0x226, 0x004, 0x010, 0x30F]
    elif family == "TopWisdom":
        table = {a: 1000 for a in (0x00A, 0x00C, 0x017, 0x209, 0x20A, 0x211, 0x217, 0x218, 0x424)}
        for b in (0x020, 0x030, 0x040, 0x050, 0x060):
            table.update({b + s: 1000 for s in (3, 4, 5, 6, 8)})
            table[b + 1] = 100000000
        table[0x00B] = "wide"
        table.update({a: 1 for a in (0x011, 0x012, 0x013, 0x206, 0x207)})
        table[0x212] = 100
        held = [0x020, 0x030, 0x040, 0x010, 0x050, 0x060, 0x004, 0x001, 0x016]
    else:
        k = [(0x005, 0x00C, 0x070, 0x071, 0x101, 0x103, 0x104, 0x201, 0x202, 0x209, 0x20A,
              0x211, 0x214, 0x225, 0x57A, 0x57B)]
        for b in (0x020, 0x030, 0x040, 0x050):
            k.append(range(b + 3, b + 7))
        table = {a: 1000 for group in k for a in group}
        table.update({a: 1000000 for a in (0x021, 0x031, 0x041, 0x051)})
        table[0x212] = 10
        held = [0x020, 0x030, 0x040, 0x050]
    return table, held


def s32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def selector(family, reg, sel, value, word):
    on = bool(value)
    if family == "Ruida":
        if reg in (0x020, 0x030, 0x040, 0x050):
            bit = 0x100 << ((sel & 0xF) - 1)
            return word | bit if on else word & ~bit
        fields = {(0x010, 0x3): 0, (0x010, 0xC): 2, (0x010, 0x400): 10, (0x30F, 0x600): 9}
        if (reg, sel) in fields:
            return (word & ~sel) | ((int(value) << fields[(reg, sel)]) & sel)
        return word | sel if on else word & ~sel
    if family == "TopWisdom":
        if reg in (0x001, 0x010, 0x016):
            return (word & ~sel) | int(value)
        if (reg, sel) == (0x004, 0x4):
            on = not on  # the water switch is on while its bit is clear
        return word | sel if on else word & ~sel
    return word | sel if on else word & ~sel


def main():
    job = json.load(sys.stdin)
    family = job["family"]
    registers = {int(a): v for a, v in job["registers"].items()}
    values = {int(i): v for i, v in job["values"].items()}
    table, held = spans(family)
    words = {}
    for ident in sorted(values):
        value = values[ident]
        if ident > 0xFFFF:
            continue
        if ident in held:
            words[ident] = int(value)
        elif family == "Ruida" and ident == 0x200:
            registers[ident] = s32(int(value) << 14)
        elif ident in table:
            scale = table[ident]
            if scale == "int":
                registers[ident] = int(value)
            elif scale == "wide":
                registers[ident] = s32(math.trunc(value * 100000000))
            else:
                registers[ident] = math.trunc(value * scale)
    for ident in sorted(values):
        reg, sel = ident >> 16, ident & 0xFFFF
        if ident > 0xFFFF and reg in held:
            words[reg] = selector(family, reg, sel, values[ident], words.get(reg, 0))
    for reg in held:
        if reg in words:
            registers[reg] = s32(words[reg])
    if family == "Ruida":
        registers[0x207] = 0
        registers[0x20B] = 0
    json.dump({str(a): v for a, v in registers.items()}, sys.stdout)


main()
