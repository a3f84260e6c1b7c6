#pragma once
// One JCZ lens-correction file (".cor"), read only: its header (usable or not, the field size
// and, for version 1, six correction values) and its two 65 x 65 tables in the board's
// sign-magnitude form. A plain value; the caller that builds it owns it, on any one thread.

#include <QList>
#include <QString>

#include <cstdint>

class CorFile
{
public:
    static constexpr int kGridSize = 65;
    static constexpr int kTableSize = kGridSize * kGridSize; // 4225 points

    CorFile();

    void reset();
    // Resets the record and names the file; nothing is read yet.
    void setPath(const QString &path);
    // Reads the header on the first call (and again on every call while the file's signature is
    // not recognised); whether the file describes a usable correction.
    bool isValid();
    // Whether the last header read found a table of the file's own.
    bool hasTable() const;
    void readHeader();
    void loadTables();
    // Both tables, read on the first call; false (outX and outY untouched) when the file has
    // no table or it cannot be read.
    bool getTables(QList<int16_t> &outX, QList<int16_t> &outY);

    // The board form of one correction: sign in bit 15, magnitude in bits 0-14, saturated at
    // 32767 so that a large value never turns into one of the opposite sign.
    static int16_t toBoardValue(int32_t value);

    double unitsPerMm = -1.0;
    double fieldSize = -1.0;
    double galvo1Skew = 1.0;
    double galvo2Skew = 1.0;
    double galvo1Trapezoid = 1.0;
    double galvo2Trapezoid = 1.0;
    double galvo1Bulge = 1.0;
    double galvo2Bulge = 1.0;
    QString path;
    // Why the file is not usable (header) or its tables were not read; empty otherwise.
    QString error;
    bool headerRead = false;
    bool tablesLoaded = false;
    bool headerValid = false;
    bool tablePresent = false;
    int32_t version = -1;
    QList<int16_t> tableX;
    QList<int16_t> tableY;
};
