// Reading a COR file and converting both of its tables into the board's form, for a version-1
// (float64) and a version-2 (int32) file, beside a memcpy of the same file's bytes as the floor.
// Each iteration is one whole file: header, one pass over the 4225 points, two tables out.
#include "laser/galvo/CorFile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>
#include <random>

namespace {

constexpr int kPoints = CorFile::kTableSize;

// Goes through the integer bit pattern so the bytes are little-endian on any host. The offset need
// not be a multiple of eight (28 is used below), but eight bytes must fit after it.
void putDouble(QByteArray &bytes, qsizetype offset, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, bytes.data() + offset);
}

// The fixed seed gives the same values on every run. Any version other than 1 gets the int32
// layout.
QByteArray makeFile(int version)
{
    std::mt19937 rng(110);
    std::uniform_int_distribution<int> value(-40000, 40000);
    if (version == 1) {
        // 528 header bytes plus two 8-byte doubles for each of 4225 points: 528 + 67,600 = 68,128.
        QByteArray bytes(68128, '\0');
        const QByteArray sig("LMC1COR_1.0");
        // One signature character goes into every second byte; the zero fill supplies the bytes
        // between.
        for (int i = 0; i < sig.size(); ++i)
            bytes[2 * i] = sig[i];
        qToLittleEndian<qint32>(1, bytes.data() + 360);
        putDouble(bytes, 376, 110.0);
        for (int i = 0; i < 2 * kPoints; ++i)
            putDouble(bytes, 528 + qsizetype(i) * 8, value(rng) + 0.25);
        return bytes;
    }
    // Two 4-byte integers per point after 36 header bytes: 36 + 33,800 = 33,836.
    QByteArray bytes(36 + kPoints * 8, '\0');
    std::memcpy(bytes.data(), "JCZ_COR_2_1", 11);
    putDouble(bytes, 28, 595.78);
    for (int i = 0; i < 2 * kPoints; ++i)
        qToLittleEndian<qint32>(value(rng), bytes.data() + 36 + qsizetype(i) * 4);
    return bytes;
}

// Keeps each file both on disk for the reader and in memory for the memcpy, at index version - 1.
// The temporary directory is removed when the object is destroyed.
struct Files
{
    Files()
    {
        for (int version : {1, 2}) {
            bytes[version - 1] = makeFile(version);
            paths[version - 1] = dir.filePath(QStringLiteral("v%1.cor").arg(version));
            QFile file(paths[version - 1]);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes[version - 1]);
        }
    }
    QTemporaryDir dir;
    QByteArray bytes[2];
    QString paths[2];
};

// Built on the first call, which both benchmarks make before their timed loops.
Files &files()
{
    static Files f;
    return f;
}

void BM_CorFileReadAndConvert(benchmark::State &state)
{
    const QString path = files().paths[state.range(0) - 1];
    QList<int16_t> x, y;
    for (auto _ : state) {
        // A new object per iteration keeps state from an earlier read out of the measurement.
        CorFile cor;
        cor.setPath(path);
        const bool ok = cor.isValid() && cor.getTables(x, y);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(x.constData());
    }
    state.SetLabel(state.range(0) == 1 ? "version 1" : "version 2");
}
BENCHMARK(BM_CorFileReadAndConvert)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_CorFileMemcpyFloor(benchmark::State &state)
{
    const QByteArray &source = files().bytes[state.range(0) - 1];
    QByteArray target(source.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), size_t(source.size()));
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler treat the copied bytes as observed, so it cannot drop the repeated
        // copies.
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 1 ? "version 1" : "version 2");
}
BENCHMARK(BM_CorFileMemcpyFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
