/*
 * Builds the list of GRBL settings that the editor shows, in display order, with headings between
 * the groups. Two small helpers fill a row and attach a preset, and buildGrbl appends the fixed
 * rows first and then one block per axis. Bit-mask settings are broken up into one row per bit,
 * whose ids come from grblBitId.
 */
#include "laser/MachineSettingsTable.h"

namespace {

// The range and decimals stay 0 for rows that do not need them, such as headings and on/off rows.
MachineSettingRow row(int32_t id, const QString &name, int32_t type, double minimum = 0.0,
                      double maximum = 0.0, int32_t decimals = 0)
{
    MachineSettingRow r;
    r.id = id;
    r.name = name;
    r.type = type;
    r.minimum = minimum;
    r.maximum = maximum;
    r.decimals = decimals;
    return r;
}

// Takes the row by value and returns the changed copy. The separate flag is what tells a preset of
// 0.0 from no preset.
MachineSettingRow withPreset(MachineSettingRow r, double preset)
{
    r.hasPresetValue = true;
    r.presetValue = preset;
    return r;
}

} // namespace

void MachineSettingsTable::buildGrbl(MachineSettingsTable &table)
{
    using R = MachineSettingRow;
    QList<MachineSettingRow> &rows = table.rows;
    // Clearing first lets the function run again on the same table without doubling the rows.
    rows.clear();

    rows << row(0, QStringLiteral("General config"), R::Heading);
    // Bit 0 of setting 10 gets id 10 * 65536 = 655360, and bit 1 below gets 655361. Bit ids lie
    // far above the plain setting numbers used here, which end at 143, so the two kinds cannot
    // collide.
    MachineSettingRow position =
        row(grblBitId(10, 0), QStringLiteral("Status: Position reporting ($10)"), R::Choice);
    // The option values are the two states of that single bit, not the whole $10 number.
    position.options = {{0, QStringLiteral("Workspace Position")},
                        {1, QStringLiteral("Machine Position")}};
    rows << withPreset(position, 0.0);
    rows << row(grblBitId(10, 1), QStringLiteral("Status: Show buffer data ($10)"), R::OnOff);
    rows << row(11, QStringLiteral("Junction deviation (mm) ($11)"), R::Real, 0, 5, 4);
    rows << row(12, QStringLiteral("Arc tolerance (mm) ($12)"), R::Real, 0, 5, 4);
    rows << withPreset(row(13, QStringLiteral("Report inches ($13)"), R::OnOff), 0.0);

    rows << row(0, QStringLiteral("Homing and Limits"), R::Heading);
    rows << row(20, QStringLiteral("Soft limits ($20)"), R::OnOff);
    rows << row(21, QStringLiteral("Hard limits ($21)"), R::OnOff);
    rows << row(22, QStringLiteral("Homing cycle ($22)"), R::OnOff);
    rows << row(24, QStringLiteral("Homing feed rate (slow) (mm/min) ($24)"), R::Real, 0, 10000, 2);
    rows << row(25, QStringLiteral("Homing seek rate (fast) (mm/min) ($25)"), R::Real, 0, 10000, 2);
    rows << row(26, QStringLiteral("Homing debounce (ms) ($26)"), R::Whole, 0, 1000);
    rows << row(27, QStringLiteral("Homing pull-off (mm) ($27)"), R::Real, 0, 100, 3);
    rows << row(30, QStringLiteral("Max spindle speed (RPM), S-Value max ($30)"), R::Whole, 0, 60000);
    rows << row(31, QStringLiteral("Min spindle speed (RPM), S-Value min ($31)"), R::Whole, 0, 60000);
    rows << withPreset(row(32, QStringLiteral("Laser mode enable ($32)"), R::OnOff), 1.0);
    rows << row(33, QStringLiteral("PWM Frequency (hz) ($33)"), R::Whole, 0, 20000);
    rows << row(34, QStringLiteral("PWM off value (%) ($34)"), R::Whole, 0, 100);
    rows << row(35, QStringLiteral("PWM min value (%) ($35)"), R::Whole, 0, 100);
    rows << row(36, QStringLiteral("PWM max value (%) ($36)"), R::Whole, 0, 100);

    rows << row(-2, QStringLiteral("Outputs setup"), R::Heading);
    // This id 0 is the real setting $0. Headings above carry 0 as well, so a search by id has to
    // check the row type too.
    rows << row(0, QStringLiteral("Step pulse (microseconds) ($0)"), R::Whole, 0, 10000);
    rows << row(1, QStringLiteral("Step idle delay (ms) ($1)"), R::Whole, 0, 1000);
    rows << row(4, QStringLiteral("Step enable invert ($4)"), R::OnOff);
    rows << row(5, QStringLiteral("Limit pins invert ($5)"), R::OnOff);
    rows << row(6, QStringLiteral("Probe pin invert ($6)"), R::OnOff);

    const char letters[] = {'X', 'Y', 'Z', 'A'};
    // The index k is both the bit in the axis masks and the offset in the numbered settings, so
    // the letters must stay in X, Y, Z, A order.
    for (int k = 0; k < 4; ++k) {
        const QString a = QChar::fromLatin1(letters[k]);
        // For Y, k is 1, so this id is 2 * 65536 + 1 = 131073.
        rows << row(grblBitId(2, k), a + QStringLiteral(" Step pin invert ($2)"), R::OnOff);
        rows << row(grblBitId(3, k), a + QStringLiteral(" Direction pin invert ($3)"), R::OnOff);
        rows << row(grblBitId(23, k), a + QStringLiteral(" Homing direction invert ($23)"), R::OnOff);
        // The number is filled into the label before the axis letter goes in front: k = 1 gives "Y
        // Steps per mm ($101)" with id 101.
        rows << row(100 + k, a + QStringLiteral(" Steps per mm ($%1)").arg(100 + k), R::Real, 0, 10000, 3);
        rows << row(110 + k, a + QStringLiteral(" Max rate (mm/min) ($%1)").arg(110 + k), R::Real, 0, 100000, 3);
        rows << row(120 + k, a + QStringLiteral(" Acceleration (mm/sec^2) ($%1)").arg(120 + k), R::Real, 0, 100000, 3);
        rows << row(130 + k, a + QStringLiteral(" Max travel (mm) ($%1)").arg(130 + k), R::Real, 0, 100000, 3);
        rows << row(140 + k, a + QStringLiteral(" driver current (amps) ($%1)").arg(140 + k), R::Real, 0, 5, 3);
    }
}
