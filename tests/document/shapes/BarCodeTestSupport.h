#pragma once
// What barcode tests share: a current document that reads generated SVG through the real
// importer, pinned fonts for the human-readable text, and rendering a barcode's outline into
// an image as a reader would see it printed.

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/ShapeFillPainter.h"
#include "fileio/GeneratedSvgReader.h"

#include "document/text/PinnedFonts.h"
#include "support/ScopedFontRegistry.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace barcodetest {

class BarCodeFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        previousDocument = appGlobals.document;
        appGlobals.document = &document;
        document.svgTextReader = &reader;
        const KFFont dejaVu = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
        ASSERT_FALSE(dejaVu.name.isEmpty());
        fonts.addFont(dejaVu);
        savedDefaultFont = DocumentPrefs::defaultFontName();
        savedMirrorX = DocumentPrefs::mirrorX();
        savedMirrorY = DocumentPrefs::mirrorY();
        DocumentPrefs::setDefaultFontName(dejaVu.name);
        DocumentPrefs::setMirror(false, false);
    }
    void TearDown() override
    {
        DocumentPrefs::setDefaultFontName(savedDefaultFont);
        DocumentPrefs::setMirror(savedMirrorX, savedMirrorY);
        appGlobals.document = previousDocument;
    }

    LaserDocument document;
    GeneratedSvgReader reader;
    testsupport::ScopedFontRegistry fonts;
    LaserDocument *previousDocument = nullptr;
    QString savedDefaultFont;
    bool savedMirrorX = false;
    bool savedMirrorY = false;
};

// The barcode's filled outline, black on white, `pixelsPerMm` pixels per millimetre with a
// white margin of marginPx pixels round it; document y points up, image rows down.
inline QImage render(BarCodeShape &code, double pixelsPerMm, int marginPx)
{
    code.outlinePath();
    const Rect2 b = code.bounds();
    const int w = static_cast<int>(std::ceil(b.width * pixelsPerMm)) + 2 * marginPx;
    const int h = static_cast<int>(std::ceil(b.height * pixelsPerMm)) + 2 * marginPx;
    QImage ink(w, h, QImage::Format_ARGB32);
    ink.fill(Qt::black);
    ShapeFillPainter painter(ink);
    painter.baseTransform = QTransform(pixelsPerMm, 0, 0, -pixelsPerMm, marginPx - b.x * pixelsPerMm,
                                       marginPx + b.top() * pixelsPerMm);
    painter.clipRect = Rect2(0, 0, static_cast<float>(w), static_cast<float>(h));
    painter.flatness = 0.1f * 0.1f;
    QImage target(w, h, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        painter.fillShapes(&p, {&code});
    }
    return target.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace barcodetest
