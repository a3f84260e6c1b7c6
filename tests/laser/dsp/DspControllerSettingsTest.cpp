// The controller parameters of the three DSP drivers: their rows against a transcribed
// fixture, the conversions both ways, a read-change-write-read round trip on the emulated
// controllers (judged by an outside reference of the write rules), the scanning-offset table,
// the rotary switch, the user origin, and broken or lost answers.

#include "document/ScanOffsetTable.h"
#include "laser/ConnectionKind.h"
#include "laser/MachineSettingsTable.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspControllerSettings.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "planning/MotionSimSettings.h"
#include "support/DspControllerEmulator.h"
#include "support/DspOnEmulator.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

using testsupport::DspFamily;
using testsupport::DspFault;
using testsupport::OnEmulator;

// Spaces in the literals only group the bytes for reading: "da00 020a" and "da00020a" give the
// same four bytes, so packets below can be split at command, address and value.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Builds the id of one bit or field inside a register: the address goes in the upper 16 bits and a
// selector for the part in the lower 16, so id(0x010, 0x3) is 0x00100003. A row that stands for a
// whole register uses the bare address, so any id above 0xFFFF is a part, and id >> 16 gives its
// register back. The round trip further down relies on both facts.
constexpr int32_t id(int address, int selector)
{
    return address << 16 | selector;
}

constexpr DspSettingsFamily kRuida = DspSettingsFamily::Ruida;
constexpr DspSettingsFamily kTopWisdom = DspSettingsFamily::TopWisdom;
constexpr DspSettingsFamily kTrocen = DspSettingsFamily::Trocen;

constexpr uint32_t kModel5 = 0x65000000;  // RDC6442G
constexpr uint32_t kModel12 = 0x70000000; // RDC5121
constexpr uint32_t kModel17 = 0x77100000; // KT332N
constexpr uint32_t kModel18 = 0x72050000; // 6445G-AEON

// ---- Rows ----------------------------------------------------------------------------

struct FixtureRow
{
    // The group is the heading the row stands under, and models says which controllers have the
    // row; neither is part of MachineSettingRow, so they are kept beside it.
    QString family, models, group;
    MachineSettingRow row;
};

// Reads the tab-separated fixture, one row per line, in file order. The order matters because the
// rows are compared by position. A file that cannot be opened gives an empty list, which the
// caller must treat as a failure, or the comparison would have nothing to compare with.
QList<FixtureRow> fixtureRows()
{
    QFile file(QStringLiteral(KF_TEST_DATA_DIR "/laser/dsp/controller_settings_rows.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<FixtureRow> rows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> f = line.split('\t');
        FixtureRow r;
        r.family = QString::fromUtf8(f[0]);
        r.models = QString::fromUtf8(f[1]);
        r.group = QString::fromUtf8(f[2]);
        r.row.id = f[3].toInt();
        r.row.name = QString::fromUtf8(f[4]);
        r.row.type = f[5].toInt();
        r.row.minimum = f[6].toDouble();
        r.row.maximum = f[7].toDouble();
        r.row.decimals = f[8].toInt();
        // The tenth column is there only for rows with choices, written as value=text pairs joined
        // by semicolons.
        if (f.size() > 9 && !f[9].isEmpty())
            for (const QByteArray &option : f[9].split(';')) {
                // Only the first equals sign splits the pair, so "3=a=b" is value 3 with the text
                // "a=b".
                const qsizetype eq = option.indexOf('=');
                r.row.options.append(
                    {option.left(eq).toInt(), QString::fromUtf8(option.mid(eq + 1))});
            }
        rows.append(r);
    }
    return rows;
}

// Decides whether a fixture row belongs to a model. "all" and "18" are taken literally; of the
// remaining marks, "newer" selects models with the newer settings and any other word selects those
// without.
bool fixtureRowApplies(const QString &models, int model)
{
    if (models == QLatin1String("all"))
        return true;
    if (models == QLatin1String("18"))
        return model == 18;
    // Two booleans are compared here, so the row applies when both are true or both are false: a
    // "newer" row on a newer model, or a row with another mark on an older one.
    return (models == QLatin1String("newer")) == ruidaHasNewerSettings(model);
}

// Flattens a row to one line of text so that a single string comparison covers every column and a
// mismatch prints both rows whole. The group goes first, so a row that slipped under the wrong
// heading also differs.
QString describe(const MachineSettingRow &r, const QString &group)
{
    QStringList options;
    for (const auto &o : r.options)
        options << QString::number(o.value) + '=' + o.text;
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(group)
        .arg(r.id)
        .arg(r.name)
        .arg(r.type)
        .arg(r.minimum)
        .arg(r.maximum)
        .arg(r.decimals)
        .arg(options.join(';'));
}

// Checks the built rows against the fixture in content, order and number. The numbers are also
// spelled out per model, so a row lost from both the fixture and the builder still shows.
TEST(DspSettingsRows, EveryTableMatchesTheTranscribedRows)
{
    const QList<FixtureRow> fixture = fixtureRows();
    ASSERT_FALSE(fixture.isEmpty()) << "fixture missing";
    struct Case
    {
        const char *family;
        DspSettingsFamily kind;
        int model;
        // Headings and setting rows are counted apart. Their sum is the size of the built list,
        // for example 10 + 123 = 133 for Ruida model 18, the figure the driver check at the end
        // expects.
        int groups;
        int rows;
    };
    const Case cases[] = {
        {"Ruida", kRuida, 5, 10, 108},
        {"Ruida", kRuida, 12, 10, 108},
        {"Ruida", kRuida, 17, 10, 108},
        {"Ruida", kRuida, 11, 10, 122},
        {"Ruida", kRuida, 18, 10, 123},
        {"TopWisdom", kTopWisdom, 0, 9, 75},
        {"Trocen", kTrocen, 0, 6, 55},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " model " + std::to_string(c.model));
        QStringList expected;
        int groups = 0, rows = 0;
        // The fixture holds all families and model marks in one file, so each case first picks out
        // its own rows and counts them on the way.
        for (const FixtureRow &r : fixture)
            if (r.family == QLatin1String(c.family) && fixtureRowApplies(r.models, c.model)) {
                expected << describe(r.row, r.group);
                (r.row.type == MachineSettingRow::Heading ? groups : rows)++;
            }
        QList<MachineSettingRow> built;
        buildDspSettingsRows(c.kind, c.model, built);
        QStringList actual;
        QString group;
        // A heading sets the group before it is described itself, so it appears under its own
        // name, and the rows after it inherit that name until the next heading.
        for (const MachineSettingRow &r : built) {
            if (r.type == MachineSettingRow::Heading)
                group = r.name;
            actual << describe(r, group);
        }
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(rows, c.rows);
        // This has to stop the test on a mismatch, because the loop below indexes both lists with
        // one counter.
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < actual.size(); ++i)
            EXPECT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "row " << i;
    }
    // The drivers hand out the same rows, the Ruida one by the model it found.
    MachineSettingsTable table;
    Protocol_Ruida ruida;
    // The model is set by hand here, so the Ruida rows can be asked for without a connection or a
    // detection.
    ruida.setModelIndex(18);
    ruida.GetMachineSettingsTable(table);
    EXPECT_EQ(table.rows.size(), 133);
    Protocol_Topwisdom topWisdom;
    topWisdom.GetMachineSettingsTable(table);
    EXPECT_EQ(table.rows.size(), 84);
    Protocol_Trocen trocen;
    trocen.GetMachineSettingsTable(table);
    EXPECT_EQ(table.rows.size(), 61);
}

// ---- Conversions ----------------------------------------------------------------------

TEST(DspSettingsConversion, RawWordsBecomeTheEditorsValues)
{
    struct Case
    {
        const char *what;
        DspSettingsFamily family;
        int model;
        RegisterValue reg;
        int32_t key;
        QVariant value;
    };
    // Worked values: 0xC000 >> 14 is 3. Raw 6 is binary 0110, so the low two bits give tube type 2
    // and the next two give 1 for tube 2. 0x400 under mask 0x600 is shifted down to 2, but the
    // TopWisdom field keeps its place: 0x35 & 0x70 stays 0x30. Scales differ by family even at one
    // address: at 0x212, raw 150 is 1.5 on TopWisdom and raw 15 is 1.5 on Trocen.
    const Case cases[] = {
        {"return position from bits 14-15", kRuida, 5, {0x200, 0xC000}, 0x200, 3},
        {"tube type", kRuida, 5, {0x010, 6}, id(0x010, 0x3), 2},
        {"tube 2 type on model 18", kRuida, 18, {0x010, 6}, id(0x010, 0xC), 1},
        {"axis bit 15 is homing", kRuida, 5, {0x020, 0x8000}, id(0x020, 8), true},
        {"axis bit 9 is direction", kRuida, 5, {0x020, 0x0200}, id(0x020, 2), true},
        {"axis bit 9 is not homing", kRuida, 5, {0x020, 0x0200}, id(0x020, 8), false},
        {"negative thousandths", kRuida, 5, {0x005, -1500}, 0x005, -1.5},
        {"tenths", kRuida, 5, {0x00B, 755}, 0x00B, 75.5},
        {"step length", kRuida, 5, {0x021, 6329114}, 0x021, 6.329114},
        {"air assist field", kRuida, 11, {0x30F, 0x400}, id(0x30F, 0x600), 2},
        {"water protect on while bit 2 is clear", kTopWisdom, 0, {0x004, 0x1},
         id(0x004, 0x4), true},
        {"water protect off while bit 2 is set", kTopWisdom, 0, {0x004, 0x4},
         id(0x004, 0x4), false},
        {"machine mode field", kTopWisdom, 0, {0x001, 0x35}, id(0x001, 0x70), 0x30},
        {"hundred-millionths", kTopWisdom, 0, {0x031, 250000000}, 0x031, 2.5},
        {"speed rate", kTopWisdom, 0, {0x212, 150}, 0x212, 1.5},
        {"Trocen speed factor", kTrocen, 0, {0x212, 15}, 0x212, 1.5},
        {"Trocen pulse edge", kTrocen, 0, {0x030, 0x2000}, id(0x030, 0x2000), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const MachineSettingValues values = dspSettingsFromRegisters(c.family, c.model, {c.reg});
        // The key has to be checked first: a missing one would read as an invalid variant, which
        // converts to 0 and would pass for the cases that expect false.
        ASSERT_TRUE(values.contains(c.key));
        // Switches and choices are compared as integers, true being 1; only scaled numbers need
        // the floating-point comparison.
        if (c.value.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(values.value(c.key).toDouble(), c.value.toDouble());
        else
            EXPECT_EQ(values.value(c.key).toInt(), c.value.toInt());
    }
    // Unlisted addresses are skipped; tube 2 exists only on model 18.
    EXPECT_TRUE(dspSettingsFromRegisters(kRuida, 5, {{0x0999, 5}}).isEmpty());
    // Raw 6 does have bits set where the tube 2 type lives, so their absence from the result comes
    // from the model and not from a zero field.
    EXPECT_FALSE(dspSettingsFromRegisters(kRuida, 5, {{0x010, 6}})
                     .contains(id(0x010, 0xC)));
}

// The opposite direction. An edited bit or field is merged into its register's whole word, which
// travels in the same map under the bare address, and one register comes out for each word. Ids
// that no table names are dropped without failing the conversion.
TEST(DspSettingsConversion, ValuesBecomeTheRegistersToWrite)
{
    struct Case
    {
        const char *what;
        DspSettingsFamily family;
        MachineSettingValues values;
        QList<RegisterValue> expected;
    };
    // Worked values: 0x0400 with bit 15 set is 0x8400; 0x6003 with its low field set to 1 is
    // 0x6001; choice 2 shifted to bits 14-15 is 0x8000; 0x0F with 0x20 put under mask 0x70 is
    // 0x2F. The map is sorted by id, yet 0x020 and 0x226 come out before 0x004 and 0x010, so the
    // output order is the family's own and must not be replaced by the map's.
    const Case cases[] = {
        {"1.001 truncated", kRuida, {{0x005, 1.001}}, {{0x005, 1000}}},
        {"a bit merged into its kept word", kRuida,
         {{0x020, 0x0400}, {id(0x020, 8), true}}, {{0x020, 0x8400}}},
        {"a field replaced", kRuida, {{0x010, 0x6003}, {id(0x010, 0x3), 1}},
         {{0x010, 0x6001}}},
        {"return position shifted", kRuida, {{0x200, 2}}, {{0x200, 0x8000}}},
        {"ids no table names", kRuida, {{0x0999, 1.0}, {id(0x0999, 1), true}}, {}},
        {"words in the controller's order", kRuida,
         {{0x004, 0}, {0x010, 0}, {0x020, 0}, {0x226, 5}, {id(0x226, 1), false}},
         {{0x020, 0}, {0x226, 4}, {0x004, 0}, {0x010, 0}}},
        {"water protect on clears bit 2", kTopWisdom,
         {{0x004, 0x5}, {id(0x004, 0x4), true}}, {{0x004, 0x1}}},
        {"machine mode unshifted", kTopWisdom,
         {{0x001, 0x0F}, {id(0x001, 0x70), 0x20}}, {{0x001, 0x2F}}},
        {"reference resolution's low 32 bits", kTopWisdom, {{0x00B, 30.0}},
         {{0x00B, int32_t(uint32_t(3000000000ull))}}},
        {"Trocen axis bit", kTrocen, {{0x050, 0}, {id(0x050, 0x1000), true}},
         {{0x050, 0x1000}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<RegisterValue> out;
        ASSERT_TRUE(dspSettingsToRegisters(c.family, c.values, out));
        EXPECT_EQ(out, c.expected);
    }
}

// Tests the walk over an answer packet that carries several registers. Each record is a command
// byte, 01, a two-byte address and a five-byte value with seven bits per byte: 3e 40 is 62 * 128 +
// 64 = 8000, and 1f 20 is 31 * 128 + 32 = 4000.
TEST(DspSettingsConversion, RecordWalksSkipOtherRecordsAndRefuseStrangers)
{
    const QList<uint16_t> asked{0x0026, 0x0036};
    QList<RegisterValue> out;
    // TopWisdom: 4-byte records of other kinds between the register records.
    ASSERT_TRUE(takeSettingsRecords(
        hex("00000102 d4010026 0000003e40 abcd0000 d4010036 0000001f20"), 0, 0xD4, asked, out));
    EXPECT_EQ(out, (QList<RegisterValue>{{0x26, 8000}, {0x36, 4000}}));
    // Trocen over the network: the records come after the 4-byte head.
    ASSERT_TRUE(takeSettingsRecords(hex("d7010026 d7010036 0000000007 d7010026 0000000009"), 4,
                                    0xD7, asked, out));
    // The four-byte head looks like the start of a record for 0x26 itself, so the walk must begin
    // behind it. The packet carries 0x36 before 0x26, but the result follows the order of the
    // addresses asked for.
    EXPECT_EQ(out, (QList<RegisterValue>{{0x26, 9}, {0x36, 7}}));
    // The refused packets below must leave the list as it was, even those whose first record was
    // good. The copy is compared after all three.
    const QList<RegisterValue> before = out;
    EXPECT_FALSE(takeSettingsRecords(hex("d4010026 0000000001"), 0, 0xD4, asked, out))
        << "a record short";
    EXPECT_FALSE(takeSettingsRecords(hex("d4010026 0000000001 d4010099 0000000001"), 0, 0xD4,
                                     asked, out))
        << "a record for another address";
    EXPECT_FALSE(takeSettingsRecords(hex("d4010026 0000000001 d4010036 00"), 0, 0xD4, asked, out))
        << "cut short";
    EXPECT_EQ(out, before);
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5. Minutes and seconds are padded to two digits, hours
    // are not.
    EXPECT_EQ(formatControllerTime(3725), QStringLiteral("1:02:05"));
}

// Milliseconds keep three digits, zeros and all.
TEST(DspControllerTime, MillisecondsAreThreeDigits)
{
    struct Case { int32_t ms; const char *text; };
    // 3723004 ms are 3723 whole seconds and 4 ms, so 1:02:03.004; without the padding the 4 would
    // read as four tenths. The last case shows that hours run on past 99 and do not wrap into
    // days.
    const Case cases[] = {
        {0, "0:00:00.000"},         {4, "0:00:00.004"},   {59999, "0:00:59.999"},
        {3723004, "1:02:03.004"},   {3725120, "1:02:05.120"},
        {360000000, "100:00:00.000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatControllerMilliseconds(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

TEST(DspSettingsConversion, AValueTheRegisterCannotHoldIsRefused)
{
    // The list starts out filled so that the check below can tell an emptied list from one that
    // was never touched. The 1.0 for 0x005 would fit on its own, but one value out of range
    // refuses the whole set and leaves nothing to send.
    QList<RegisterValue> out{{1, 1}};
    // 30 µm at 10^-8 mm per unit is 3e9: beyond a signed 32-bit register.
    EXPECT_FALSE(dspSettingsToRegisters(kTopWisdom,
                                        {{0x005, 1.0}, {0x021, 30.0}}, out));
    EXPECT_TRUE(out.isEmpty());
    // At a millionth per unit 5000.0 becomes 5e9, again beyond 2147483647. The accepted 21.0 that
    // follows is 2.1e9 at a hundred-millionth per unit, just inside the limit.
    EXPECT_FALSE(dspSettingsToRegisters(kRuida, {{0x021, 5000.0}}, out));
    EXPECT_TRUE(dspSettingsToRegisters(kTopWisdom, {{0x021, 21.0}}, out));
}

// ---- On the emulated controllers ---------------------------------------------------------

template<class Driver>
struct Bed
{
    // Sets up one driver joined to an emulated controller over a UDP-style link and holds a lease
    // on that link for as long as the bed lives. The tests talk to the driver and then look at the
    // controller's registers and at the commands it recorded.
    explicit Bed(DspFamily family, uint32_t hardware = kModel5)
        : on(family, ConnectionKindId::UDP), lease(on.link.get(), 1000, 0)
    {
        // The answers of the families start at different offsets on a network link, so the offset
        // is set per driver type. With if constexpr the assignment is compiled only for the driver
        // it names.
        if constexpr (std::is_same_v<Driver, Protocol_Trocen>)
            on.driver.answerOffset = Protocol_Trocen::kNetworkAnswerOffset;
        if constexpr (std::is_same_v<Driver, Protocol_Topwisdom>)
            on.driver.answerOffset = 0;
        // The driver's detection reads go out with its first operation, so a hardware word set
        // here is still in time to decide the Ruida model.
        on.controller.setHardwareWord(hardware);
    }
    Driver &driver() { return on.driver; }
    testsupport::DspControllerEmulator &controller() { return on.controller; }
    // The commands that are not the Ruida detection's reads.
    QList<QByteArray> writes() const
    {
        QList<QByteArray> out;
        // This drops every da00 register read, also those a write makes on its own account, so on
        // a Ruida bed the lists compared below hold no reads at all.
        for (const QByteArray &c : on.controller.commands())
            if (!c.startsWith(hex("da00")))
                out << c;
        return out;
    }
    OnEmulator<Driver> on;
    // Must stay declared after the emulator: members are built in this order and the lease takes
    // its link from there. On the way out the lease goes first, while the link still exists.
    ConnectionLease lease;
};

// A register value of some variety: every bit pattern region, small positive numbers.
int32_t seedFor(int address)
{
    // Multiplying by a large odd constant scatters neighbouring addresses, and the unsigned
    // overflow is well defined. The result depends on the address alone and lies between 500 and
    // 33267, never zero. For address 1 the masked part is 0x3779 = 14201, which gives 14701.
    return int32_t((uint32_t(address) * 2654435761u >> 8) & 0x7FFF) + 500;
}

// The next value of a row the user might pick: another choice, the switch flipped, a whole
// unit up (or down at the top of the range).
QVariant changed(const MachineSettingRow &row, const QVariant &old)
{
    switch (row.type) {
    case MachineSettingRow::OnOff: return !old.toBool();
    case MachineSettingRow::Choice:
        // Takes the first choice that differs from the old one. A row without another choice falls
        // through and keeps its value, so it is still written, only unchanged.
        for (const auto &option : row.options)
            if (option.value != old.toInt())
                return option.value;
        return old;
    case MachineSettingRow::Whole:
    case MachineSettingRow::Real: {
        // With a maximum of 100, 98 becomes 99 but 99.5 becomes 98.5. Only the maximum is looked
        // at.
        const double v = old.toDouble() + 1.0 <= row.maximum ? old.toDouble() + 1.0
                                                             : old.toDouble() - 1.0;
        // A Whole row has to carry an integer variant, as the editor's whole numbers do, hence the
        // rounding back from double.
        return row.type == MachineSettingRow::Whole ? QVariant(int(std::lround(v))) : QVariant(v);
    }
    default: return old;
    }
}

QJsonObject toJson(const QMap<int, QVariant> &map)
{
    // JSON keys must be strings, so the ids travel as decimal text; the way back in
    // referenceRegisters turns them into integers again.
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(QString::number(it.key()), QJsonValue::fromVariant(it.value()));
    return object;
}

// What the outside reference says the controller holds after writing `values` over `seed`.
bool referenceRegisters(const char *family, const QMap<int, QVariant> &seed,
                        const MachineSettingValues &values, QMap<int, int32_t> &out)
{
    // The script gets the family, the registers before the write and the edits as one JSON object
    // on its standard input, and prints the resulting registers in the same address-to-value form.
    QJsonObject job;
    job.insert("family", QString::fromLatin1(family));
    job.insert("registers", toJson(seed));
    job.insert("values", toJson(values));
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(KF_TEST_DATA_DIR "/laser/dsp/settings_write_reference.py")});
    // A missing python3, a timeout or a failing script all return false, which the caller asserts
    // on: without the reference the round trip fails and is not skipped.
    if (!python.waitForStarted(5000))
        return false;
    python.write(QJsonDocument(job).toJson());
    // Closing the channel gives the script its end of input. A reader that waits for all of its
    // input would otherwise hang until the timeout below.
    python.closeWriteChannel();
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return false;
    const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (auto it = result.begin(); it != result.end(); ++it)
        out.insert(it.key().toInt(), it.value().toInt());
    return true;
}

template<class Driver>
void roundTrip(DspFamily family, const char *name, DspSettingsFamily kind, int model, uint32_t hw)
{
    // The whole path for one family: seed every settings register, read, change each row, write,
    // compare the controller with the outside reference, then read again and compare with the
    // edits. The reference is worked out from the seed and the edits alone, so a mistake made the
    // same way in the driver's read and write does not cancel out.
    Bed<Driver> bed(family, hw);
    ASSERT_TRUE(bed.on.attached);
    QMap<int, QVariant> seed;
    for (uint16_t address : dspSettingsAddresses(kind, model)) {
        int32_t raw = seedFor(address);
        // This register is edited as a whole number whose value sits in bits 14-15, and a write
        // replaces the whole register with the shifted choice. The seed is therefore choice 1 with
        // the other bits clear.
        if (kind == kRuida && address == 0x200)
            raw = 1 << 14;
        bed.controller().setRegister(address, raw);
        seed.insert(address, raw);
    }
    MachineSettingsTable table;
    bed.driver().GetMachineSettingsTable(table);
    ASSERT_TRUE(bed.driver().ReadMachineSettings(table));
    const MachineSettingValues read = table.values;
    // Every shown row changed, handed over as the editor does: the changed ids and, for a bit
    // or field, its register's whole word as read.
    MachineSettingValues edits;
    // Headings have no value, and rows the read did not deliver cannot be changed from a known
    // state, so both are left out.
    for (const MachineSettingRow &row : table.rows) {
        if (row.type == MachineSettingRow::Heading || !read.contains(row.id))
            continue;
        edits.insert(row.id, changed(row, read.value(row.id)));
        // An id such as 0x00200008 belongs to register 0x0020. Handing that word over lets the
        // driver merge the bit without reading it first; the case where the word is missing has
        // its own test below.
        if (row.id > 0xFFFF)
            edits.insert(row.id >> 16, read.value(row.id >> 16));
    }
    // Guards against a pass on next to nothing, should the read deliver few of the rows.
    ASSERT_GT(edits.size(), 40);
    table.values = edits;
    ASSERT_TRUE(bed.driver().WriteMachineSettings(table));

    QMap<int, int32_t> expected;
    ASSERT_TRUE(referenceRegisters(name, seed, edits, expected)) << "python3 reference failed";
    // Every register the reference reports is checked, not just the edited ones. One that the
    // emulator does not hold turns into -999999, which stands out in the failure text.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(bed.controller().registerValue(uint16_t(it.key())).value_or(-999999), it.value())
            << "register 0x" << std::hex << it.key();

    // A new table is used so that no value left over from the first read or from the edits can
    // pass for one read back.
    MachineSettingsTable again;
    bed.driver().GetMachineSettingsTable(again);
    ASSERT_TRUE(bed.driver().ReadMachineSettings(again));
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        // The edits also hold whole words under their bare addresses. Those have no row and were
        // changed by their own bits during the write, so comparing them with the old word would
        // fail.
        const bool shownRow =
            std::any_of(table.rows.cbegin(), table.rows.cend(),
                        [&](const MachineSettingRow &r) { return r.id == it.key(); });
        if (!shownRow)
            continue;
        SCOPED_TRACE("id 0x" + QString::number(it.key(), 16).toStdString());
        // A number goes out truncated to its register's unit (the value of a raw 1): it comes
        // back at most one unit below what was written, never above.
        const double unit =
            it.key() > 0xFFFF
                ? 0.0
                : dspSettingsFromRegisters(kind, model, {{it.key(), 1}}).value(it.key()).toDouble();
        const double back = again.values.value(it.key()).toDouble();
        EXPECT_LE(back, it.value().toDouble() + 1e-9);
        // For a unit of 0.001, a written 1.0015 may come back as 1.001 but not as 1.000. The 1e-9
        // only absorbs rounding in the doubles.
        EXPECT_GT(back, it.value().toDouble() - std::max(unit, 0.0) - 1e-9);
        // Bits, fields and whole-unit numbers lose nothing to truncation and must match exactly.
        // The Ruida return position lands here too: a raw 1 has nothing in bits 14-15, so its unit
        // comes out as 0.
        if (unit == 0.0 || unit == 1.0)
            EXPECT_DOUBLE_EQ(back, it.value().toDouble());
    }
}

TEST(DspSettingsOnController, ReadChangeWriteAndReadAgainKeepEveryRow)
{
    {
        SCOPED_TRACE("Ruida RDC6442G");
        roundTrip<Protocol_Ruida>(DspFamily::Ruida, "Ruida", kRuida, 5, kModel5);
    }
    {
        SCOPED_TRACE("Ruida model 18");
        roundTrip<Protocol_Ruida>(DspFamily::Ruida, "Ruida", kRuida, 18, kModel18);
    }
    {
        SCOPED_TRACE("TopWisdom");
        roundTrip<Protocol_Topwisdom>(DspFamily::TopWisdom, "TopWisdom", kTopWisdom,
                                      0, 0);
    }
    {
        SCOPED_TRACE("Trocen");
        roundTrip<Protocol_Trocen>(DspFamily::Trocen, "Trocen", kTrocen, 0, 0);
    }
}

TEST(DspSettingsOnController, WritesGoOutAsTheControllersTakeThem)
{
    {
        SCOPED_TRACE("Ruida: 1.001 mm/s as 1000, then the closing writes");
        Bed<Protocol_Ruida> bed(DspFamily::Ruida);
        MachineSettingsTable table;
        table.values = {{0x005, 1.001}, {0x0999, 3.0}};
        ASSERT_TRUE(bed.driver().WriteMachineSettings(table));
        // The value goes out twice in each Ruida write, here as 07 68, which is 7 * 128 + 104 =
        // 1000. Registers 0x207 and 0x20B are then written with zero, in that order. The unnamed
        // 0x0999 leaves no trace in the traffic.
        EXPECT_EQ(bed.writes(), (QList<QByteArray>{hex("da010005 0000000768 0000000768"),
                                                   hex("da010207 0000000000 0000000000"),
                                                   hex("da01020b 0000000000 0000000000")}));
        bed.driver().GetMachineSettingsTable(table);
        ASSERT_TRUE(bed.driver().ReadMachineSettings(table));
        EXPECT_DOUBLE_EQ(table.values.value(0x005).toDouble(), 1.0);
    }
    {
        SCOPED_TRACE("Ruida: ids no table names");
        Bed<Protocol_Ruida> bed(DspFamily::Ruida);
        MachineSettingsTable table;
        table.values = {{0x0999, 3.0}, {0x7777, 1}};
        // With nothing left to convert, the Ruida driver still succeeds and still sends its two
        // closing writes; TopWisdom in the next block sends no command at all.
        ASSERT_TRUE(bed.driver().WriteMachineSettings(table));
        EXPECT_EQ(bed.writes(), (QList<QByteArray>{hex("da010207 0000000000 0000000000"),
                                                   hex("da01020b 0000000000 0000000000")}));
    }
    {
        SCOPED_TRACE("TopWisdom: an empty list sends nothing");
        Bed<Protocol_Topwisdom> bed(DspFamily::TopWisdom);
        MachineSettingsTable table;
        table.values = {{0x0999, 3.0}};
        EXPECT_TRUE(bed.driver().WriteMachineSettings(table));
        EXPECT_TRUE(bed.controller().commands().isEmpty());
    }
    {
        SCOPED_TRACE("TopWisdom: a step length of 30 um is refused, nothing sent");
        Bed<Protocol_Topwisdom> bed(DspFamily::TopWisdom);
        MachineSettingsTable table;
        table.values = {{0x0005, 1.0}, {0x0021, 30.0}};
        EXPECT_FALSE(bed.driver().WriteMachineSettings(table));
        // The 1.0 for 0x0005 was fine, but conversion comes before any traffic, so not even that
        // register is written.
        EXPECT_TRUE(bed.controller().commands().isEmpty());
    }
    {
        SCOPED_TRACE("Trocen: a busy controller is not written");
        Bed<Protocol_Trocen> bed(DspFamily::Trocen);
        bed.controller().setRegister(0x0651, 1); // the Trocen status word: running
        MachineSettingsTable table;
        table.values = {{0x0005, 100.0}};
        EXPECT_FALSE(bed.driver().WriteMachineSettings(table));
        // An empty optional means the emulator never stored anything at this address, so no write
        // reached it.
        EXPECT_EQ(bed.controller().registerValue(0x0005), std::nullopt);
    }
}

// A bit or field handed over without its whole word: the driver reads the word from the
// controller, changes only what was edited, and writes nothing when that read fails.
struct MissingWordCase
{
    const char *name;
    DspFamily family;
    uint16_t address;
    int32_t before;
    MachineSettingValues values;
    QByteArray readAnswer; // a plain answer replacing the controller's to the word's read
    bool written;
    int32_t after;
};

struct MissingWordOutcome
{
    // The defaults double as the result for a bed that did not attach: zero reads of the word then
    // fail the check in the test.
    bool written = false;
    std::optional<int32_t> word;
    int wordReads = 0;
};

template<class Driver>
MissingWordOutcome writeWithoutItsWord(const MissingWordCase &c, const QByteArray &readCommand)
{
    MissingWordOutcome out;
    Bed<Driver> bed(c.family);
    if (!bed.on.attached)
        return out;
    bed.controller().setRegister(c.address, c.before);
    // Replaces the controller's answer to this one read, leaving the other commands to the
    // emulator. An empty array in the case means the true answer goes through.
    if (!c.readAnswer.isEmpty())
        bed.controller().setCommandHook(readCommand, [answer = c.readAnswer](const QByteArray &) {
            return std::optional<QList<QByteArray>>({answer});
        });
    MachineSettingsTable table;
    table.values = c.values;
    out.written = bed.driver().WriteMachineSettings(table);
    out.word = bed.controller().registerValue(c.address);
    // Only the exact read of this word counts, so detection reads and reads of other registers do
    // not disturb the number.
    for (const QByteArray &command : bed.controller().commands())
        if (command == readCommand)
            ++out.wordReads;
    return out;
}

TEST(DspSettingsOnController, ABitWithoutItsWordReadsTheWordFirst)
{
    // Worked values: 0x4 with bit 0 set is 0x5; 0x0301 without bit 9 is 0x0101; the TopWisdom
    // water switch is inverted, so turning it on takes 0x5 to 0x1; 0x7 with 0x10 put in the field
    // is 0x17; 0x3401 without 0x2000 and 0x400 is 0x1001. In the failing cases the word must stay
    // exactly as it was, since a merge into an unknown word would overwrite its other bits.
    const MissingWordCase cases[] = {
        {"Ruida: the rotary bit", DspFamily::Ruida, 0x0226, 0x4, {{id(0x0226, 0x1), true}}, {},
         true, 0x5},
        {"Ruida: an axis bit cleared", DspFamily::Ruida, 0x0020, 0x0301, {{id(0x0020, 2), false}},
         {}, true, 0x0101},
        {"Ruida: the word's read answers for another address", DspFamily::Ruida, 0x0226, 0x4,
         {{id(0x0226, 0x1), true}}, hex("da010203 0000000001"), false, 0x4},
        {"TopWisdom: the water switch on clears its bit", DspFamily::TopWisdom, 0x0004, 0x5,
         {{id(0x0004, 0x4), true}}, {}, true, 0x1},
        {"TopWisdom: a field", DspFamily::TopWisdom, 0x0010, 0x7, {{id(0x0010, 0x18), 0x10}}, {},
         true, 0x17},
        {"TopWisdom: an axis bit", DspFamily::TopWisdom, 0x0030, 0x1,
         {{id(0x0030, 0x4000), true}}, {}, true, 0x4001},
        {"TopWisdom: the word's read answers for another address", DspFamily::TopWisdom, 0x0004,
         0x5, {{id(0x0004, 0x4), true}}, hex("d4010999 0000000001"), false, 0x5},
        {"Trocen: an axis bit", DspFamily::Trocen, 0x0020, 0x1001, {{id(0x0020, 0x200), true}},
         {}, true, 0x1201},
        {"Trocen: two bits of one word, read once", DspFamily::Trocen, 0x0040, 0x3401,
         {{id(0x0040, 0x2000), false}, {id(0x0040, 0x400), false}}, {}, true, 0x1001},
        {"Trocen: the word's read answers for another address", DspFamily::Trocen, 0x0020, 0x1001,
         {{id(0x0020, 0x200), true}}, hex("d7010999 0000000001"), false, 0x1001},
    };
    for (const MissingWordCase &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray read;
        MissingWordOutcome out;
        // Each family has its own read command in front of the address: for 0x0226 the Ruida one
        // is da 00 02 26. The Trocen command also carries 00 01 in front, as on the network link.
        // The bytes must match what the driver sends, because they serve both as the hook and for
        // counting.
        switch (c.family) {
        case DspFamily::Ruida:
            read = hex("da00");
            appendWord(c.address, read);
            out = writeWithoutItsWord<Protocol_Ruida>(c, read);
            break;
        case DspFamily::TopWisdom:
            read = hex("d400");
            appendWord(c.address, read);
            out = writeWithoutItsWord<Protocol_Topwisdom>(c, read);
            break;
        case DspFamily::Trocen:
            read = hex("0001d700");
            appendWord(c.address, read);
            out = writeWithoutItsWord<Protocol_Trocen>(c, read);
            break;
        }
        EXPECT_EQ(out.written, c.written);
        // Exactly one read holds for every case: two bits of the same word share it, and a wrong
        // answer is not asked for again.
        EXPECT_EQ(out.wordReads, 1);
        EXPECT_EQ(out.word, c.after);
    }
}

TEST(DspSettingsOnController, BrokenAnswersFailTheReadAndLeaveTheValues)
{
    // Each table starts with this value, so a read that fails partway shows whether it had already
    // stored something.
    const MachineSettingValues kept{{0x005, 42.0}};
    struct Case
    {
        const char *what;
        std::function<void(testsupport::DspControllerEmulator &)> fault;
    };
    // Only the read of 0x020a is disturbed in the first two cases; the other registers answer
    // properly, and that one bad answer is enough to fail the whole read.
    const Case ruidaCases[] = {
        {"garbage for an answer",
         [](auto &c) { c.setCommandHook(hex("da00020a"), [](const QByteArray &) {
                 return std::optional<QList<QByteArray>>({hex("ffff")});
             }); }},
        {"an answer for another address",
         [](auto &c) { c.setCommandHook(hex("da00020a"), [](const QByteArray &) {
                 return std::optional<QList<QByteArray>>({hex("da010203 0000000001")});
             }); }},
        {"no answer at all", [](auto &c) { c.setSilent(true); }},
    };
    for (const Case &c : ruidaCases) {
        SCOPED_TRACE(std::string("Ruida: ") + c.what);
        Bed<Protocol_Ruida> bed(DspFamily::Ruida);
        c.fault(bed.controller());
        MachineSettingsTable table;
        table.values = kept;
        EXPECT_FALSE(bed.driver().ReadMachineSettings(table));
        EXPECT_EQ(table.values, kept);
    }
    {
        SCOPED_TRACE("TopWisdom: a record packet cut short");
        Bed<Protocol_Topwisdom> bed(DspFamily::TopWisdom);
        bed.controller().setCommandHook(hex("d4000209"), [](const QByteArray &) {
            // The first record, for 0x0209, is complete; the second stops after one of its five
            // value bytes. The good record must not reach the table either.
            return std::optional<QList<QByteArray>>({hex("d4010209 0000000001 d401020a 00")});
        });
        MachineSettingsTable table;
        table.values = kept;
        EXPECT_FALSE(bed.driver().ReadMachineSettings(table));
        EXPECT_EQ(table.values, kept);
    }
    {
        SCOPED_TRACE("Trocen: garbage");
        Bed<Protocol_Trocen> bed(DspFamily::Trocen);
        bed.controller().setCommandHook(hex("0001d700"), [](const QByteArray &) {
            return std::optional<QList<QByteArray>>({QByteArray(369, '\x55')});
        });
        MachineSettingsTable table;
        table.values = kept;
        EXPECT_FALSE(bed.driver().ReadMachineSettings(table));
        EXPECT_EQ(table.values, kept);
    }
    {
        SCOPED_TRACE("Ruida: the link lost halfway through a write");
        MachineSettingsTable table;
        table.values = {{0x005, 100.0}, {0x00C, 20.0}, {0x00E, 30.0}, {0x201, 5.0}, {0x202, 6.0}};
        // Where the first write comes on a sound link, after the detection's reads.
        qsizetype firstWrite = -1;
        {
            Bed<Protocol_Ruida> sound(DspFamily::Ruida);
            ASSERT_TRUE(sound.driver().WriteMachineSettings(table));
            const QList<QByteArray> sent = sound.controller().commands();
            // Finds how many commands come before the first register write. If it were the tenth
            // command, its index would be 9, and a link lost after 9 + 2 commands would let
            // exactly two writes through.
            for (qsizetype i = 0; i < sent.size() && firstWrite < 0; ++i)
                if (sent[i].startsWith(hex("da01")))
                    firstWrite = i;
        }
        // Fails both when no write was found (-1) and when a write came first (0), because the
        // count for the second bed assumes detection reads in front.
        ASSERT_GT(firstWrite, 0);
        Bed<Protocol_Ruida> bed(DspFamily::Ruida);
        bed.controller().loseLinkAfter(int(firstWrite) + 2); // two registers get through
        EXPECT_FALSE(bed.driver().WriteMachineSettings(table));
        // The first two values arrive in thousandths: 100.0 as 100000 and 20.0 as 20000. A write
        // that breaks off does not put back what has already been stored.
        EXPECT_EQ(bed.controller().registerValue(0x005), 100000);
        EXPECT_EQ(bed.controller().registerValue(0x00C), 20000);
        // The third write is the one that got no acknowledgement: nothing after it is sent.
        EXPECT_EQ(bed.controller().registerValue(0x201), std::nullopt);
        EXPECT_EQ(bed.controller().registerValue(0x207), std::nullopt) << "no closing writes";
    }
}

TEST(DspSettingsOnController, SimulationLimitsComeFromTheSettings)
{
    Bed<Protocol_Ruida> bed(DspFamily::Ruida);
    for (auto [address, raw] : std::initializer_list<std::pair<uint16_t, int32_t>>{
             {0x023, 800000}, {0x033, 600000}, {0x005, 300000}, {0x202, 5000000},
             {0x025, 4000000}, {0x035, 6000000}, {0x225, 2000000}, {0x235, 8000000}, {0x21A, 50}})
        bed.controller().setRegister(address, raw);
    MotionSimSettings sim;
    ASSERT_TRUE(bed.driver().ReadSimParams(sim));
    // Raw values are thousandths, so 800000 in 0x023 is 800. The accelerations fit these seeds:
    // 2500 is 6000 held to the 5000 of 0x202 and halved by the 50 in 0x21A, and the Y scan figure
    // is the 8000 of 0x235 held to the 6000 of 0x035 before the factor 0.925.
    EXPECT_FLOAT_EQ(sim.maxSpeedX, 800.0f);
    EXPECT_FLOAT_EQ(sim.rapidSpeed, 300.0f);
    EXPECT_FLOAT_EQ(sim.maxAccelX, 2000.0f);
    EXPECT_FLOAT_EQ(sim.maxAccelY, 2500.0f);
    EXPECT_FLOAT_EQ(sim.maxAccelZ, 500.0f);
    EXPECT_FLOAT_EQ(sim.scanAccelX, 2000.0f * 0.925f);
    EXPECT_FLOAT_EQ(sim.scanAccelY, 6000.0f * 0.925f);
    EXPECT_FLOAT_EQ(sim.globalFactor, 1.0f);

    // The Trocen gets no 0x235 or 0x21A. Its Y scan acceleration is the 2000 of 0x225, without the
    // 0.925, although the Y axis register allows 6000.
    Bed<Protocol_Trocen> trocen(DspFamily::Trocen);
    for (auto [address, raw] : std::initializer_list<std::pair<uint16_t, int32_t>>{
             {0x023, 800000}, {0x033, 600000}, {0x005, 300000}, {0x202, 5000000},
             {0x025, 4000000}, {0x035, 6000000}, {0x225, 2000000}})
        trocen.controller().setRegister(address, raw);
    ASSERT_TRUE(trocen.driver().ReadSimParams(sim));
    EXPECT_FLOAT_EQ(sim.scanAccelY, 2000.0f);
    EXPECT_FLOAT_EQ(sim.globalFactor, 0.8f);
    // This driver has no link at all: it refuses simulation limits without needing a controller.
    Protocol_Topwisdom topWisdom;
    EXPECT_FALSE(topWisdom.ReadSimParams(sim));
}

// ---- Scanning offsets, rotary, user origin --------------------------------------------------

ScanOffsetTable offsets(int count)
{
    // Each entry gets its own speed and line shift, 100 with -0.50, 150 with -0.49 and so on, so
    // swapped or repeated entries show up when they are read back.
    ScanOffsetTable table;
    for (int i = 0; i < count; ++i)
        table.append({float(100 + 50 * i), -0.5f + 0.01f * float(i), 0.25f});
    return table;
}

TEST(RuidaScanOffsets, WriteAtMostSixteenAndReadThemBack)
{
    struct Case
    {
        int entries;
        int written;
    };
    // The three cases are a table over the limit, one below it and an empty one. The empty table
    // is a valid write too: the header then says zero entries, and reading back succeeds with an
    // empty table.
    for (const Case &c : {Case{20, 16}, Case{3, 3}, Case{0, 0}}) {
        SCOPED_TRACE(c.entries);
        Bed<Protocol_Ruida> bed(DspFamily::Ruida);
        ASSERT_TRUE(bed.driver().WriteScanOffsets(offsets(c.entries)));
        EXPECT_EQ(bed.controller().registerValue(0x544), int32_t(0x77885500 + c.written));
        // One header, two registers per entry and the two closing writes: 35 commands for 16
        // entries, 9 for three, 3 for none.
        EXPECT_EQ(bed.writes().size(), 1 + 2 * c.written + 2);
        EXPECT_EQ(bed.writes().last(), hex("da01020b 0000000000 0000000000"));
        // The register just behind the last entry must stay unwritten; with 20 entries given, this
        // is where the seventeenth would have gone.
        EXPECT_EQ(bed.controller().registerValue(0x555 + c.written), std::nullopt);
        if (c.written > 0)
            EXPECT_EQ(bed.controller().registerValue(0x555), int32_t(0xFE0C00FA))
                << "-500 um above, 250 um below";
        EXPECT_EQ(bed.driver().SupportsScanOffsetIO(), true);
        ScanOffsetTable back;
        ASSERT_TRUE(bed.driver().ReadScanOffsets(back));
        ASSERT_EQ(back.size(), c.written);
        for (int i = 0; i < c.written; ++i) {
            EXPECT_FLOAT_EQ(back[i].Speed, float(100 + 50 * i));
            // Offsets are stored as whole thousandths. Losing a single one, -489 for -490, would
            // be off by 0.001 and fail this tolerance.
            EXPECT_NEAR(back[i].LineShift, -0.5 + 0.01 * i, 1e-6);
            EXPECT_FLOAT_EQ(back[i].StartAdjust, 0.25f);
        }
    }
}

TEST(RuidaScanOffsets, ABadHeaderOrAnOffsetBeyondSixteenBitsIsRefused)
{
    Bed<Protocol_Ruida> bed(DspFamily::Ruida);
    // The upper part of the header is a fixed mark and the low byte the number of entries.
    // 0x77885511 has the right mark but 17 entries, one too many; 0x12345603 has a believable 3
    // under a wrong mark.
    for (int32_t header : {0, 0x77885511, 0x12345603}) {
        bed.controller().setRegister(0x544, header);
        ScanOffsetTable back;
        EXPECT_FALSE(bed.driver().SupportsScanOffsetIO()) << std::hex << header;
        EXPECT_FALSE(bed.driver().ReadScanOffsets(back)) << std::hex << header;
    }
    // Forgets the header reads made above, so that an empty command list below really means the
    // refused tables sent nothing.
    bed.controller().clearRecord();
    // 40.0 would be 40000 and -33.0 would be -33000, both outside -32768 to 32767. Each half of
    // the packed register is tried once, since a value too wide would spill into or lose its sign
    // in the other half.
    for (ScanOffsetTable table : {ScanOffsetTable{{200.0f, 40.0f, 0.0f}},
                                  ScanOffsetTable{{200.0f, 0.0f, -33.0f}}}) {
        EXPECT_FALSE(bed.driver().WriteScanOffsets(table));
        EXPECT_TRUE(bed.controller().commands().isEmpty());
    }
    // The outermost values that still fit, 32767 and -32768, must be accepted.
    EXPECT_TRUE(bed.driver().WriteScanOffsets({{200.0f, 32.767f, -32.768f}}));
}

TEST(DspRotaryAndOrigin, RotarySwitchKeepsTheOtherBitsAndUserOriginByFamily)
{
    struct Case
    {
        uint32_t hardware;
        bool enable;
        int32_t before;
        int32_t after;
        // Tells whether the driver is expected to read 0x207 during the switch, which only the
        // model 6 case does.
        bool readsClosingRegisters;
    };
    const Case cases[] = {
        {kModel5, false, 0x5, 0x4, false},
        {kModel5, true, 0x4, 0x5, false},
        {0x65170000, false, 0x5, 0x4, true}, // model 6 keeps its rotary on axis 3
    };
    for (const Case &c : cases) {
        Bed<Protocol_Ruida> bed(DspFamily::Ruida, c.hardware);
        // Bit 0 is the rotary switch and bit 2 stands for the rest of the word: 0x5 must become
        // 0x4 and 0x4 must become 0x5, with bit 2 kept.
        bed.controller().setRegister(0x226, c.before);
        ASSERT_TRUE(bed.driver().SetRotaryEnabled(c.enable));
        EXPECT_EQ(bed.controller().registerValue(0x226), c.after);
        EXPECT_EQ(bed.controller().commands().contains(hex("da000207")), c.readsClosingRegisters);
        // The closing write of zero to 0x20B has to follow on every model, whether or not the
        // closing registers were read.
        EXPECT_EQ(bed.controller().registerValue(0x20B), 0);
        EXPECT_FALSE(bed.driver().SetUserOrigin());
        EXPECT_FALSE(bed.driver().ClearUserOrigin());
    }
    {
        Bed<Protocol_Topwisdom> bed(DspFamily::TopWisdom);
        EXPECT_FALSE(bed.driver().SetUserOrigin());
        EXPECT_TRUE(bed.driver().ClearUserOrigin());
        // The origin command must come last, after the move: sent earlier, it would apply to
        // wherever the head stood before.
        EXPECT_EQ(bed.controller().commands().last(), hex("d112"));
        // A move that gets no answer sends no origin command.
        bed.controller().clearRecord();
        // The record is cleared first, because it still holds the d112 of the successful call and
        // would fail the loop below.
        bed.controller().setSilent(true);
        EXPECT_FALSE(bed.driver().ClearUserOrigin());
        for (const QByteArray &command : bed.controller().commands())
            EXPECT_NE(command, hex("d112"));
    }
    {
        Bed<Protocol_Trocen> bed(DspFamily::Trocen);
        EXPECT_FALSE(bed.driver().SetUserOrigin());
        EXPECT_TRUE(bed.driver().ClearUserOrigin());
        // The same order holds for Trocen: the origin command, with the network prefix 00 01, is
        // the last thing sent.
        EXPECT_EQ(bed.controller().commands().last(), hex("0001d855"));
    }
}

} // namespace
