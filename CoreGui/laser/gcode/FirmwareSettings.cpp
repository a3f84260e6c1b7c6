/*
 * Moves machine settings between a GRBL or Marlin controller and a map of values keyed by setting
 * id. Reading waits for the controller to become idle, sends the report command, then takes the
 * answer from the worker and converts it; writing turns the map into command lines and sends them
 * one by one. A GRBL value's type, whole number, flag or decimal, decides how it is written back.
 * Separately, parseMachineConfiguration carries reported travel and homing settings over to the
 * current device.
 */
#include "laser/gcode/FirmwareSettings.h"

#include "core/SafeFileWrite.h"
#include "core/AppGlobals.h"
#include "core/SettingsFolder.h"
#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include <QDebug>
#include <QDir>
#include <QSaveFile>
#include <QString>
#include <QThread>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Ids below this are settings; from here up an id names one bit of a mask setting, with the
// setting number in the upper 16 bits and the bit number in the lowest four. 196609 is 3 × 65536 +
// 1: bit 1 of $3.
constexpr int32_t kBitIdBase = 0x10000;
constexpr int32_t kHomingCycle = 22;
constexpr int32_t kMarlinUnitId = 1;

// grblValuesFromSettings splits the same settings into bits, so the two lists must agree, or bits
// read from the controller are dropped on writing.
bool isMaskSetting(int32_t n)
{
    return n == 2 || n == 3 || n == 10 || n == 23;
}

// Waits up to 10 × 50 ms for the controller to become idle, then goes on either way.
void waitForIdle(Protocol_GCode_Base *protocol)
{
    for (int i = 0; i < 10 && protocol->IsBusy(); ++i)
        QThread::msleep(50);
}

// A double as float without an out-of-range conversion: beyond the float range it gives the
// largest float of that sign; NaN stays NaN.
float toFloat(double value)
{
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

int32_t variantToInt32(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
        return value.toInt();
    default:
        return saturatingInt32(value.toDouble());
    }
}

struct MarlinLetter
{
    char letter;
    int32_t id;
};

struct MarlinCommand
{
    int number;
    const char *name;
    QList<MarlinLetter> letters;
};

// The settings of each Marlin command, letters in the order they are written.
const QList<MarlinCommand> &marlinCommands()
{
    // Serves both parsing and writing, so a value read under an id goes back under the same
    // command and letter. Letters repeat between commands but ids must not: X is 256 in M92 and
    // 258 in M201.
    static const QList<MarlinCommand> commands = {
        {92, "M92", {{'X', 256}, {'Y', 272}, {'Z', 288}}},
        {201, "M201", {{'X', 258}, {'Y', 274}, {'Z', 290}}},
        {203, "M203", {{'X', 257}, {'Y', 273}, {'Z', 289}}},
        {204, "M204", {{'P', 304}, {'T', 305}}},
        {205, "M205",
         {{'B', 336}, {'J', 339}, {'S', 337}, {'T', 338}, {'X', 340}, {'Y', 341}, {'Z', 342}}},
        {206, "M206", {{'X', 368}, {'Y', 369}, {'Z', 370}}},
    };
    return commands;
}

} // namespace

// Cuts off the fraction, and avoids the cast where its result would be undefined. The limits are
// the first whole values that no longer fit: 2147483647.9 still becomes 2147483647, and
// -2147483648.5 still becomes -2147483648.
int32_t saturatingInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483649.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The case a setting falls into fixes the type of its value, which grblSettingLines later uses to
// pick the format. A setting in none of the lists is left out, $37 for example.
MachineSettingValues grblValuesFromSettings(const QMap<int32_t, float> &reported)
{
    MachineSettingValues values;
    for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
        const int32_t n = it.key();
        const double value = it.value();
        switch (n) {
        case 0:
        case 1:
        case 26:
            values.insert(n, saturatingInt32(value));
            break;
        case 2:
        case 3:
        case 23:
        case 10: {
            const int32_t mask = saturatingInt32(value);
            values.insert(n, mask);
            // Only these low bits get ids; higher ones survive in the whole mask. With $10=19,
            // bits 0 and 1 are true; clearing bit 0 and writing back gives $10=18, with bit 4
            // kept.
            const int bits = n == 10 ? 2 : 4;
            for (int bit = 0; bit < bits; ++bit)
                values.insert(grblBitId(n, bit), bool((mask >> bit) & 1));
            break;
        }
        case 4:
        case 5:
        case 6:
        case 13:
        case 20:
        case 21:
        case 22:
        case 32:
            values.insert(n, saturatingInt32(value) != 0);
            break;
        default:
            if (n == 11 || n == 12 || n == 24 || n == 25 || n == 27 || n == 30 || n == 31
                || (n >= 33 && n <= 36) || (n >= 100 && n <= 103) || (n >= 110 && n <= 113)
                || (n >= 120 && n <= 123) || (n >= 130 && n <= 133) || (n >= 140 && n <= 143))
                values.insert(n, value);
            break;
        }
    }
    return values;
}

bool readGrblMachineSettings(MachineSettingValues &values, Protocol_GCode_Base *protocol,
                             Protocol_GCode_Thread *worker)
{
    if (!protocol || !worker)
        return false;
    waitForIdle(protocol);
    // The values come through the worker, so they are fetched only after the command has
    // succeeded. On failure the caller's map is left untouched.
    if (!protocol->sendCommandWithTimeout(QByteArrayLiteral("$$\n"), true))
        return false;
    values = grblValuesFromSettings(worker->reportedSettings());
    return true;
}

QList<QByteArray> grblSettingLines(const MachineSettingValues &values)
{
    // Whole masks and plain settings are collected first and single bits applied after, so where
    // both are present the bits win.
    MachineSettingValues output;
    QMap<int32_t, int32_t> masks;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (isMaskSetting(it.key()))
            masks.insert(it.key(), variantToInt32(it.value()));
        else if (it.key() < kBitIdBase)
            output.insert(it.key(), it.value());
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int32_t setting = it.key() / 65536;
        if (it.key() < kBitIdBase || !isMaskSetting(setting))
            continue;
        const int32_t bit = it.key() & 0xF;
        // With no whole mask in the map it starts at 0, so bits not given are written as 0: bit 2
        // of $3 alone, set, gives $3=4.
        int32_t &mask = masks[setting];
        if (it.value().toBool())
            mask |= int32_t(1u << bit);
        else
            mask &= ~int32_t(1u << bit);
    }
    for (auto it = masks.cbegin(); it != masks.cend(); ++it)
        output.insert(it.key(), it.value());

    QList<QByteArray> lines;
    for (auto it = output.cbegin(); it != output.cend(); ++it) {
        const int32_t id = it.key();
        const QVariant &value = it.value();
        qDebug() << "GRBL setting" << id << value;
        QString line;
        switch (value.typeId()) {
        case QMetaType::Bool:
            line = QString::asprintf("$%d=%d", id, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
            line = QString::asprintf("$%d=%d", id, value.toInt());
            break;
        case QMetaType::Double:
            line = QString::asprintf("$%d=%f", id, double(toFloat(value.toDouble())));
            break;
        default:
            continue;
        }
        QByteArray text = line.toLatin1() + '\n';
        // Lines follow ascending ids except for this one. GRBL refuses to turn on soft limits
        // ($20=1) while homing is off, so $22 has to arrive first.
        if (id == kHomingCycle)
            lines.prepend(text);
        else
            lines.append(text);
    }
    return lines;
}

bool writeGrblMachineSettings(const MachineSettingValues &values, Protocol_GCode_Base *protocol)
{
    if (!protocol)
        return false;
    for (const QByteArray &line : grblSettingLines(values)) {
        if (!protocol->sendCommandWithTimeout(line, true))
            return false;
    }
    return true;
}

QStringList splitGCodeWords(const QString &line)
{
    // Repeated spaces give no empty words; parseMarlinReport depends on that when it looks at the
    // first character of each word.
    return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void parseMarlinReport(const QByteArray &report, MachineSettingValues &values)
{
    const QList<QByteArray> lines = report.split('\n');
    for (const QByteArray &line : lines) {
        // The unit is searched in the raw lines, comments included; the last line that names one
        // wins.
        if (line.contains("G21"))
            values.insert(kMarlinUnitId, QStringLiteral("mm"));
        else if (line.contains("G20"))
            values.insert(kMarlinUnitId, QStringLiteral("inch"));
    }

    for (const QByteArray &raw : lines) {
        QString line = QString::fromLatin1(raw);
        const qsizetype comment = line.indexOf(QLatin1Char(';'));
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Words are kept by first letter, so "echo: M92 X80 Y80 Z400" gives e, M, X, Y and Z. From
        // it ids 256 and 272 get 80 and id 288 gets 400.
        QMap<QChar, QString> words;
        for (const QString &word : splitGCodeWords(line)) {
            if (word.at(0).isLetter())
                words.insert(word.at(0), word.mid(1));
        }
        const auto m = words.constFind(QLatin1Char('M'));
        if (m == words.cend())
            continue;
        bool ok = false;
        const int number = m->toInt(&ok);
        if (!ok)
            continue;
        for (const MarlinCommand &command : marlinCommands()) {
            if (command.number != number)
                continue;
            for (const MarlinLetter &letter : command.letters) {
                const auto w = words.constFind(QLatin1Char(letter.letter));
                if (w != words.cend())
                    values.insert(letter.id, double(w->toFloat())); // 0 when not a number
            }
        }
    }
}

bool readMarlinMachineSettings(MachineSettingValues &values, Protocol_GCode_Base *protocol,
                               Protocol_GCode_Thread *worker)
{
    if (!protocol || !worker)
        return false;
    waitForIdle(protocol);
    // Capturing starts before the command goes out, so that the beginning of the report is not
    // missed.
    worker->startCapture();
    if (!protocol->sendCommandWithTimeout(QByteArrayLiteral("M503 S0\n"), true)) {
        worker->stopCapture();
        return false;
    }
    QThread::msleep(50);
    const QByteArray report = worker->takeCapture();

    QSaveFile file(QDir(settingsFolder()).filePath(QStringLiteral("Marlin_M503_name.gcode")));
    if (file.open(QIODevice::WriteOnly)) {
        if (!commitSaveFile(file, file.write(report) == report.size()))
            qDebug().noquote() << "Couldn't write" << file.fileName() << ":" << file.errorString();
    }

    // Cleared so that no value of an earlier read survives when the report lacks it;
    // parseMarlinReport only adds. "unknown" stays when the report names neither G20 nor G21.
    values.clear();
    values.insert(kMarlinUnitId, QStringLiteral("unknown"));
    parseMarlinReport(report, values);
    return true;
}

QList<QByteArray> marlinSettingLines(const MachineSettingValues &values,
                                     Protocol_GCode_Base &protocol, int decimals)
{
    QList<QByteArray> lines;
    for (const MarlinCommand &command : marlinCommands()) {
        QByteArray words;
        for (const MarlinLetter &letter : command.letters) {
            const auto it = values.constFind(letter.id);
            // A letter without a value is left out, and a command with no letters gives no line:
            // ids 256 and 272 alone give an M92 with X and Y, then M500.
            if (it == values.cend())
                continue;
            words += ' ';
            words += letter.letter;
            protocol.appendNumber(toFloat(it->toDouble()), decimals, words);
        }
        if (!words.isEmpty())
            lines << QByteArray(command.name) + words + '\n';
    }
    // M500 makes Marlin store its current settings, so it must come after the others.
    lines << QByteArrayLiteral("M500\n");
    return lines;
}

bool writeMarlinMachineSettings(const MachineSettingValues &values, Protocol_GCode_Base *protocol,
                                int decimals)
{
    if (!protocol)
        return false;
    // writeGrblMachineSettings stops at the first failed line; this goes on, so M500 is sent even
    // then, and one failed line is enough to return false.
    bool allAcknowledged = true;
    for (const QByteArray &line : marlinSettingLines(values, *protocol, decimals)) {
        if (!protocol->sendCommandWithTimeout(line, true))
            allAcknowledged = false;
    }
    return allAcknowledged;
}

void parseMachineConfiguration(Protocol_GCode_Base *protocol, Protocol_GCode_Thread *worker)
{
    if (!protocol || !worker) {
        qDebug() << "Can't Parse Machine Configuration: No Protocol";
        return;
    }
    const QMap<int32_t, float> settings = worker->reportedSettings();
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    // The three travels are used only together; a missing one would be read as 0 and reach the
    // size check as a real size.
    if (settings.contains(130) && settings.contains(131) && settings.contains(132)) {
        protocol->checkMachineSize(settings.value(130), device->Width, settings.value(131),
                                   device->Height, settings.value(132));
        device->controllerZTravel = settings.value(132);
    }
    // Without a reported $22 the device keeps its earlier value.
    if (settings.contains(kHomingCycle))
        device->controllerHomingEnabled = settings.value(kHomingCycle) > 0.0f;
}
