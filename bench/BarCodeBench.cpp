// Barcode regeneration: a thousand QR codes of 100 bytes and a thousand Code 128 symbols made
// again from their content, as arrays of serial barcodes do for every copy. Beside each, zint
// encoding and vector output of the same content, the floor no barcode can go below.

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/BarCodeShape.h"
#include "document/text/FontRegistry.h"
#include "fileio/GeneratedSvgReader.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontDatabase>

#include <zint.h>

#include <memory>
#include <vector>

namespace {

// Compares rebuilding barcode shapes through the document classes with calling zint directly on
// the same strings. One content function feeds both sides, so the difference in time is what the
// shapes add around the encoder. Shapes and strings are prepared before the timed loops, and each
// pass handles the whole set.
constexpr int kCount = 1000;
constexpr int kQrBytes = 100;
// These numbers go both to setBarCodeType and to zint's symbology field, so one constant selects
// the same kind on both sides.
constexpr int kQrType = 58;
constexpr int kCode128Type = 20;
constexpr float kWidthMm = 40.0f;

const QString kFontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// The human-readable text of Code 128 is drawn with this font.
void pinFont()
{
    // The static initialiser runs the lambda once per process, however many fixtures are built, so
    // the font is registered a single time. If the file can't be loaded, id is negative and the
    // family name stays empty.
    static const bool done = [] {
        const int id = QFontDatabase::addApplicationFont(kFontFile);
        const QString family = id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
        KFFont e;
        e.name = e.displayName = family;
        e.font = QFont(family);
        globalFontRegistry->addFont(e);
        DocumentPrefs::setDefaultFontName(family);
        return true;
    }();
    (void)done;
}

// Every index gives a different string of the same length, so the work per symbol stays
// comparable. For QR, index 42 starts as "000042 " (7 bytes); twelve 8-byte words bring it to 103,
// and the cut leaves 100. Code 128 gets 9 characters, from KF-100000 to KF-100999.
QByteArray contentOf(int type, int i)
{
    if (type == kQrType) {
        QByteArray data = QByteArray::number(i).rightJustified(6, '0') + ' ';
        while (data.size() < kQrBytes)
            data += "kerfora ";
        return data.left(kQrBytes);
    }
    return "KF-" + QByteArray::number(100000 + i);
}

// Points the global document at its own for as long as it lives, so only one should exist at a
// time. The destructor clears that pointer before the members go, and codes, declared last, is
// destroyed first, while the reader and document still exist.
struct Fixture
{
    explicit Fixture(int type)
    {
        pinFont();
        document.svgTextReader = &reader;
        appGlobals.document = &document;
        for (int i = 0; i < kCount; ++i) {
            auto code = std::make_unique<BarCodeShape>();
            code->setBarCodeType(type);
            code->content = contentOf(type, i);
            code->setSize({kWidthMm, kWidthMm});
            codes.push_back(std::move(code));
        }
    }
    ~Fixture() { appGlobals.document = nullptr; }

    LaserDocument document;
    GeneratedSvgReader reader;
    std::vector<std::unique_ptr<BarCodeShape>> codes;
};

// The same shapes are reused in every pass; marking each one changed before asking for its outline
// is what requests a new symbol. Creating the shapes stays outside the timing.
void regenerate(benchmark::State &state, int type)
{
    Fixture f(type);
    for (auto _ : state) {
        for (auto &code : f.codes) {
            code->markSymbolChanged();
            benchmark::DoNotOptimize(code->outlinePath());
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void zintFloor(benchmark::State &state, int type)
{
    // Built ahead so that string formatting is not counted in the floor.
    std::vector<QByteArray> contents;
    for (int i = 0; i < kCount; ++i)
        contents.push_back(contentOf(type, i));
    for (auto _ : state) {
        for (const QByteArray &data : contents) {
            zint_symbol *symbol = ZBarcode_Create();
            symbol->symbology = type;
            // For QR, zint takes option_1 as the error correction level, 1 being the lowest.
            symbol->option_1 = type == kQrType ? 1 : 0;
            // The length is passed explicitly, and the final 0 is the rotation angle.
            const int result = ZBarcode_Encode_and_Buffer_Vector(
                symbol, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<int>(data.size()), 0);
            benchmark::DoNotOptimize(result);
            // A symbol is created and freed for each string, so that cost is part of the floor.
            ZBarcode_Delete(symbol);
        }
    }
    // Counts symbols rather than passes, so the reported rate is symbols per second.
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_RegenerateQr(benchmark::State &state) { regenerate(state, kQrType); }
void BM_ZintQrFloor(benchmark::State &state) { zintFloor(state, kQrType); }
void BM_RegenerateCode128(benchmark::State &state) { regenerate(state, kCode128Type); }
void BM_ZintCode128Floor(benchmark::State &state) { zintFloor(state, kCode128Type); }

} // namespace

// Rates and iteration counts follow wall-clock time instead of the CPU time of the main thread.
BENCHMARK(BM_RegenerateQr)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZintQrFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegenerateCode128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZintCode128Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
