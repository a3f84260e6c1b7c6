/*
 * Reads a lens-correction file in two stages, the header first and the point tables only when they
 * are wanted. isValid reads the header, recognises one of two signatures and records the version,
 * the scale and whether a table exists. getTables depends on that result: it refuses until a
 * header with a table has been read, then has loadTables open the file again and convert each
 * point to the board's form. The flags headerRead, headerValid, tablePresent and tablesLoaded
 * carry the state between the calls, and reset clears them all.
 */
#include "laser/galvo/CorFile.h"

#include "core/SafeFileRead.h"


#include <QByteArray>
#include <QCoreApplication>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr qint64 kHeaderBytes = 1024;
constexpr qint64 kMaxFileBytes = 131072;

const char kSignatureV2[] = "JCZ_COR_2_1";
constexpr int kSignatureV2Length = 11;
constexpr int kSignatureV1Length = 22; // "LMC1COR_1.0" in UTF-16LE, no terminator

constexpr int kV2UnitsOffset = 28;
// A complete version 2 file takes at least 36 + 4225 * 8 = 33836 bytes.
constexpr int kV2TableOffset = 36;
constexpr qint64 kV2PointBytes = 8;
constexpr double kV2MinUnitsPerMm = 5.0;
constexpr double kFieldUnits = 65536.0; // a 16-bit field

// Exactly the 528 bytes ahead of the table plus 4225 points of 16 bytes: 528 + 67600 = 68128.
constexpr qint64 kV1FileBytes = 68128;
constexpr int kV1CorrectionsOffset = 40;
constexpr int kV1MarkerAOffset = 360;
constexpr int kV1MarkerBOffset = 364;
constexpr int kV1UnitsOffset = 368;
constexpr int kV1FieldOffset = 376;
constexpr int kV1TableOffset = 528;

// The texts' translation context, declared so that lupdate files them under it too.
struct CorFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(CorFile)
};

bool finitePositive(double value)
{
    return std::isfinite(value) && value > 0.0;
}

constexpr int32_t kSignBit = 0x8000;
constexpr int32_t kMaxMagnitude = 0x7FFF;

const QByteArray &signatureV1()
{
    static const QByteArray bytes = [] {
        QByteArray out;
        for (char c : QByteArray("LMC1COR_1.0")) {
            out.append(c);
            out.append('\0');
        }
        return out;
    }();
    return bytes;
}

// Little-endian values at `offset`; bytes beyond the data read as 0.
template <typename T>
T readAt(const QByteArray &data, qsizetype offset)
{
    if (offset >= 0 && offset + qsizetype(sizeof(T)) <= data.size())
        return qFromLittleEndian<T>(data.constData() + offset);
    // Starting from zeros makes the missing high bytes count as 0: a 4-byte read at offset 10 of
    // 12 bytes takes two bytes and cannot exceed 0xFFFF.
    unsigned char raw[sizeof(T)] = {};
    for (qsizetype i = 0; i < qsizetype(sizeof(T)); ++i) {
        if (offset + i < data.size())
            raw[i] = static_cast<unsigned char>(data.at(offset + i));
    }
    return qFromLittleEndian<T>(raw);
}

double readDouble(const QByteArray &data, qsizetype offset)
{
    // The byte order is settled on the integer; memcpy then moves the bits into a double without
    // an aliasing violation.
    const quint64 bits = readAt<quint64>(data, offset);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int32_t readInt32(const QByteArray &data, qsizetype offset)
{
    return static_cast<int32_t>(readAt<quint32>(data, offset));
}

// To the nearest integer (halves away from zero) in 32 bits; values a 32-bit integer cannot
// hold saturate, NaN gives 0.
int32_t roundToInt32(double value)
{
    // NaN has to be caught first: it fails both comparisons below, and casting it to an integer is
    // undefined, as it is for values out of range.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::round(value));
}

// Kept here rather than in the exported member, so the table loops can inline it.
inline int16_t boardValue(int32_t value)
{
    // Widened to 64 bits because the negation of the lowest 32-bit value does not fit in 32.
    const int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
    const int32_t clamped = magnitude > kMaxMagnitude ? kMaxMagnitude : int32_t(magnitude);
    // Not two's complement: -5 becomes 0x8005, which reads as -32763 in an int16_t. 40000 becomes
    // 0x7FFF and -40000 becomes 0xFFFF.
    const int32_t board = value < 0 ? (kSignBit | clamped) : clamped;
    return static_cast<int16_t>(static_cast<uint16_t>(board));
}

} // namespace

CorFile::CorFile()
{
    reset();
}

void CorFile::reset()
{
    path.clear();
    error.clear();
    tableX.clear();
    tableY.clear();
    headerRead = false;
    tablesLoaded = false;
    headerValid = false;
    tablePresent = false;
    version = -1;
    unitsPerMm = -1.0;
    fieldSize = -1.0;
    galvo1Skew = galvo2Skew = 1.0;
    galvo1Trapezoid = galvo2Trapezoid = 1.0;
    galvo1Bulge = galvo2Bulge = 1.0;
}

void CorFile::setPath(const QString &newPath)
{
    // Naming the same path again also drops everything read so far, which is the way to have a
    // changed file read afresh.
    reset();
    path = newPath;
}

bool CorFile::isValid()
{
    if (path.isEmpty())
        return false;
    // A recognised file with a bad header is not read again; its verdict stands until reset.
    if (!headerRead)
        readHeader();
    return headerValid;
}

bool CorFile::hasTable() const
{
    return tablePresent;
}

void CorFile::readHeader()
{
    error.clear();
    // A FIFO or a device named here is refused before anything waits on it; the tables are
    // read, and their size bounded, only when asked for.
    FileReadResult read;
    std::unique_ptr<QFile> file = openRegularFile(path, kMaxSettingsFileBytes, read);
    if (!file) {
        error = read.reason;
        return;
    }
    const qint64 size = file->size();
    // A short file gives a short head. A version 2 header that ends before its units reads them as
    // 0 and is turned down below.
    const QByteArray head = file->read(kHeaderBytes);
    file.reset();

    if (head.startsWith(QByteArray(kSignatureV2, kSignatureV2Length))) {
        // Set on the signature alone, ahead of the checks, so that a failure further down is
        // remembered too.
        headerRead = true;
        version = 2;
        unitsPerMm = readDouble(head, kV2UnitsOffset);
        // NaN and infinity fail the comparison too.
        if (!(unitsPerMm >= kV2MinUnitsPerMm) || !std::isfinite(unitsPerMm)) {
            error = CorFileTexts::tr("its units per millimetre are not a finite number of at least %1")
                        .arg(kV2MinUnitsPerMm);
            unitsPerMm = -1.0;
            return;
        }
        const qint64 needed = kV2TableOffset + qint64(kTableSize) * kV2PointBytes;
        if (size < needed) {
            // A file of 20036 bytes is reported as holding (20036 - 36) / 8 = 2500 points. qMax
            // covers a file that ends before the table starts.
            const qint64 points = qMax<qint64>(0, (size - kV2TableOffset) / kV2PointBytes);
            error = CorFileTexts::tr("it holds %1 of its %2 points").arg(points).arg(kTableSize);
            unitsPerMm = -1.0;
            return;
        }
        // Version 2 stores no field size, so it follows from the scale: 655.36 units per
        // millimetre give 100 mm.
        fieldSize = kFieldUnits / unitsPerMm;
        headerValid = true;
        tablePresent = true;
        tablesLoaded = false;
        return;
    }
    if (head.left(kSignatureV1Length) == signatureV1()) {
        headerRead = true;
        version = 1;
        qsizetype at = kV1CorrectionsOffset;
        bool finiteCorrections = true;
        // The list order is the order in the file: six doubles at offsets 40, 48, 56, 64, 72 and
        // 80.
        for (double *value : {&galvo1Bulge, &galvo2Bulge, &galvo1Skew, &galvo2Skew,
                              &galvo1Trapezoid, &galvo2Trapezoid}) {
            *value = readDouble(head, at);
            finiteCorrections = finiteCorrections && std::isfinite(*value);
            at += qsizetype(sizeof(double));
        }
        // Either marker being nonzero announces a table. Only then must the units and field size
        // be usable; without a table the header counts as valid whatever they hold.
        const bool table = readInt32(head, kV1MarkerAOffset) != 0 || readInt32(head, kV1MarkerBOffset) != 0;
        unitsPerMm = readDouble(head, kV1UnitsOffset);
        fieldSize = readDouble(head, kV1FieldOffset);
        if (!finiteCorrections)
            error = CorFileTexts::tr("its correction values are not all finite numbers");
        else if (table && (!finitePositive(unitsPerMm) || !finitePositive(fieldSize)))
            error = CorFileTexts::tr("its units per millimetre or field size is not a finite positive number");
        // error was cleared on entry, so a text in it can only come from the two checks above. The
        // values already stored are put back to their defaults before leaving.
        if (!error.isEmpty()) {
            galvo1Skew = galvo2Skew = galvo1Trapezoid = galvo2Trapezoid = galvo1Bulge = galvo2Bulge = 1.0;
            unitsPerMm = fieldSize = -1.0;
            return;
        }
        headerValid = true;
        if (table) {
            tablePresent = true;
            tablesLoaded = false;
        }
        return;
    }
    // headerRead stays false here, so the next isValid tries the file again.
    error = CorFileTexts::tr("it is not a correction file of a known version");
}

int16_t CorFile::toBoardValue(int32_t value)
{
    return boardValue(value);
}

// Relies on the version set by readHeader. tablesLoaded is set only after both tables are filled,
// so a failed load is tried again on the next getTables.
void CorFile::loadTables()
{
    // Read again: the file may have changed since its header was read.
    QByteArray data;
    const FileReadResult read = readRegularFile(path, kMaxFileBytes, data);
    if (!read.ok()) {
        error = read.refusal == FileReadRefusal::TooLarge
                    ? CorFileTexts::tr("it is larger than the %1 bytes a correction file holds").arg(kMaxFileBytes)
                    : read.reason;
        return;
    }

    if (version == 2) {
        if (data.size() < kV2TableOffset + qint64(kTableSize) * kV2PointBytes) {
            error = CorFileTexts::tr("its tables are cut short");
            return;
        }
        // Sized before the loop, so the raw pointers stay valid and the lists detach once instead
        // of at every write.
        tableX.fill(0, kTableSize);
        tableY.fill(0, kTableSize);
        int16_t *x = tableX.data();
        int16_t *y = tableY.data();
        for (int i = 0; i < kTableSize; ++i) {
            // X and Y alternate as 32-bit integers: point 0 is at 36 and 40, point 1 at 44 and 48.
            const qsizetype at = kV2TableOffset + qsizetype(i) * 8;
            x[i] = boardValue(readInt32(data, at));
            y[i] = boardValue(readInt32(data, at + 4));
        }
        tablesLoaded = true;
    } else if (version == 1) {
        if (data.size() != kV1FileBytes) {
            error = CorFileTexts::tr("it is %1 bytes long, not the %2 of its version")
                        .arg(data.size())
                        .arg(kV1FileBytes);
            return;
        }
        if (readInt32(data, kV1MarkerAOffset) == 0 && readInt32(data, kV1MarkerBOffset) == 0) {
            error = CorFileTexts::tr("it no longer holds tables");
            return;
        }
        tableX.fill(0, kTableSize);
        tableY.fill(0, kTableSize);
        int16_t *x = tableX.data();
        int16_t *y = tableY.data();
        for (int i = 0; i < kTableSize; ++i) {
            // Here X and Y are doubles. The last point, 4224, starts at 528 + 4224 * 16 = 68112
            // and ends with the file at 68128.
            const qsizetype at = kV1TableOffset + qsizetype(i) * 16;
            // Rounding comes before the board form: -2.5 goes to -3 and then to 0x8003.
            x[i] = boardValue(roundToInt32(readDouble(data, at)));
            y[i] = boardValue(roundToInt32(readDouble(data, at + 8)));
        }
        tablesLoaded = true;
    }
}

bool CorFile::getTables(QList<int16_t> &outX, QList<int16_t> &outY)
{
    // isValid or readHeader must have run first; this method does not read the header itself and
    // returns false without one.
    if (!tablePresent)
        return false;
    if (!tablesLoaded)
        loadTables();
    if (tablesLoaded) {
        outX = tableX;
        outY = tableY;
    }
    return tablesLoaded;
}
