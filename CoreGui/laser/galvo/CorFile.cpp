#include "laser/galvo/CorFile.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr qint64 kHeaderBytes = 1024;
constexpr qint64 kMaxFileBytes = 131072;

const char kSignatureV2[] = "JCZ_COR_2_1";
constexpr int kSignatureV2Length = 11;
constexpr int kSignatureV1Length = 22; // "LMC1COR_1.0" in UTF-16LE, no terminator

constexpr int kV2UnitsOffset = 28;
constexpr int kV2TableOffset = 36;
constexpr double kV2MinUnitsPerMm = 5.0;
constexpr double kFieldUnits = 65536.0; // a 16-bit field

constexpr qint64 kV1FileBytes = 68128;
constexpr int kV1CorrectionsOffset = 40;
constexpr int kV1MarkerAOffset = 360;
constexpr int kV1MarkerBOffset = 364;
constexpr int kV1UnitsOffset = 368;
constexpr int kV1FieldOffset = 376;
constexpr int kV1TableOffset = 528;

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
    unsigned char raw[sizeof(T)] = {};
    for (qsizetype i = 0; i < qsizetype(sizeof(T)); ++i) {
        if (offset + i < data.size())
            raw[i] = static_cast<unsigned char>(data.at(offset + i));
    }
    return qFromLittleEndian<T>(raw);
}

double readDouble(const QByteArray &data, qsizetype offset)
{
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
    const int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
    const int32_t clamped = magnitude > kMaxMagnitude ? kMaxMagnitude : int32_t(magnitude);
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
    reset();
    path = newPath;
}

bool CorFile::isValid()
{
    if (path.isEmpty())
        return false;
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = file.read(kHeaderBytes);
    file.close();

    if (head.startsWith(QByteArray(kSignatureV2, kSignatureV2Length))) {
        headerRead = true;
        version = 2;
        unitsPerMm = readDouble(head, kV2UnitsOffset);
        // NaN fails the comparison too, so it counts as too small.
        if (!(unitsPerMm >= kV2MinUnitsPerMm)) {
            unitsPerMm = -1.0;
            return;
        }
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
        for (double *value : {&galvo1Bulge, &galvo2Bulge, &galvo1Skew, &galvo2Skew,
                              &galvo1Trapezoid, &galvo2Trapezoid}) {
            *value = readDouble(head, at);
            at += qsizetype(sizeof(double));
        }
        headerValid = true;
        if (readInt32(head, kV1MarkerAOffset) != 0 || readInt32(head, kV1MarkerBOffset) != 0) {
            tablePresent = true;
            tablesLoaded = false;
        }
        unitsPerMm = readDouble(head, kV1UnitsOffset);
        fieldSize = readDouble(head, kV1FieldOffset);
    }
}

int16_t CorFile::toBoardValue(int32_t value)
{
    return boardValue(value);
}

void CorFile::loadTables()
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // One byte past the limit tells a file that is too large without asking for its size.
    const QByteArray data = file.read(kMaxFileBytes + 1);
    file.close();
    if (data.size() > kMaxFileBytes)
        return;

    if (version == 2) {
        tableX.fill(0, kTableSize);
        tableY.fill(0, kTableSize);
        int16_t *x = tableX.data();
        int16_t *y = tableY.data();
        for (int i = 0; i < kTableSize; ++i) {
            const qsizetype at = kV2TableOffset + qsizetype(i) * 8;
            x[i] = boardValue(readInt32(data, at));
            y[i] = boardValue(readInt32(data, at + 4));
        }
        tablesLoaded = true;
    } else if (version == 1) {
        if (data.size() != kV1FileBytes)
            return;
        if (readInt32(data, kV1MarkerAOffset) == 0 && readInt32(data, kV1MarkerBOffset) == 0)
            return;
        tableX.fill(0, kTableSize);
        tableY.fill(0, kTableSize);
        int16_t *x = tableX.data();
        int16_t *y = tableY.data();
        for (int i = 0; i < kTableSize; ++i) {
            const qsizetype at = kV1TableOffset + qsizetype(i) * 16;
            x[i] = boardValue(roundToInt32(readDouble(data, at)));
            y[i] = boardValue(roundToInt32(readDouble(data, at + 8)));
        }
        tablesLoaded = true;
    }
}

bool CorFile::getTables(QList<int16_t> &outX, QList<int16_t> &outY)
{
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
