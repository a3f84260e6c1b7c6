// The Marlin controller-settings table.
#include "laser/Core_MachineControl.h"
#include "laser/MachineSettingsTable.h"

void Core_MachineControl::buildMarlinSettingsTable(MachineSettingsTable &table)
{
    using R = MachineSettingRow;
    QList<MachineSettingRow> &rows = table.rows;
    rows.clear();
    auto add = [&rows](int32_t id, const QString &name, int32_t type, double maximum = 0.0,
                       int32_t decimals = 0) {
        MachineSettingRow r;
        r.id = id;
        r.name = name;
        r.type = type;
        r.maximum = maximum;
        r.decimals = decimals;
        rows << r;
    };

    add(0, QStringLiteral("General config"), R::Heading);
    add(1, QStringLiteral("Marlin Unit Type"), R::Text);
    add(0, QStringLiteral("Homing and Limits"), R::Heading);
    const char letters[] = {'X', 'Y', 'Z'};
    for (int axis = 0; axis < 3; ++axis) {
        const QString a = QChar::fromLatin1(letters[axis]);
        const int32_t base = 256 + 16 * axis;
        add(base, a + QStringLiteral(" Steps per <unit>"), R::Real, 10000, 3);
        add(base + 1, a + QStringLiteral(" Max feedrate (<unit>/sec)"), R::Real, 100000, 3);
        add(base + 2, a + QStringLiteral(" Max Acceleration (<unit>/sec^2)"), R::Real, 100000, 3);
        add(368 + axis, a + QStringLiteral(" Home Offset"), R::Real, 100000, 3);
    }
    add(304, QStringLiteral("Tool starting acceleration (<unit>/s^2)"), R::Real, 10000, 3);
    add(305, QStringLiteral("Travel starting acceleration (<unit>/s^2)"), R::Real, 10000, 3);
    add(0, QStringLiteral("Advanced Settings"), R::Heading);
    add(336, QString::fromUtf8("Minimum segment time (\xC2\xB5s)"), R::Real, 1000000, 3);
    add(337, QStringLiteral("Minimum tool feedrate (<unit>/s)"), R::Real, 10000, 3);
    add(338, QStringLiteral("Minimum travel feedrate (<unit>/s)"), R::Real, 10000, 3);
    add(339, QStringLiteral("Junction deviation"), R::Real, 10000, 3);
    add(340, QStringLiteral("X jerk"), R::Real, 10000, 3);
    add(341, QStringLiteral("Y jerk"), R::Real, 10000, 3);
    add(342, QStringLiteral("Z jerk"), R::Real, 10000, 3);
}
