#pragma once
// The controller settings a driver offers to the machine-settings editor: the rows that
// describe them (in display order) and the values the controller reported. The editor asks
// the driver for the rows, then for the values, and hands back the changed values to write.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include <cstdint>

// One choice of a choice row.
struct MachineSettingsOption
{
    int32_t value = 0; // what the controller stores for the choice
    QString text;      // its label
    bool operator==(const MachineSettingsOption &other) const
    {
        return value == other.value && text == other.text;
    }
};

// A setting's description. Heading rows carry id 0, or -2 for a heading under which later
// headings with other negative ids nest.
struct MachineSettingRow
{
    enum Type : int32_t { OnOff = 0, Whole = 1, Real = 2, Choice = 3, Heading = 4, Text = 5 };

    int32_t id = 0;
    QString name;
    int32_t type = OnOff;
    double minimum = 0.0; // the editor's range of whole and real rows
    double maximum = 0.0;
    int32_t decimals = 0; // shown for real rows
    bool hasPresetValue = false;
    double presetValue = 0.0;
    QList<MachineSettingsOption> options; // in display order
    bool optionsFlag = false;
};

// Setting id to value, ordered by id; only ids the controller reported are present.
using MachineSettingValues = QMap<int32_t, QVariant>;

// The rows, and the values read from (or to be written to) the controller.
struct MachineSettingsTable
{
    QList<MachineSettingRow> rows;
    MachineSettingValues values;

    // Replaces the rows with those of the GRBL firmwares (59 rows); the values are kept.
    static void buildGrbl(MachineSettingsTable &table);
};

// The id of bit `bit` of GRBL bit-mask setting `setting`.
constexpr int32_t grblBitId(int32_t setting, int32_t bit)
{
    return setting * 65536 + bit;
}
