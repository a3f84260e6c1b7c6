// Ten thousand mutated COR files and EZCad and TarvoDesk configurations, from a fixed seed, read
// the way the program reads them (run under the sanitizers, this is where memory and
// arithmetic faults would show). Besides not crashing, each case keeps the invariants that
// matter downstream: whole tables, no negative zero sent to the board, and only finite numbers
// written into a device.

#include "laser/galvo/CorFile.h"
#include "laser/galvo/GalvoConfigImport.h"
#include "laser/galvo/GalvoConfigImportReader.h"

#include "core/AppGlobals.h"
#include "laser/DeviceProfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <bit>
#include <cstring>
#include <random>

namespace {

// The COR loop alternates its two templates, so each gets 2000 cases. The config loop runs once
// per form, 6000 in all, which makes ten thousand together.
constexpr int kCorCases = 4000;
constexpr int kConfigCases = 3000; // per form
constexpr uint32_t kSeed = 0x275;

// Truncate matters because the same path is rewritten for each case: without it the tail of a
// longer earlier file would survive a shorter one. The file is closed when the function returns,
// so the bytes are on disk before a reader opens it. A failed ASSERT leaves just this helper; the
// caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Goes through an integer so that the byte order is fixed and the offset need not be aligned (28
// below is not a multiple of 8). The offset is not checked: the caller must leave 8 bytes after
// it.
void putDouble(QByteArray &bytes, int offset, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, bytes.data() + offset);
}

// A well-formed file of either version with an all-zero table, the starting point for the
// mutations.
QByteArray corTemplate(bool version1)
{
    if (version1) {
        QByteArray bytes(68128, '\0');
        const QByteArray sig("LMC1COR_1.0");
        // One character in every second byte, the zero fill serving as the high halves: the 11
        // characters take up bytes 0 to 21 as two-byte little-endian text.
        for (int i = 0; i < sig.size(); ++i)
            bytes[2 * i] = sig[i];
        qToLittleEndian<qint32>(1, bytes.data() + 360);
        putDouble(bytes, 376, 110.0);
        return bytes;
    }
    // A 36-byte header and 4225 (65 x 65) entries of 8 bytes, 33836 bytes in all. The double at 28
    // fills the header's last 8 bytes, and the signature is copied without its terminator.
    QByteArray bytes(36 + 4225 * 8, '\0');
    std::memcpy(bytes.data(), "JCZ_COR_2_1", 11);
    putDouble(bytes, 28, 595.78);
    return bytes;
}

// Takes its own copy, so the shared template stays whole from case to case. First come 0 to 40
// overwritten bytes, then at most one larger change.
QByteArray mutate(QByteArray bytes, std::mt19937 &rng)
{
    std::uniform_int_distribution<int> what(0, 9);
    const int flips = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < flips && !bytes.isEmpty(); ++i) {
        const auto at = std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(rng);
        bytes[at] = char(rng());
    }
    // Seven of the ten draws fall to the default and leave just the overwritten bytes; the
    // template's length then survives and the reader gets beyond its size checks.
    switch (what(rng)) {
    case 0: bytes.truncate(std::uniform_int_distribution<qsizetype>(0, bytes.size())(rng)); break;
    case 1: bytes.append(std::uniform_int_distribution<int>(1, 70000)(rng), char(rng())); break;
    case 2: // a table value of any size, or a header double of any kind
        // The furthest write starts at 70 * 8 = 560 and ends before 568, which the size test
        // covers. Offset 376 (47 * 8) is among the targets, so version 1's header double can
        // become NaN or infinite.
        if (bytes.size() > 600)
            putDouble(bytes, std::uniform_int_distribution<int>(0, 70)(rng) * 8,
                      std::bit_cast<double>(uint64_t(rng()) << 32 | rng()));
        break;
    default: break;
    }
    return bytes;
}

// A third of the values are awkward on purpose: empty, not finite, beyond float (1e39), one past
// the largest int32 (2147483648), padded, or with a decimal comma.
QByteArray randomValue(std::mt19937 &rng)
{
    static const char *const specials[] = {"", "nan", "inf", "-inf", "1e39", "-1e39", "3.4e38",
                                           "1e308", "-0", "0x10", "<b>&'\"", "12.7", "-1", "2147483648",
                                           " 5", "5 ", "1,5"};
    if (rng() % 3 == 0)
        return specials[rng() % std::size(specials)];
    // Between 1 and 12 significant digits. At low precision 'g' switches to exponents, so 123456
    // with one digit is written as 1e+05.
    return QByteArray::number(std::uniform_real_distribution<double>(-1e6, 1e6)(rng), 'g',
                              int(rng() % 12) + 1);
}

// Keys come from the importer's own table, so seven in eight are names it knows; the rest are
// junk. The table must not be empty, as its size is used as a divisor.
QByteArray randomConfig(GalvoConfigImport::Form form, const QString &cor, std::mt19937 &rng)
{
    const QStringList keys = GalvoConfigImport::keyTableOf(form).keys();
    const bool ezcad = form == GalvoConfigImport::Form::Ezcad;
    QByteArray text;
    // One text in ten has no section header, and one in twenty of the others has a space before
    // it.
    if (rng() % 10 != 0)
        text += (rng() % 20 == 0 ? " " : "") + QByteArray(ezcad ? "[LMC_CFG]" : "[default]") + "\n";
    const int lines = int(rng() % 60);
    for (int i = 0; i < lines; ++i) {
        const QByteArray key = rng() % 8 == 0 ? QByteArray("JUNK") + QByteArray::number(rng() % 5)
                                               : keys.at(int(rng() % keys.size())).toUtf8();
        // Two thirds of the lines are plain key=value. The others open another section, put a
        // second '=' in the value, or set the correction file and its switch, so that lens files
        // are really followed.
        switch (rng() % 12) {
        case 0: text += "[section" + QByteArray::number(rng() % 3) + "]\n"; break;
        case 1: text += key + "=" + randomValue(rng) + "=" + randomValue(rng) + "\n"; break;
        case 2: text += (ezcad ? "CORFILE=" : "COR_FILENAME=") + (rng() % 2 ? cor.toUtf8() : QByteArray("/nonexistent/x.cor")) + "\n"; break;
        case 3: text += (ezcad ? "ENABLECORFILE=" : "LEN_ENABLECORFILE=") + QByteArray::number(rng() % 2) + "\n"; break;
        default: text += key + "=" + randomValue(rng) + "\n"; break;
        }
    }
    return text;
}

// Width and height are fields of their own, so they are tested apart from the settings. Values
// that are not numbers are passed over, and nested ones are not searched.
bool allFinite(const DeviceProfile &device)
{
    if (!std::isfinite(device.width) || !std::isfinite(device.height))
        return false;
    for (auto it = device.settings.begin(); it != device.settings.end(); ++it) {
        if (it.value().isDouble() && !std::isfinite(it.value().toDouble()))
            return false;
    }
    return true;
}

TEST(GalvoImportFuzz, MutatedFilesKeepTheInvariants)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // The folder is a program-wide global. Pointing it into the scratch directory keeps the files
    // that applying a configuration leaves there out of the user's own settings.
    const QString saved = appGlobals.settingsFolder;
    appGlobals.settingsFolder = scratch.filePath(QStringLiteral("settings"));
    QDir().mkpath(appGlobals.settingsFolder);
    // One generator serves both halves, so changing the number of draws in the first also changes
    // each configuration in the second.
    std::mt19937 rng(kSeed);
    const QString corPath = scratch.filePath(QStringLiteral("lens.cor"));
    const QByteArray templates[] = {corTemplate(true), corTemplate(false)};

    int valid = 0, tables = 0;
    for (int i = 0; i < kCorCases; ++i) {
        writeFile(corPath, mutate(templates[i % 2], rng));
        CorFile cor;
        cor.setPath(corPath);
        valid += cor.isValid();
        QList<int16_t> x, y;
        if (cor.isValid() && cor.hasTable() && cor.getTables(x, y)) {
            ++tables;
            ASSERT_EQ(x.size(), CorFile::kTableSize) << "case " << i;
            ASSERT_EQ(y.size(), CorFile::kTableSize) << "case " << i;
            // INT16_MIN is 0x8000, the sign bit with no magnitude. Indexing y by x's size relies
            // on the two size checks above.
            for (qsizetype k = 0; k < x.size(); ++k)
                ASSERT_TRUE(x.at(k) != INT16_MIN && y.at(k) != INT16_MIN) << "case " << i;
        }
        EXPECT_TRUE(cor.version == -1 || cor.version == 1 || cor.version == 2);
    }
    // The mutations leave both outcomes common, so both paths were exercised.
    EXPECT_GT(valid, kCorCases / 4);
    EXPECT_GT(tables, kCorCases / 10);

    int accepted = 0, blocked = 0;
    for (GalvoConfigImport::Form form : {GalvoConfigImport::Form::Ezcad, GalvoConfigImport::Form::TarvoDesk}) {
        const QString config = scratch.filePath(QStringLiteral("plug/markcfg7"));
        QDir().mkpath(scratch.filePath(QStringLiteral("plug")));
        for (int i = 0; i < kConfigCases; ++i) {
            // The lens file is renewed too, since the configuration may name it: a damaged lens
            // and a damaged configuration can meet in one case.
            writeFile(corPath, mutate(templates[i % 2], rng));
            writeFile(config, randomConfig(form, corPath, rng));
            GalvoConfigImportReader reader(form);
            reader.load(config);
            if (!reader.accepted())
                continue;
            ++accepted;
            ASSERT_FALSE(reader.summaryHtml().isEmpty());
            // A reader with problems must still give a summary, but it is not applied to a device.
            if (!reader.problems().isEmpty()) {
                ++blocked;
                continue;
            }
            DeviceProfile device;
            reader.apply(device);
            ASSERT_TRUE(allFinite(device)) << "case " << i << "\n"
                                           << QJsonDocument(device.settings).toJson().toStdString();
            // Clears what apply() left, so that no case sees another's files. The list is complete
            // before the first removal.
            for (const QString &copy : QDir(appGlobals.settingsFolder).entryList(QDir::Files))
                QFile::remove(appGlobals.settingsFolder + QLatin1Char('/') + copy);
        }
    }
    // More than 3000 of the 6000 cannot come from one form alone, so both must have accepted
    // something. The last check proves that apply() was reached.
    EXPECT_GT(accepted, kConfigCases);
    EXPECT_GT(blocked, 0);
    EXPECT_LT(blocked, accepted);
    appGlobals.settingsFolder = saved;
}

} // namespace
