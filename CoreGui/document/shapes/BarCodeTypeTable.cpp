#include "document/shapes/BarCodeTypeTable.h"

#include <QCoreApplication>

#include <zint.h>

BarCodeTypeTable barCodeTypeTable;

namespace {

// OpenCV's predefined marker dictionaries the table uses (cv::aruco::PREDEFINED_DICTIONARY_NAME).
constexpr int32_t kDict7x7_1000 = 15;
constexpr int32_t kDictAprilTag16h5 = 17;
constexpr int32_t kDictAprilTag25h9 = 18;
constexpr int32_t kDictAprilTag36h10 = 19;
constexpr int32_t kDictAprilTag36h11 = 20;
constexpr int32_t kDictArucoMip36h12 = 21;

// Marker rows take ids from here on, above every zint symbology.
constexpr int32_t kMarkerAprilTag16h5 = 256;
constexpr int32_t kMarkerAprilTag25h9 = 257;
constexpr int32_t kMarkerAprilTag36h10 = 258;
constexpr int32_t kMarkerAprilTag36h11 = 259;
constexpr int32_t kMarkerArucoMip = 261;
constexpr int32_t kMarkerAruco7x7 = 262;

// Data Matrix's third option: 100 forces square symbols.
constexpr int32_t kForceSquare = 100;
constexpr int32_t kMarkerMaxLength = 16;

struct Flags
{
    bool singleLine = false;
    bool showsText = false;
    bool acceptsGs1 = false;
};

BarCodeTypeInfo row(int32_t id, const char *name, int32_t maxLength, Flags flags)
{
    BarCodeTypeInfo info;
    info.id = id;
    info.name = QString::fromLatin1(name);
    info.maxLength = maxLength;
    info.singleLine = flags.singleLine;
    info.showsText = flags.showsText;
    info.acceptsGs1 = flags.acceptsGs1;
    return info;
}

BarCodeTypeInfo marker(int32_t id, const char *name, int32_t dictionary)
{
    BarCodeTypeInfo info = row(id, name, kMarkerMaxLength, {true, false, false});
    info.markerDictionary = dictionary;
    return info;
}

// A choice list of the values first..last; names label the first values.
BarCodeOptionInfo choices(const char *label, int32_t first, int32_t last, int32_t defaultValue,
                          const QStringList &names = {})
{
    BarCodeOptionInfo option;
    option.offered = true;
    option.kind = BarCodeOptionInfo::ChoiceList;
    option.label = QString::fromLatin1(label);
    for (int32_t v = first; v <= last; ++v)
        option.values.append(v);
    option.valueNames = names;
    option.defaultValue = defaultValue;
    return option;
}

const char *const kSpacing = QT_TRANSLATE_NOOP("BarCodeType", "Extra Data Spacing");
const char *const kErrorCorrection = QT_TRANSLATE_NOOP("BarCodeType", "Error Correction Level");

BarCodeOptionInfo spacing(int32_t first)
{
    constexpr int32_t kWidestSpacing = 12;
    return choices(kSpacing, first, kWidestSpacing, first);
}

BarCodeOptionInfo pdfLevels()
{
    constexpr int32_t kHighestPdfLevel = 8;
    // "Auto" stays as it is: zint's own word for its automatic choice.
    return choices(kErrorCorrection, 0, kHighestPdfLevel, 0, {QStringLiteral("Auto")});
}

QStringList levelNames(int count)
{
    const QStringList names = {QStringLiteral(QT_TRANSLATE_NOOP("BarCodeType", "Low")),
                               QStringLiteral(QT_TRANSLATE_NOOP("BarCodeType", "Medium")),
                               QStringLiteral(QT_TRANSLATE_NOOP("BarCodeType", "High")),
                               QStringLiteral(QT_TRANSLATE_NOOP("BarCodeType", "Very High"))};
    return names.mid(0, count);
}

BarCodeOptionInfo levels(int count)
{
    return choices(kErrorCorrection, 1, count, 1, levelNames(count));
}

void fill(QMap<int32_t, BarCodeTypeInfo> &rows)
{
    const Flags text{true, true, false};
    const auto add = [&rows](const BarCodeTypeInfo &info) { rows.insert(info.id, info); };

    //: Do not translate
    add(row(BARCODE_C25STANDARD, QT_TRANSLATE_NOOP("BarCodeType", "2 of 5"), 80, text));
    //: Do not translate
    add(row(BARCODE_C25IATA, QT_TRANSLATE_NOOP("BarCodeType", "2 of 5 IATA"), 45, text));
    //: Do not translate
    add(row(BARCODE_C25IND, QT_TRANSLATE_NOOP("BarCodeType", "2 of 5 Industrial"), 45, text));
    //: Do not translate
    add(row(BARCODE_PLESSEY, QT_TRANSLATE_NOOP("BarCodeType", "Plessey"), 65, text));
    //: Code as in barcode
    add(row(BARCODE_EXCODE39, QT_TRANSLATE_NOOP("BarCodeType", "Code 39"), 85, text));
    //: Do not translate
    add(row(BARCODE_VIN, QT_TRANSLATE_NOOP("BarCodeType", "VIN"), 17, text));
    //: Code as in barcode
    add(row(BARCODE_CODE93, QT_TRANSLATE_NOOP("BarCodeType", "Code 93"), 85, text));
    //: Code as in barcode
    add(row(BARCODE_CODE128, QT_TRANSLATE_NOOP("BarCodeType", "Code 128"), 512, {false, true, true}));
    //: Code as in barcode
    add(row(BARCODE_GS1_128, QT_TRANSLATE_NOOP("BarCodeType", "Code 128 GS1"), 512, {false, true, false}));

    //: Do not translate
    BarCodeTypeInfo ean = row(BARCODE_EANX, QT_TRANSLATE_NOOP("BarCodeType", "EAN"), 18, text);
    ean.option2 = spacing(7);
    add(ean);
    //: Do not translate
    BarCodeTypeInfo isbn = row(BARCODE_ISBNX, QT_TRANSLATE_NOOP("BarCodeType", "ISBN"), 19, text);
    isbn.option2 = spacing(7);
    add(isbn);
    //: Do not translate
    BarCodeTypeInfo upca = row(BARCODE_UPCA, QT_TRANSLATE_NOOP("BarCodeType", "UPC A"), 17, text);
    upca.option2 = spacing(9);
    add(upca);
    //: Do not translate
    BarCodeTypeInfo upce = row(BARCODE_UPCE, QT_TRANSLATE_NOOP("BarCodeType", "UPC E"), 17, {true, false, false});
    upce.option2 = spacing(9);
    add(upce);
    //: Do not translate
    add(row(BARCODE_CODABAR, QT_TRANSLATE_NOOP("BarCodeType", "CodaBar"), 60, {false, true, false}));

    //: Do not translate
    BarCodeTypeInfo pdf = row(BARCODE_PDF417, QT_TRANSLATE_NOOP("BarCodeType", "PDF417"), 1850, {});
    pdf.option1 = pdfLevels();
    add(pdf);
    //: Do not translate
    BarCodeTypeInfo pdfCompact = row(BARCODE_PDF417COMP, QT_TRANSLATE_NOOP("BarCodeType", "PDF417 Compact"), 1850, {});
    pdfCompact.option1 = pdfLevels();
    add(pdfCompact);
    //: Do not translate
    BarCodeTypeInfo pdfMicro = row(BARCODE_MICROPDF417, QT_TRANSLATE_NOOP("BarCodeType", "PDF417 Micro"), 1850, {});
    pdfMicro.option1 = pdfLevels();
    add(pdfMicro);

    //: Do not translate
    BarCodeTypeInfo matrix = row(BARCODE_DATAMATRIX, QT_TRANSLATE_NOOP("BarCodeType", "DataMatrix"), 2300, {false, false, true});
    matrix.option3.offered = true;
    matrix.option3.kind = BarCodeOptionInfo::CheckBox;
    matrix.option3.label = QStringLiteral(QT_TRANSLATE_NOOP("BarCodeType", "Force Square"));
    matrix.option3.values = {0, kForceSquare};
    matrix.option3.defaultValue = kForceSquare;
    add(matrix);

    //: Do not translate
    BarCodeTypeInfo qr = row(BARCODE_QRCODE, QT_TRANSLATE_NOOP("BarCodeType", "QR Code"), 4000, {false, false, true});
    qr.option1 = levels(4);
    add(qr);
    //: Do not translate QR Micro
    BarCodeTypeInfo microQr = row(BARCODE_MICROQR, QT_TRANSLATE_NOOP("BarCodeType", "QR Micro"), 17, {true, false, false});
    microQr.option1 = levels(3);
    add(microQr);
    // rMQR knows only the levels M and H, zint's 2 and 4; zint refuses 1 and 3.
    //: Do not translate QR Micro
    BarCodeTypeInfo rmqr = row(BARCODE_RMQR, QT_TRANSLATE_NOOP("BarCodeType", "QR Micro Rectangular"), 150, {});
    constexpr int32_t kRmqrMedium = 2;
    constexpr int32_t kRmqrHigh = 4;
    rmqr.option1 = choices(kErrorCorrection, kRmqrMedium, kRmqrMedium, kRmqrMedium);
    rmqr.option1.values = {kRmqrMedium, kRmqrHigh};
    rmqr.option1.valueNames = levelNames(3).mid(1);
    add(rmqr);
    //: Do not translate
    BarCodeTypeInfo aztec = row(BARCODE_AZTEC, QT_TRANSLATE_NOOP("BarCodeType", "Aztec"), 3000, {false, false, true});
    aztec.option1 = levels(4);
    add(aztec);
    //: Do not translate
    BarCodeTypeInfo hanXin = row(BARCODE_HANXIN, QT_TRANSLATE_NOOP("BarCodeType", "Chinese Sensible Code"), 2100, {});
    hanXin.option1 = levels(4);
    add(hanXin);
    //: Do not translate
    BarCodeTypeInfo grid = row(BARCODE_GRIDMATRIX, QT_TRANSLATE_NOOP("BarCodeType", "Grid Matrix"), 1750, {});
    constexpr int32_t kGridLevels = 5;
    grid.option1 = choices(kErrorCorrection, 1, kGridLevels, 1,
                           {QStringLiteral(QT_TRANSLATE_NOOP("BarCodeType", "10%")),
                            QStringLiteral(QT_TRANSLATE_NOOP("BarCodeType", "20%")),
                            QStringLiteral(QT_TRANSLATE_NOOP("BarCodeType", "30%")),
                            QStringLiteral(QT_TRANSLATE_NOOP("BarCodeType", "40%")),
                            QStringLiteral(QT_TRANSLATE_NOOP("BarCodeType", "50%"))});
    add(grid);

    //: AprilTag is a barcode type
    add(marker(kMarkerAprilTag16h5, QT_TRANSLATE_NOOP("BarCodeType", "AprilTag 16h5"), kDictAprilTag16h5));
    //: AprilTag is a barcode type
    add(marker(kMarkerAprilTag25h9, QT_TRANSLATE_NOOP("BarCodeType", "AprilTag 25h9"), kDictAprilTag25h9));
    //: AprilTag is a barcode type
    add(marker(kMarkerAprilTag36h10, QT_TRANSLATE_NOOP("BarCodeType", "AprilTag 36h10"), kDictAprilTag36h10));
    //: AprilTag is a barcode type
    add(marker(kMarkerAprilTag36h11, QT_TRANSLATE_NOOP("BarCodeType", "AprilTag 36h11"), kDictAprilTag36h11));
    // The row stays for stored projects, so that its id never reaches zint; the dictionary it
    // names is not in every OpenCV (generation then reports it).
    //: ArUco is a marker type; MIP names the marker family of its authors. Do not translate
    add(marker(kMarkerArucoMip, QT_TRANSLATE_NOOP("BarCodeType", "ArUco MIP 36h11"), kDictArucoMip36h12));
    //: ArUco is a marker type; OpenCV is the library whose 7x7 markers these are. Do not translate
    add(marker(kMarkerAruco7x7, QT_TRANSLATE_NOOP("BarCodeType", "ArUco OpenCV 7x7"), kDict7x7_1000));
}

} // namespace

QString BarCodeOptionInfo::translatedLabel() const
{
    return QCoreApplication::translate(kBarCodeTypeContext, label.toUtf8().constData());
}

QString BarCodeOptionInfo::translatedValueName(int index) const
{
    if (index < 0 || index >= values.size())
        return {};
    if (index >= valueNames.size())
        return QString::number(values.at(index));
    const QString &name = valueNames.at(index);
    if (name == QLatin1String("Auto"))
        return name;
    return QCoreApplication::translate(kBarCodeTypeContext, name.toUtf8().constData());
}

QString BarCodeTypeInfo::translatedName() const
{
    return QCoreApplication::translate(kBarCodeTypeContext, name.toUtf8().constData());
}

void BarCodeTypeTable::buildOnce() const
{
    std::call_once(m_built, [this] { fill(m_rows); });
}

const BarCodeTypeInfo &BarCodeTypeTable::lookup(int32_t id) const
{
    static const BarCodeTypeInfo kUnknownType;
    buildOnce();
    const auto it = m_rows.constFind(id);
    return it == m_rows.cend() ? kUnknownType : *it;
}

bool BarCodeTypeTable::contains(int32_t id) const
{
    buildOnce();
    return m_rows.contains(id);
}

const QMap<int32_t, BarCodeTypeInfo> &BarCodeTypeTable::rows() const
{
    buildOnce();
    return m_rows;
}

void buildBarCodeTypeTable()
{
    barCodeTypeTable.buildOnce();
}
