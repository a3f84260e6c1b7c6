// The SVG a barcode generates from: zint's vector output written as rectangles and texts, and
// a marker image of OpenCV's dictionaries traced into rectangles.

#include "document/shapes/BarCodeShape.h"
#include "document/shapes/BarCodeTypeTable.h"

#include <QTextStream>

#include <opencv2/aruco.hpp>
#include <opencv2/core.hpp>

#include <zint.h>

#include <cmath>
#include <map>

namespace {

// The predefined dictionaries this OpenCV has. OpenCV 4.6 ends at APRILTAG_36h11, and asking it
// for a higher id silently gives the 4x4 dictionary instead.
constexpr int kHighestDictionary = cv::aruco::DICT_APRILTAG_36h11;

constexpr uchar kBlack = 0;

void writeHeader(QTextStream &out, int width, int height)
{
    out << "<?xml version=\"1.0\" standalone=\"no\"?>\n";
    out << "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
           "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";
    out << "<svg width=\"" << width << "\" height=\"" << height
        << "\" stroke=\"none\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">\n";
    out << "<g id=\"barcode\" fill=\"#000000\">\n";
}

void writeFooter(QTextStream &out)
{
    out << "\n</g>\n</svg>\n";
}

// The EAN/UPC family draws its digits in a monospaced face.
bool usesMonospace(int symbology)
{
    switch (symbology) {
    case BARCODE_EANX:
    case BARCODE_EANX_CHK:
    case BARCODE_UPCA:
    case BARCODE_UPCA_CHK:
    case BARCODE_UPCE:
    case BARCODE_UPCE_CHK:
    case BARCODE_ISBNX:
    case BARCODE_EANX_CC:
    case BARCODE_UPCA_CC:
    case BARCODE_UPCE_CC:
        return true;
    default:
        return false;
    }
}

const char *anchorOf(int halign)
{
    constexpr int kLeft = 1;
    constexpr int kRight = 2;
    if (halign == kLeft)
        return "start";
    if (halign == kRight)
        return "end";
    return "middle";
}

// zint's texts read "Error 773: Input too long"; the word, number and colon go.
QString zintMessage(const char *errtxt)
{
    const QString text = QString::fromUtf8(errtxt);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? text : text.mid(colon + 2);
}

void writeRectangle(QTextStream &out, int x, int y, int length, int height)
{
    const int cell = BarCodeShape::kMarkerCellSize;
    out << 'M' << x * cell << ' ' << y * cell << 'h' << length * cell << 'v' << height * cell
        << "h-" << length * cell << 'Z';
}

} // namespace

QByteArray BarCodeShape::buildSymbolSvg(const QByteArray &data)
{
    const BarCodeTypeInfo &row = barCodeTypeTable.lookup(settings.type);
    if (row.isMarker())
        return buildMarkerSvg(row, data, 1);

    zint_symbol *symbol = ZBarcode_Create();
    if (!symbol) {
        lastError = QStringLiteral("Out of memory");
        return {};
    }
    symbol->symbology = settings.type;
    symbol->show_hrt = settings.showText ? 1 : 0;
    symbol->option_1 = settings.option1;
    symbol->option_2 = settings.option2;
    symbol->option_3 = settings.option3;
    symbol->input_mode = settings.inputMode;

    // A warning counts as a failure too: zint then made a symbol that may not read as meant.
    int result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data.constData()),
                                 static_cast<int>(data.size()));
    if (result == 0)
        result = ZBarcode_Buffer_Vector(symbol, 0);
    if (result > 0 || !symbol->vector) {
        lastError = zintMessage(symbol->errtxt);
        ZBarcode_Delete(symbol);
        return {};
    }

    const zint_vector &vector = *symbol->vector;
    QByteArray svg;
    QTextStream out(&svg);
    writeHeader(out, static_cast<int>(std::ceil(vector.width)), static_cast<int>(std::ceil(vector.height)));
    if (vector.rectangles) {
        out << "  <path d=\"";
        for (const zint_vector_rect *r = vector.rectangles; r; r = r->next)
            out << 'M' << r->x << ' ' << r->y << 'h' << r->width << 'v' << r->height << "h-" << r->width << 'Z';
        out << "\"/>";
    }
    const char *family = usesMonospace(symbol->symbology) ? "monospace" : "Arial, sans-serif";
    for (const zint_vector_string *s = vector.strings; s; s = s->next) {
        out << "\n<text x=\"" << s->x << "\" y=\"" << s->y << "\" text-anchor=\"" << anchorOf(s->halign)
            << "\" font-family=\"" << family << "\" font-size=\"" << s->fsize << '"';
        if (s->rotation != 0)
            out << " transform=\"rotate(" << s->rotation << ',' << s->x << ',' << s->y << ")\"";
        out << '>'
            << QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length).toHtmlEscaped()
            << "</text>";
    }
    writeFooter(out);
    out.flush();
    ZBarcode_Delete(symbol);
    return svg;
}

QByteArray BarCodeShape::buildMarkerSvg(const BarCodeTypeInfo &type, const QByteArray &data, int borderCells)
{
    bool isNumber = false;
    const int id = QString::fromUtf8(data).toInt(&isNumber, 10);
    if (!isNumber) {
        lastError = QStringLiteral("Invalid Number");
        return {};
    }
    if (type.markerDictionary < 0 || type.markerDictionary > kHighestDictionary) {
        lastError = QStringLiteral("Dictionary not available");
        return {};
    }

    cv::Mat image;
    int size = 0;
    try {
        const cv::Ptr<cv::aruco::Dictionary> dictionary =
            cv::aruco::getPredefinedDictionary(type.markerDictionary);
        if (id < 0 || id >= dictionary->bytesList.rows) {
            lastError = QStringLiteral("Invalid Tag ID");
            return {};
        }
        size = dictionary->markerSize + 2 * borderCells;
        // One pixel per cell; the black border ring is part of the marker.
        cv::aruco::drawMarker(dictionary, id, size, image, borderCells);
    } catch (const cv::Exception &e) {
        lastError = QString::fromUtf8(e.what());
        return {};
    }

    QByteArray svg;
    QTextStream out(&svg);
    writeHeader(out, size * kMarkerCellSize, size * kMarkerCellSize);
    out << "  <path d=\"";

    // Rows from the bottom up, pixels from the right leftwards: the written marker is the
    // image turned by half a turn, which a detector reads as the same id. Runs of black grow
    // into rectangles while the row below has a run of the same start and length.
    struct Open
    {
        int length = 0;
        int height = 0;
    };
    std::map<int, Open> open;
    const auto runsOf = [&image, size](int row) {
        std::map<int, int> runs;
        const uchar *pixels = image.ptr<uchar>(size - 1 - row);
        for (int i = 0; i < size;) {
            if (pixels[size - 1 - i] != kBlack) {
                ++i;
                continue;
            }
            const int start = i;
            while (i < size && pixels[size - 1 - i] == kBlack)
                ++i;
            runs[start] = i - start;
        }
        return runs;
    };
    for (int a = 0; a < size; ++a) {
        std::map<int, int> runs = runsOf(a);
        for (auto it = open.begin(); it != open.end();) {
            const auto run = runs.find(it->first);
            if (run == runs.end() || run->second != it->second.length) {
                writeRectangle(out, it->first, a - it->second.height, it->second.length, it->second.height);
                it = open.erase(it);
                continue;
            }
            ++it->second.height;
            runs.erase(run);
            ++it;
        }
        for (const auto &[key, length] : runs)
            open[key] = Open{length, 1};
    }
    for (const auto &[key, rect] : open)
        writeRectangle(out, key, size - rect.height, rect.length, rect.height);
    out << "\"/>";
    writeFooter(out);
    out.flush();
    return svg;
}
