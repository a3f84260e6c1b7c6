#pragma once
// The controller parameters of the Ruida, TopWisdom and Trocen drivers as the machine-settings
// editor sees them: each family's rows, the registers it reads, and the conversions between
// raw register words and the editor's values in both directions. Plain functions on values;
// the drivers do the exchanges.

#include "laser/MachineSettingsTable.h"

#include <QList>
#include <QString>

#include <cstdint>

class QProgressDialog;
class Protocol_DSP;

enum class DspSettingsFamily { Ruida, TopWisdom, Trocen };

// One controller register as the controller stores it.
struct RegisterValue
{
    int address = 0;
    int value = 0;
    bool operator==(const RegisterValue &other) const
    {
        return address == other.address && value == other.value;
    }
};

// Rows in display order. The Ruida rows depend on the controller model (0-19).
void buildDspSettingsRows(DspSettingsFamily family, int ruidaModel,
                          QList<MachineSettingRow> &rows);
// Ruida models 11-19 but 12 and 17 have the docking, delay, focus and Z/U speed registers.
bool ruidaHasNewerSettings(int model);

// The registers each family reads, in the order they are asked for.
QList<uint16_t> dspSettingsAddresses(DspSettingsFamily family, int ruidaModel);

// Raw pairs to editor values; addresses no conversion names are skipped.
MachineSettingValues dspSettingsFromRegisters(DspSettingsFamily family, int ruidaModel,
                                              const QList<RegisterValue> &registers);

// Editor values to the registers to write, bit and field ids merged into their register's
// word, the merged words last in the controller's order. False, with `out` empty, when a
// value does not fit its 32-bit register.
bool dspSettingsToRegisters(DspSettingsFamily family, const MachineSettingValues &values,
                            QList<RegisterValue> &out);
// The registers whose bits or fields the values change without holding the whole word.
QList<uint16_t> dspSettingsMissingWords(DspSettingsFamily family,
                                        const MachineSettingValues &values);

// The modal progress window of a settings read or write, owned by the driver while open.
inline constexpr int kDspProgressDelayMs = 100;
void openDspSettingsProgress(Protocol_DSP &driver, int maximum, const QString &label,
                             int minimumDurationMs = kDspProgressDelayMs);
void setDspSettingsProgress(Protocol_DSP &driver, int value);
void closeDspSettingsProgress(Protocol_DSP &driver);
QString dspReadingSettingsLabel();
QString dspWritingSettingsLabel();

// Seconds as hours:minutes:seconds.
QString formatControllerTime(int seconds);
// A time the controller counts in milliseconds: formatControllerTime's text and ".mmm".
QString formatControllerMilliseconds(int32_t milliseconds);

// The records of a TopWisdom or Trocen settings answer from `from` on: a record (tag, 01, the
// address, five value bytes) takes 9 bytes, anything else 4. `out` gets one pair per address
// in the order of `addresses`; false when a record names an address not asked for or an
// address got no record.
bool takeSettingsRecords(const QByteArray &answer, qsizetype from, uint8_t tag,
                         const QList<uint16_t> &addresses, QList<RegisterValue> &out);
