/*
 * Translates between the settings registers of three DSP controller families and the rows and
 * values of a settings editor. One id ties a row to its value: a plain register address up to
 * 0xFFFF, or an address in the upper 16 bits with a bit or field selector below. Rows and register
 * addresses are listed per family, answers are cut into raw words, and those become values; edited
 * values go back the same way. Reading and writing share the span and word-register tables. The
 * raw word of a bit register must travel with its bits, since writing merges them into it.
 */
#include "laser/dsp/DspControllerSettings.h"

#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_DSP.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Row = MachineSettingRow;
using Options = QList<MachineSettingsOption>;

// Packs a register and a selector into one id: compose(0x0226, 0x0004) gives 0x02260004. The
// writer splits it again with a shift and a 16-bit mask, so the selector must fit 16 bits and the
// address must not be 0, or the id would look like a plain register.
constexpr int32_t compose(int address, int selector)
{
    return int32_t(address) << 16 | selector;
}

// Appends rows straight to the caller's list, so the calls' order is the order of the rows, and
// the list must outlive this helper.
struct RowList
{
    QList<Row> &rows;
    void group(int key, const char *title) { add(key, title, Row::Heading, 0, 0, 0); }
    void onOff(int key, const char *title) { add(key, title, Row::OnOff, 0, 0, 0); }
    void whole(int key, const char *title, double lo, double hi)
    {
        add(key, title, Row::Whole, lo, hi, 0);
    }
    void real(int key, const char *title, double lo, double hi, int decimals = 3)
    {
        add(key, title, Row::Real, lo, hi, decimals);
    }
    void choice(int key, const char *title, const Options &options)
    {
        add(key, title, Row::Choice, 0, 0, 0);
        // The options go to the row just appended, so add has to run first.
        rows.last().options = options;
    }
    void add(int key, const char *title, int type, double lo, double hi, int decimals)
    {
        Row row;
        row.id = key;
        // Copies the text, which lets callers pass titles held in temporary byte arrays.
        row.name = QString::fromLatin1(title);
        row.type = type;
        row.minimum = lo;
        row.maximum = hi;
        row.decimals = decimals;
        rows.append(row);
    }
};

// Ids of the heading rows. Several headings share one, so an id identifies a row only when it
// carries a setting. The writer ignores them: negative ids are skipped, and 0 has no conversion.
constexpr int kTopGroup = 0;
constexpr int kSection = -2;
constexpr int kSubSection = -1;
// Upper limit for settings without a tighter one. At a scale of 1000 it becomes 1,000,000,000,
// which still fits a signed 32-bit register.
constexpr double kWide = 1000000.0;

const Options kLowHigh{{0, "Low"}, {1, "High"}};
const Options kTubeTypes{
    {0, "Glass Tube"}, {1, "RF (no pre-ignition)"}, {2, "RF (with pre-ignition)"}};
const Options kEdges{{0, "Falling Edge"}, {1, "Rising Edge"}};
const Options kSigns{{0, "Negative"}, {1, "Positive"}};

// The selectors 1 to 8 are bit numbers here, not masks as in the other two families: selector n
// stands for bit n + 7 of the axis word at base, so 8 is bit 15 and 1 is bit 8. The plain settings
// follow the word at fixed distances; for X, with base 0x20, the step length is 0x21 and the home
// offset 0x2A.
void ruidaAxis(RowList &t, char axis, int base, int model)
{
    const QByteArray title = QByteArray(1, axis) + " Axis Settings";
    t.group(kSubSection, title.constData());
    t.onOff(compose(base, 8), "Enable Homing");
    t.onOff(compose(base, 7), "Limit Trigger");
    t.onOff(compose(base, 5), "Invert Keypad Direction");
    t.onOff(compose(base, 4), "PWM Rising Edge Valid");
    t.onOff(compose(base, 3), "Limiter Polarity");
    t.onOff(compose(base, 2), "Direction Polarity");
    t.real(base + 1, "Step length (um)", 0, 10000, 6);
    t.real(base + 3, "Max speed (mm/sec)", 0, kWide);
    t.real(base + 4, "Jumpoff speed (mm/s)", 0, kWide);
    t.real(base + 5, "Max acceleration (mm/s^2)", 0, kWide);
    t.real(base + 6, "Max travel (mm)", 0, kWide, 6);
    t.real(base + 7, "Keypad jumpoff speed (mm/sec)", 0, kWide);
    t.real(base + 8, "Keypad acceleration (mm/s^2)", 0, kWide);
    t.real(base + 9, "E-Stop acceleration (mm/s^2)", 0, kWide);
    t.real(base + 10, "Home offset (mm)", 0, kWide);
    if (!ruidaHasNewerSettings(model))
        return;
    // These speeds lie outside the axis block, so they are named by full address, and only Z and U
    // have them.
    if (axis == 'Z') {
        t.real(0x0240, "Z Home Speed (mm/sec)", 0, kWide);
        t.real(0x0241, "Z Work Speed (mm/sec)", 0, kWide);
    } else if (axis == 'U') {
        t.real(0x0242, "U Home Speed (mm/sec)", 0, kWide);
        t.real(0x0243, "U Work Speed (mm/sec)", 0, kWide);
    }
}

void ruidaRows(RowList &t, int model)
{
    const bool newer = ruidaHasNewerSettings(model);
    t.group(kTopGroup, "Cut Parameters");
    t.real(0x0005, "Idle speed (mm/s)", 0, 1000);
    t.real(0x020A, "Idle acceleration (mm/s^2)", 0, 100000);
    t.real(0x0203, "Idle delay (ms)", 0, 10000);
    t.real(0x0201, "Start speed (mm/s)", 0, 1000);
    t.real(0x0209, "Min acceleration (mm/s^2)", 0, 100000);
    t.real(0x0202, "Max acceleration (mm/s^2)", 0, 100000);
    t.whole(0x021A, "Accel factor % (0 to 200)", 0, 200);
    t.whole(0x021C, "G0 accel factor % (0 to 200)", 0, 200);
    t.whole(0x021B, "Speed factor % (0 to 200)", 0, 200);
    t.group(kTopGroup, "Engraving Parameters");
    t.real(0x0224, "X start speed (mm/sec)", 0, 2000);
    t.real(0x0234, "Y start speed (mm/sec)", 0, 2000);
    t.real(0x0225, "X acceleration (mm/s^2)", 0, 100000);
    t.real(0x0235, "Y acceleration (mm/s^2)", 0, 100000);
    t.real(0x000E, "Line shift speed (mm/sec)", 0, 10000);
    t.real(0x000B, "Facula Size (50 - 99%)", 50, 99);
    t.whole(0x0237, "Engraving factor % (0 to 100)", 0, 100);
    t.group(kTopGroup, "Rotary Parameters");
    t.onOff(compose(0x0226, 0x0001), "Enable Rotary");
    t.real(0x021F, "Pulses per rotation", 0, 100000000);
    t.real(0x0221, "Diameter", 0, kWide);
    t.group(kTopGroup, "Miscellaneous");
    t.real(0x020E, "Focus Distance", 0, kWide);
    t.real(0x002B, "X Axis Backlash (mm)", -1000, 1000);
    t.real(0x003B, "Y Axis Backlash (mm)", -1000, 1000);
    t.onOff(compose(0x0226, 0x0004), "Enable wireless panel speed shift");
    t.real(0x0231, "Wireless panel speed fast (mm/sec)", 0, kWide);
    t.real(0x0232, "Wireless panel speed slow (mm/sec)", 0, kWide);
    // The same test adds these registers to the list in dspSettingsAddresses; a row added here
    // needs its address there too, or it will have no value.
    if (newer) {
        t.real(0x0215, "X Axis docking position (mm)", 0, 20000);
        t.real(0x0216, "Y Axis docking position (mm)", 0, 20000);
        t.real(0x022D, "Z Axis docking position (mm)", 0, 20000);
        t.real(0x0233, "Reset delay (ms)", 0, 1000);
        t.real(0x0238, "Status on delay (ms)", 0, 1000);
        t.real(0x0351, "Status off delay (ms)", 0, 1000);
        t.real(0x0352, "Finish delay (ms)", 0, 1000);
        t.onOff(compose(0x030F, 0x0001), "Focus Enabled");
        t.onOff(compose(0x030F, 0x0008), "Z Axis return to docking");
        // The option numbers are the field's value shifted down to bit 0, while the selector is
        // the mask in place: option 1 is stored as 0x200.
        t.choice(compose(0x030F, 0x0600), "Air Assist Mode",
                 {{0, "On/off with laser"}, {1, "On/off by layer"}});
    }
    t.choice(compose(0x0010, 0x0400), "Engraving Mode", {{0, "Common Mode"}, {1, "Special Mode"}});
    Options returns{{0, "Absolute Origin"}, {1, "No Return"}, {2, "Origin"}};
    // The fourth choice is offered only where docking positions exist among the rows.
    if (newer)
        returns.append({3, "Docking point"});
    t.choice(0x0200, "Return Position", returns);
    t.group(kSection, "Vendor Settings");
    t.real(0x000C, "Homing Speed (mm/sec)", 0, kWide);
    t.choice(compose(0x0004, 0x0200), "Laser 1 Output Signal", kLowHigh);
    t.choice(compose(0x0004, 0x0400), "Laser 2 Output Signal", kLowHigh);
    t.onOff(compose(0x0004, 0x0020), "Water Protect Enable, Laser 1");
    t.onOff(compose(0x0004, 0x0040), "Water Protect Enable, Laser 2");
    t.onOff(compose(0x0004, 0x0002), "Enable air-assist output");
    t.onOff(compose(0x0004, 0x0001), "Enable door open protect");
    ruidaAxis(t, 'X', 0x0020, model);
    ruidaAxis(t, 'Y', 0x0030, model);
    ruidaAxis(t, 'Z', 0x0040, model);
    ruidaAxis(t, 'U', 0x0050, model);
    t.group(kSubSection, "Laser Settings");
    t.choice(compose(0x0010, 0x0003), "Tube Type", kTubeTypes);
    // wordFromRegister makes the same model test, so the second tube's value exists just when this
    // row does.
    if (model == 18)
        t.choice(compose(0x0010, 0x000C), "Tube 2 Type", kTubeTypes);
    t.onOff(compose(0x0010, 0x8000), "Multi-Tube Enable");
    t.onOff(compose(0x0010, 0x2000), "Laser 1 Enabled");
    t.onOff(compose(0x0010, 0x4000), "Laser 2 Enabled");
    t.whole(0x0012, "Laser 1 minimum power (%)", 0, 100);
    t.whole(0x0013, "Laser 1 maximum power (%)", 0, 100);
    t.whole(0x0011, "Laser 1 frequency (hz)", 0, 100000);
    t.whole(0x001A, "Laser 1 pre-ignition frequency (hz)", 0, 100000);
    t.whole(0x001B, "Laser 1 pre-ignition percent (%)", 0, 100);
    t.whole(0x0018, "Laser 2 minimum power (%)", 0, 100);
    t.whole(0x0019, "Laser 2 maximum power (%)", 0, 100);
    t.whole(0x0017, "Laser 2 frequency (hz)", 0, 100000);
    t.whole(0x001C, "Laser 2 pre-ignition frequency (hz)", 0, 100000);
    t.whole(0x001D, "Laser 2 pre-ignition percent (%)", 0, 100);
}

void topWisdomAxis(RowList &t, char axis, int base)
{
    // Returns a temporary byte array. Its constData() pointer is valid until the end of the full
    // call expression, which is long enough because the row copies the title.
    auto title = [axis](const char *rest) { return QByteArray(1, axis) + rest; };
    t.group(kSubSection, title(" Axis Settings").constData());
    // From here on the selectors are masks of the axis word, each naming one bit. Reading gives a
    // bool, which matches the options 0 and 1.
    t.choice(compose(base, 0x4000), title(" Pulse Edge").constData(), kEdges);
    t.onOff(compose(base, 0x2000), title(" Limit Enabled").constData());
    t.choice(compose(base, 0x1000), title(" Keypad Direction").constData(), kSigns);
    t.choice(compose(base, 0x0400), title(" Homing Direction").constData(), kSigns);
    t.choice(compose(base, 0x0200), title(" Limit Switch Polarity").constData(), kSigns);
    t.real(base + 1, title(" Step length (um)").constData(), 0, 1000, 6);
    t.real(base + 3, title(" Max Speed (mm/sec)").constData(), 0, 10000);
    t.real(base + 4, title(" Corner Speed (mm/sec)").constData(), 0, 1000);
    t.real(base + 5, title(" Max Accel (mm/sec^2)").constData(), 0, 100000);
    t.real(base + 6, title(" Range (mm)").constData(), 0, 10000);
    t.real(base + 8, title(" Max Jerk (mm/sec^3)").constData(), 0, 100000);
}

void topWisdomRows(RowList &t)
{
    t.group(kTopGroup, "User Settings");
    t.real(0x0218, "Key speed (mm/s)", 0, 1000);
    t.real(0x0209, "Idle speed (mm/s)", 0, 1000);
    t.real(0x020A, "Idle acceleration (mm/s^2)", 0, 100000);
    t.real(0x0217, "Idle jerk (mm/s^3)", 0, 10000000);
    t.real(0x0211, "Min acceleration (mm/s^2)", 0, 100000);
    // Two decimals suit the register's scale of 100: 1.25 is written as 125.
    t.real(0x0212, "Speed rate (0.1 to 5.0)", 0.1, 5.0, 2);
    t.whole(0x0206, "Back speed (mm/s)", 1, 100);
    t.real(0x0213, "Framing speed (mm/s)", 0, 1000);
    t.real(0x0017, "Focus height (mm)", 0, 100);
    t.group(kTopGroup, "Rotary Settings");
    t.real(0x000C, "Rotary diameter (mm)", 0, 10000);
    t.real(0x000A, "Reference diameter (mm)", 0, 100000);
    t.real(0x000B, "Reference resolution", 0, kWide, 8);
    // The option numbers are the masked bits left in place, not shifted down: 48 is 0x30 within
    // the mask 0x70. The tube type below works in the same way, and applySelector relies on it.
    t.choice(compose(0x0001, 0x0070), "Machine Mode (rotary, etc)",
             {{0, "Normal"}, {32, "Rotary mode"}, {48, "Metal cutting"}, {64, "Rotating knife"}});
    t.group(kSection, "Manufacturer Settings");
    topWisdomAxis(t, 'X', 0x0020);
    topWisdomAxis(t, 'Y', 0x0030);
    topWisdomAxis(t, 'Z', 0x0040);
    topWisdomAxis(t, 'U', 0x0050);
    topWisdomAxis(t, 'V', 0x0060);
    t.group(kSubSection, "Laser Settings");
    t.choice(compose(0x0010, 0x0018), "Tube Type",
             {{0, "Glass Tube"}, {8, "Coherent"}, {16, "RF"}});
    t.whole(0x0011, "Laser pwm rate (hz)", 0, 100);
    t.whole(0x0012, "Laser minimum power (%)", 0, 100);
    t.whole(0x0013, "Laser maximum power (%)", 0, 100);
    t.choice(compose(0x0016, 0x0001), "PWM polarity", kSigns);
    t.onOff(compose(0x0004, 0x0001), "Door Protect Enable");
    t.onOff(compose(0x0004, 0x0004), "Water Protect Enable");
    // "Pulse time (ms)" is left out: its key would be that of the idle acceleration.
}

void trocenAxis(RowList &t, char axis, int base)
{
    QList<QByteArray> names;
    // The list keeps the built title alive after the lambda returns, since only a pointer to its
    // bytes is handed out. Each pointer is used up by its own row call, which copies the text.
    auto title = [&names, axis](const char *rest) {
        names.append(QByteArray(1, axis) + rest);
        return names.last().constData();
    };
    t.group(kSubSection, title(" Axis Settings"));
    t.choice(compose(base, 0x2000), title(" Pulse Edge"), kEdges);
    t.choice(compose(base, 0x1000), title(" Keypad Direction"), kSigns);
    t.choice(compose(base, 0x0400), title(" Limit Switch Polarity"), kSigns);
    t.choice(compose(base, 0x0200), title(" Homing Direction"), kSigns);
    if (axis == 'X') {
        t.onOff(compose(base, 0x0006), "Limit Trigger");
        t.onOff(compose(base, 0x0005), "Invert Keypad Direction");
    }
    t.real(base + 1, title(" Step length (um)"), 0, 1000, 6);
    t.real(base + 3, title(" Max Speed (mm/sec)"), 0, 10000);
    t.real(base + 4, title(" Start Speed (mm/sec)"), 0, 1000);
    t.real(base + 5, title(" Max Accel (mm/sec^2)"), 0, 100000);
    t.real(base + 6, title(" Range (mm)"), 0, 10000);
}

void trocenRows(RowList &t)
{
    t.group(kTopGroup, "User Settings");
    t.real(0x0005, "Idle speed (mm/s)", 0, 1000);
    t.real(0x0201, "Start speed (mm/s)", 0, 1000);
    t.real(0x0209, "Min acceleration (mm/s^2)", 0, 10000);
    t.real(0x020A, "Idle acceleration (mm/s^2)", 0, 100000);
    t.real(0x0202, "Cutting acceleration (mm/s^2)", 0, 100000);
    t.real(0x0225, "Engraving acceleration (mm/s^2)", 0, 100000);
    t.real(0x0214, "Idle jerk limit (mm/s^3)", 0, 10000000);
    t.real(0x0211, "Cutting jerk limit (mm/s^3)", 0, 10000000);
    // One decimal suits the register's scale of 10: 1.5 is written as 15.
    t.real(0x0212, "Speed factor", 0.1, 5.0, 1);
    t.real(0x000C, "X/Y homing speed (mm/s)", 0.1, 1000);
    t.real(0x0070, "Z homing speed (mm/s)", 0.1, 1000);
    t.real(0x0071, "U homing speed (mm/s)", 0.1, 1000);
    t.real(0x0103, "Z axis speed (mm/s)", 0.1, 1000);
    t.real(0x0104, "U axis speed (mm/s)", 0.1, 1000);
    t.real(0x0101, "Keypad move speed (mm/s)", 0.1, 1000);
    t.real(0x057A, "Frame move speed (mm/s)", 0.1, 1000);
    t.real(0x057B, "Frame cut speed (mm/s)", 0.1, 1000);
    t.group(kSection, "Manufacturer Settings");
    trocenAxis(t, 'X', 0x0020);
    trocenAxis(t, 'Y', 0x0030);
    trocenAxis(t, 'Z', 0x0040);
    trocenAxis(t, 'U', 0x0050);
}

// ---- Conversions ---------------------------------------------------------------------

// How a plain register's raw word becomes a value: divided by `scale` into a double, or kept
// as an integer (scale 0), or as a double of the raw value (scale 1).
struct Span
{
    // Both ends belong to the span, so a single register has first equal to last.
    int first;
    int last;
    double scale;
};
// A marker, not a divisor: reader and writer both test for it before they use the scale.
constexpr double kAsInteger = 0.0;

// One table serves both directions, so a changed scale stays consistent between reading and
// writing. For Ruida, raw 6250000 in 0x021 reads as 6.25 and raw 800 in 0x00B as 80. A plain
// register listed in no span is dropped on reading and on writing, unless it has a rule of its own
// like the Ruida return position.
const QList<Span> &spans(DspSettingsFamily family)
{
    static const QList<Span> ruida{
        {0x005, 0x005, 1e3}, {0x00C, 0x00C, 1e3}, {0x00E, 0x00E, 1e3}, {0x023, 0x02B, 1e3},
        {0x033, 0x03B, 1e3}, {0x043, 0x04A, 1e3}, {0x053, 0x05A, 1e3}, {0x201, 0x203, 1e3},
        {0x209, 0x20A, 1e3}, {0x20E, 0x20E, 1e3}, {0x215, 0x216, 1e3}, {0x21F, 0x21F, 1e3},
        {0x221, 0x221, 1e3}, {0x224, 0x225, 1e3}, {0x22D, 0x22D, 1e3}, {0x231, 0x235, 1e3},
        {0x238, 0x238, 1e3}, {0x240, 0x243, 1e3}, {0x351, 0x352, 1e3},
        {0x00B, 0x00B, 10}, {0x01B, 0x01B, 10}, {0x01D, 0x01D, 10},
        {0x011, 0x013, kAsInteger}, {0x017, 0x01A, kAsInteger}, {0x01C, 0x01C, kAsInteger},
        {0x21A, 0x21C, kAsInteger}, {0x237, 0x237, kAsInteger},
        {0x021, 0x021, 1e6}, {0x031, 0x031, 1e6}, {0x041, 0x041, 1e6}, {0x051, 0x051, 1e6}};
    static const QList<Span> topWisdom{
        {0x00A, 0x00A, 1e3}, {0x00C, 0x00C, 1e3}, {0x017, 0x017, 1e3},
        {0x023, 0x026, 1e3}, {0x028, 0x028, 1e3}, {0x033, 0x036, 1e3}, {0x038, 0x038, 1e3},
        {0x043, 0x046, 1e3}, {0x048, 0x048, 1e3}, {0x053, 0x056, 1e3}, {0x058, 0x058, 1e3},
        {0x063, 0x066, 1e3}, {0x068, 0x068, 1e3}, {0x209, 0x20A, 1e3}, {0x211, 0x211, 1e3},
        {0x217, 0x218, 1e3}, {0x424, 0x424, 1e3},
        {0x00B, 0x00B, 1e8}, {0x021, 0x021, 1e8}, {0x031, 0x031, 1e8}, {0x041, 0x041, 1e8},
        {0x051, 0x051, 1e8}, {0x061, 0x061, 1e8},
        {0x011, 0x013, 1}, {0x206, 0x207, 1}, {0x212, 0x212, 100}};
    static const QList<Span> trocen{
        {0x005, 0x005, 1e3}, {0x00C, 0x00C, 1e3}, {0x023, 0x026, 1e3}, {0x033, 0x036, 1e3},
        {0x043, 0x046, 1e3}, {0x053, 0x056, 1e3}, {0x070, 0x071, 1e3}, {0x101, 0x101, 1e3},
        {0x103, 0x104, 1e3}, {0x201, 0x202, 1e3}, {0x209, 0x20A, 1e3}, {0x211, 0x211, 1e3},
        {0x214, 0x214, 1e3}, {0x225, 0x225, 1e3}, {0x57A, 0x57B, 1e3},
        {0x021, 0x021, 1e6}, {0x031, 0x031, 1e6}, {0x041, 0x041, 1e6}, {0x051, 0x051, 1e6},
        {0x212, 0x212, 10}};
    switch (family) {
    case DspSettingsFamily::Ruida: return ruida;
    case DspSettingsFamily::TopWisdom: return topWisdom;
    case DspSettingsFamily::Trocen: break;
    }
    return trocen;
}

// Gives the first span that holds the address, or null for an unknown one. The pointer stays valid
// because the tables are static.
const Span *spanOf(DspSettingsFamily family, int address)
{
    for (const Span &span : spans(family))
        if (address >= span.first && address <= span.last)
            return &span;
    return nullptr;
}

constexpr int kRuidaReturnRegister = 0x200;
// The return position begins at bit 14: raw 0x8000 means choice 2.
constexpr int kRuidaReturnShift = 14;

// Registers kept as whole words whose bits and fields the editor shows, in the order their
// merged words are written.
const QList<int> &wordRegisters(DspSettingsFamily family)
{
    static const QList<int> ruida{0x020, 0x030, 0x040, 0x050, 0x226, 0x004, 0x010, 0x30F};
    static const QList<int> topWisdom{0x020, 0x030, 0x040, 0x010, 0x050,
                                      0x060, 0x004, 0x001, 0x016};
    static const QList<int> trocen{0x020, 0x030, 0x040, 0x050};
    switch (family) {
    case DspSettingsFamily::Ruida: return ruida;
    case DspSettingsFamily::TopWisdom: return topWisdom;
    case DspSettingsFamily::Trocen: break;
    }
    return trocen;
}

// Axis words sit at multiples of 0x10 from 0x020 up to `last`, so 0x030 qualifies and 0x031 does
// not. The caller passes 0x060 for the family with a V axis and 0x050 for the others.
bool isAxisWord(int address, int last)
{
    return address >= 0x020 && address <= last && (address & 0xF) == 0;
}

// Stores each bit as a bool under the same composed id that its row carries. A mask should hold
// one bit, as a wider one would read as on when any of its bits is set.
void putBits(MachineSettingValues &values, int address, int32_t raw,
             std::initializer_list<int> masks)
{
    for (int mask : masks)
        values.insert(compose(address, mask), (raw & mask) != 0);
}

void wordFromRegister(DspSettingsFamily family, int model, int address, int32_t raw,
                      MachineSettingValues &values)
{
    // The untouched word is kept beside its bits, so that bits no row names survive when the
    // settings are written back.
    values.insert(address, raw);
    if (family == DspSettingsFamily::Ruida) {
        if (isAxisWord(address, 0x050)) {
            // Selector 1 reads bit 8 and selector 8 bit 15; a word of 0x8000 turns on selector 8
            // alone.
            for (int selector = 1; selector <= 8; ++selector)
                values.insert(compose(address, selector), (raw >> (selector + 7) & 1) != 0);
        } else if (address == 0x004) {
            putBits(values, address, raw, {0x400, 0x200, 0x40, 0x20, 0x2, 0x1});
        } else if (address == 0x010) {
            putBits(values, address, raw, {0x8000, 0x4000, 0x2000});
            // Fields are shifted down to match the option numbers: a word of 0x0401 gives 1 for
            // the engraving mode and 1 for the tube type.
            values.insert(compose(address, 0x400), raw >> 10 & 1);
            values.insert(compose(address, 0x3), raw & 3);
            if (model == 18)
                values.insert(compose(address, 0xC), raw >> 2 & 3);
        } else if (address == 0x226) {
            putBits(values, address, raw, {0x1, 0x4});
        } else if (address == 0x30F) {
            putBits(values, address, raw, {0x1, 0x8});
            values.insert(compose(address, 0x600), raw >> 9 & 3);
        }
    } else if (family == DspSettingsFamily::TopWisdom) {
        if (isAxisWord(address, 0x060)) {
            putBits(values, address, raw, {0x4000, 0x2000, 0x1000, 0x400, 0x200});
        } else if (address == 0x001) {
            // Stays in place to match the option numbers: a word of 0x35 gives 0x30, which is
            // option 48.
            values.insert(compose(address, 0x70), raw & 0x70);
        } else if (address == 0x004) {
            values.insert(compose(address, 0x1), (raw & 0x1) != 0);
            // The water switch reads on while its bit is clear; the writer keeps that sense.
            values.insert(compose(address, 0x4), (raw & 0x4) == 0);
        } else if (address == 0x010) {
            values.insert(compose(address, 0x18), raw & 0x18);
        } else if (address == 0x016) {
            values.insert(compose(address, 0x1), raw & 1);
        }
    } else if (isAxisWord(address, 0x050)) {
        putBits(values, address, raw, {0x2000, 0x1000, 0x400, 0x200});
    }
}

// A converted value as the register's integer, truncated toward zero; false when it does not
// fit 32 bits.
bool toRegister(double product, int32_t &raw)
{
    const double truncated = std::trunc(product);
    // The range is tested while the number is still a double, because converting an out-of-range
    // double to an integer is undefined. The finite test also stops NaN, which would pass both
    // comparisons. On failure `raw` is left alone.
    if (!std::isfinite(truncated) || truncated < double(std::numeric_limits<int32_t>::min())
        || truncated > double(std::numeric_limits<int32_t>::max()))
        return false;
    raw = int32_t(truncated);
    return true;
}

// Applies one bit or field id to its register's word; false when the id names nothing there.
bool applySelector(DspSettingsFamily family, int address, int selector, const QVariant &value,
                   int32_t &word)
{
    // Both helpers change `word` through the captured reference and leave the bits outside the
    // mask as they are.
    auto setBits = [&](int mask, bool on) { word = on ? (word | mask) : (word & ~mask); };
    auto setField = [&](int mask, int shift) {
        // The shifted value is masked, so too large a number cannot spill into neighbouring bits:
        // 5 in a two-bit field is stored as 1.
        word = (word & ~mask) | ((value.toInt() << shift) & mask);
    };
    const bool on = value.toBool();
    if (family == DspSettingsFamily::Ruida) {
        if (isAxisWord(address, 0x050)) {
            // Mirrors the reader: selector 8 gives bit 7 here, and 0x100 << 7 is 0x8000. Selector
            // 0 gives -1 and is refused.
            const int bit = (selector & 0xF) - 1;
            if (bit < 0 || bit > 7)
                return false;
            setBits(0x100 << bit, on);
            return true;
        }
        if (address == 0x004 && QList<int>{0x1, 0x2, 0x20, 0x40, 0x200, 0x400}.contains(selector)) {
            setBits(selector, on);
            return true;
        }
        if (address == 0x010) {
            if (selector == 0x2000 || selector == 0x4000 || selector == 0x8000)
                setBits(selector, on);
            else if (selector == 0x3)
                setField(0x3, 0);
            else if (selector == 0xC)
                setField(0xC, 2);
            else if (selector == 0x400)
                setField(0x400, 10);
            else
                return false;
            return true;
        }
        if (address == 0x226 && (selector == 0x1 || selector == 0x4)) {
            setBits(selector, on);
            return true;
        }
        if (address == 0x30F) {
            if (selector == 0x1 || selector == 0x8)
                setBits(selector, on);
            else if (selector == 0x600)
                setField(0x600, 9);
            else
                return false;
            return true;
        }
        return false;
    }
    if (family == DspSettingsFamily::TopWisdom) {
        // The selector is used as the mask and the value is put in without shifting, because these
        // options are already bits in place. For the word 0x05, selector 0x70 and value 48 the
        // result is 0x35. The value itself is not masked, so it must lie within the selector.
        if (address == 0x001 || address == 0x010 || address == 0x016) {
            word = (word & ~selector) | value.toInt();
            return true;
        }
        if (address == 0x004 && selector == 0x1) {
            setBits(0x1, on);
            return true;
        }
        if (address == 0x004 && selector == 0x4) {
            setBits(0x4, !on); // on while the bit is clear, as it reads
            return true;
        }
        if (isAxisWord(address, 0x060)
            && QList<int>{0x200, 0x400, 0x1000, 0x2000, 0x4000}.contains(selector)) {
            setBits(selector, on);
            return true;
        }
        return false;
    }
    if (isAxisWord(address, 0x050) && QList<int>{0x200, 0x400, 0x1000, 0x2000}.contains(selector)) {
        setBits(selector, on);
        return true;
    }
    return false;
}

} // namespace

// True for models 11, 13 to 16, 18 and 19. It governs both the rows shown and the registers asked
// for, which keeps the two in step.
bool ruidaHasNewerSettings(int model)
{
    return model >= 11 && model <= 19 && model != 12 && model != 17;
}

void buildDspSettingsRows(DspSettingsFamily family, int ruidaModel, QList<MachineSettingRow> &rows)
{
    // Whatever the list held is replaced. The model number matters to the Ruida rows only.
    rows.clear();
    RowList list{rows};
    switch (family) {
    case DspSettingsFamily::Ruida: ruidaRows(list, ruidaModel); break;
    case DspSettingsFamily::TopWisdom: topWisdomRows(list); break;
    case DspSettingsFamily::Trocen: trocenRows(list); break;
    }
}

// Lists the registers to ask the controller for. takeSettingsRecords returns its results in the
// order of the list it is given and fails when one of them did not answer, so an address the
// controller does not serve would spoil the whole read.
QList<uint16_t> dspSettingsAddresses(DspSettingsFamily family, int ruidaModel)
{
    QList<uint16_t> list;
    auto range = [&list](int first, int last) {
        for (int a = first; a <= last; ++a)
            list.append(uint16_t(a));
    };
    if (family == DspSettingsFamily::Ruida) {
        list = {0x005, 0x20A, 0x203, 0x201, 0x209, 0x202, 0x21A, 0x21C, 0x21B, 0x010,
                0x004, 0x224, 0x234, 0x225, 0x235, 0x00E, 0x00B, 0x237, 0x20E, 0x200,
                0x02B, 0x03B, 0x00C, 0x020, 0x030, 0x040, 0x050, 0x226, 0x21F, 0x221,
                0x231, 0x232};
        // For X this adds 0x21 and 0x23 to 0x2A. The axis word itself and the backlash registers
        // 0x2B and 0x3B are already in the list above.
        for (int base : {0x020, 0x030, 0x040, 0x050}) {
            list.append(uint16_t(base + 1));
            range(base + 3, base + 10);
        }
        list << 0x012 << 0x013 << 0x011 << 0x01A << 0x01B << 0x018 << 0x019 << 0x017 << 0x01C
             << 0x01D;
        if (ruidaHasNewerSettings(ruidaModel))
            list << 0x215 << 0x216 << 0x22D << 0x233 << 0x238 << 0x351 << 0x352 << 0x30F
                 << 0x240 << 0x241 << 0x242 << 0x243;
    } else if (family == DspSettingsFamily::TopWisdom) {
        list = {0x209, 0x20A, 0x217, 0x211, 0x212, 0x213, 0x206, 0x001, 0x00A, 0x00B, 0x00C};
        for (int base : {0x020, 0x030, 0x040, 0x050, 0x060})
            for (int step : {0, 1, 3, 4, 5, 6, 8, 0x404})
                list.append(uint16_t(base + step));
        list << 0x010 << 0x011 << 0x012 << 0x013 << 0x016 << 0x200 << 0x214 << 0x017;
    } else {
        list = {0x005, 0x201, 0x212, 0x214, 0x211, 0x209, 0x202, 0x20A, 0x225,
                0x00C, 0x070, 0x071, 0x103, 0x104, 0x101, 0x57A, 0x57B};
        for (int base : {0x020, 0x030, 0x040, 0x050})
            for (int step : {0, 1, 3, 4, 5, 6})
                list.append(uint16_t(base + step));
    }
    return list;
}

MachineSettingValues dspSettingsFromRegisters(DspSettingsFamily family, int ruidaModel,
                                              const QList<RegisterValue> &registers)
{
    MachineSettingValues values;
    for (const RegisterValue &reg : registers) {
        const int32_t raw = reg.value;
        // Bit registers are unpacked first, then the Ruida return position, then the scaled
        // registers. An address that fits none of these is passed over without an error.
        if (wordRegisters(family).contains(reg.address)) {
            wordFromRegister(family, ruidaModel, reg.address, raw, values);
        } else if (family == DspSettingsFamily::Ruida && reg.address == kRuidaReturnRegister) {
            values.insert(reg.address, raw >> kRuidaReturnShift);
        } else if (const Span *span = spanOf(family, reg.address)) {
            // Integer settings keep their exact type; the others become doubles, for example raw
            // 1500 at a scale of 1000 becomes 1.5.
            if (span->scale == kAsInteger)
                values.insert(reg.address, raw);
            else
                values.insert(reg.address, double(raw) / span->scale);
        }
    }
    return values;
}

// Works in two passes: the first converts plain registers and collects whole words, the second
// merges single bits and fields into those words. A bit therefore wins over the same bit in the
// whole word, whatever order the map gives them in. The first value that does not fit its register
// ends the conversion with false.
bool dspSettingsToRegisters(DspSettingsFamily family, const MachineSettingValues &values,
                            QList<RegisterValue> &out)
{
    // Emptied at once and filled only at the end, so a failure leaves an empty list and not half
    // of the settings.
    out.clear();
    QList<RegisterValue> list;
    QMap<int, int32_t> words;
    const QList<int> &order = wordRegisters(family);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int id = it.key();
        // Headings and composed ids are not plain registers; the second pass takes up the composed
        // ones.
        if (id < 0 || id > 0xFFFF)
            continue;
        if (order.contains(id)) {
            // Held back instead of listed now, because the bits have yet to be merged in.
            words.insert(id, it.value().toInt());
            continue;
        }
        int32_t raw = 0;
        if (family == DspSettingsFamily::Ruida && id == kRuidaReturnRegister) {
            // The shift is done on an unsigned number, since a signed shift into or past the sign
            // bit could overflow.
            raw = int32_t(uint32_t(it.value().toInt()) << kRuidaReturnShift);
        } else if (family == DspSettingsFamily::TopWisdom && id == 0x00B) {
            // The reference resolution keeps its 64-bit product; its low 32 bits are sent.
            const double product = std::trunc(it.value().toDouble() * 1e8);
            // The limit lies just below the largest signed 64-bit number, about 9.22e18, so the
            // conversion that follows is defined.
            if (!std::isfinite(product) || std::fabs(product) > 9.2e18)
                return false;
            // The unsigned steps drop the upper half: a resolution of 50 gives the product
            // 5000000000, of which 705032704 is sent.
            raw = int32_t(uint32_t(uint64_t(int64_t(product))));
        } else if (const Span *span = spanOf(family, id)) {
            if (span->scale == kAsInteger)
                raw = it.value().toInt();
            else if (!toRegister(it.value().toDouble() * span->scale, raw))
                return false;
        } else {
            // A value without a conversion is left out and does not fail the write.
            continue;
        }
        list.append({id, raw});
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int id = it.key();
        if (id <= 0xFFFF)
            continue;
        const int address = id >> 16;
        if (!order.contains(address))
            continue;
        // Without the raw word in the map the merge starts from 0, and the register's other bits
        // would be written as zeros. dspSettingsMissingWords names the registers to read first to
        // prevent that.
        int32_t word = words.value(address, 0);
        // An id that names nothing in its register stores no word, so it cannot cause a write by
        // itself. As an example, turning off 0x02260001 in a word of 0x05 leaves 0x04.
        if (applySelector(family, address, id & 0xFFFF, it.value(), word))
            words.insert(address, word);
    }
    // The merged words follow the plain registers, in the table's order and not the map's. A word
    // present in the values is listed even when no bit of it changed.
    for (int address : order)
        if (words.contains(address))
            list.append({address, words.value(address)});
    out = list;
    return true;
}

// Finds bit and field ids whose whole word is not in the map: 0x02260004 without 0x0226 reports
// 0x0226. Each register is reported once, however many of its bits are present, and an empty
// result means that dspSettingsToRegisters has a base word for every merge.
QList<uint16_t> dspSettingsMissingWords(DspSettingsFamily family,
                                        const MachineSettingValues &values)
{
    QList<uint16_t> missing;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int address = it.key() >> 16;
        if (it.key() > 0xFFFF && wordRegisters(family).contains(address)
            && !values.contains(address)
            && !missing.contains(uint16_t(address)))
            missing.append(uint16_t(address));
    }
    return missing;
}

void openDspSettingsProgress(Protocol_DSP &driver, int maximum, const QString &label,
                             int minimumDurationMs)
{
    driver.openProgress(maximum, label, false, minimumDurationMs);
}

void setDspSettingsProgress(Protocol_DSP &driver, int value)
{
    driver.setProgressValue(value);
}

void closeDspSettingsProgress(Protocol_DSP &driver)
{
    driver.closeProgressDialog();
}

QString dspReadingSettingsLabel()
{
    // Translations are found by context and source text together, so changing either one here
    // loses the existing translation. The label for writing uses the same context.
    return QCoreApplication::translate("RuidaProtocol", "Reading controller settings...");
}

QString dspWritingSettingsLabel()
{
    return QCoreApplication::translate("RuidaProtocol", "Writing controller settings...");
}

QString formatControllerTime(int seconds)
{
    // Hours are neither padded nor wrapped into days: 3725 gives 1:02:05 and 90000 gives 25:00:00.
    // The input is expected not to be negative, as each part would carry its own sign.
    return QString::asprintf("%d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

QString formatControllerMilliseconds(int32_t milliseconds)
{
    constexpr int32_t kPerSecond = 1000;
    // The whole seconds are cut off, not rounded, and the rest is added as three digits: 61005
    // gives 0:01:01.005.
    return formatControllerTime(milliseconds / kPerSecond)
           + QString::asprintf(".%03d", milliseconds % kPerSecond);
}

// Picks the records out of an answer: the tag, a byte 0x01, two address bytes and a five-byte
// value. It succeeds only if every requested address was found and no other one appeared;
// otherwise `out` keeps its former content.
bool takeSettingsRecords(const QByteArray &answer, qsizetype from, uint8_t tag,
                         const QList<uint16_t> &addresses, QList<RegisterValue> &out)
{
    constexpr qsizetype kRecord = 9;
    constexpr qsizetype kOtherStep = 4;
    QMap<int, int32_t> found;
    // A negative start is taken as the beginning of the answer.
    qsizetype at = std::max<qsizetype>(from, 0);
    // At least four bytes must remain, which makes the look at the second byte valid; a shorter
    // tail is ignored.
    while (at + kOtherStep <= answer.size()) {
        // The cast is needed because char may be signed, and a tag of 0x80 or above would then not
        // compare equal. The length test keeps a cut-off record from being read past the end.
        if (uint8_t(answer[at]) == tag && answer[at + 1] == '\x01'
            && at + kRecord <= answer.size()) {
            int address = 0;
            int32_t value = 0;
            readWord(answer, at + 2, address);
            readAbs(answer, at + 4, value);
            // A record that was not asked for rejects the whole answer, since it may belong to
            // another request.
            if (!addresses.contains(uint16_t(address)))
                return false;
            // If an address comes twice, the later value replaces the earlier one.
            found.insert(address, value);
            at += kRecord;
        } else {
            // Anything else is passed over in units of four bytes, so a record is recognised only
            // when it starts on such a step.
            at += kOtherStep;
        }
    }
    QList<RegisterValue> list;
    // Rebuilds the result in the order of the request, whatever order the controller answered in,
    // and fails on the first address without a record.
    for (uint16_t address : addresses) {
        if (!found.contains(address))
            return false;
        list.append({address, found.value(address)});
    }
    out = list;
    return true;
}
