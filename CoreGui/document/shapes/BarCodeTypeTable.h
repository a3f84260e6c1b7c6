#pragma once
// The barcode types the program offers: one row per zint symbology or marker dictionary, with
// what the properties dialog shows for it. Built once and only read afterwards, from any thread.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>

// One zint option of a type.
struct BarCodeOptionInfo
{
    // kind values: the properties dialog's control.
    enum : int32_t { NoControl = 0, ChoiceList = 1, CheckBox = 2 };

    bool offered = false;
    int32_t kind = NoControl;
    QString label;          // untranslated; translatedLabel() for display
    QList<int32_t> values;  // in order; a check box has values[0] off, values[1] on
    QStringList valueNames; // untranslated names of the first values
    int32_t defaultValue = 0;

    QString translatedLabel() const;
    // The name shown for values[index]: its translated name, or the number.
    QString translatedValueName(int index) const;
};

// One row of the type table.
struct BarCodeTypeInfo
{
    int32_t id = 0;
    QString name;          // untranslated; translatedName() for display
    int32_t maxLength = 0; // UTF-8 bytes
    bool singleLine = false;
    BarCodeOptionInfo option1;
    BarCodeOptionInfo option2;
    BarCodeOptionInfo option3;
    bool acceptsGs1 = false;
    bool showsText = false;
    int32_t markerDictionary = -1; // an OpenCV predefined dictionary; -1 for zint types

    bool isMarker() const { return markerDictionary >= 0; }
    QString translatedName() const;
};

class BarCodeTypeTable
{
public:
    // The row of id; an id without a row gives a default row (nothing offered, no marker
    // dictionary), so an unknown type goes to zint unchanged.
    const BarCodeTypeInfo &lookup(int32_t id) const;
    bool contains(int32_t id) const;
    // Every row, by id.
    const QMap<int32_t, BarCodeTypeInfo> &rows() const;

private:
    friend void buildBarCodeTypeTable();
    void buildOnce() const;

    mutable std::once_flag m_built;
    mutable QMap<int32_t, BarCodeTypeInfo> m_rows;
};

extern BarCodeTypeTable barCodeTypeTable;

// Fills barCodeTypeTable. Any number of calls, from any thread, fill it once; every reader of
// the table calls it first, so the table is complete whoever comes first.
void buildBarCodeTypeTable();

// Translation context of the table's texts.
inline constexpr char kBarCodeTypeContext[] = "BarCodeType";
