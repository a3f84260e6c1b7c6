// A bounded mutation fuzz of the shape element reader: valid elements of every kind, damaged
// at random, must be read (and what comes out written and read again) without any sanitizer
// report. The run is fixed-seed and short so it can stay in the ordinary test run.

#include "ShapeXmlTestSupport.h"

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"

#include "support/LogCapture.h"

#include <QRandomGenerator>

using namespace shapexmltest;

namespace {

// Mutated documents per format version.
constexpr int kIterations = 2500;

// The elements share ids on purpose. The path with only a PrimList names VertID 0, whose vertices
// another seed supplies, and arrays, groups and text refer to ids in the same way, so joined seeds
// also exercise the linking. Both ways of writing vertices, lists and single V elements, are fed
// to both versions.
const char *const kSeeds[] = {
    "<Shape Type=\"Text\" FontFlags=\"2\" Font=\"nofont\" Str=\"A\" HasBackupPath=\"1\"><BackupPath Type=\"Text\" Str=\"B\" "
    "Font=\"nofont\" FontFlags=\"2\" HasBackupPath=\"1\"><BackupPath Type=\"Path\" ShapeID=\"0\"><VertList>V0 0V1 1</VertList>"
    "<PrimList>LineOpen</PrimList></BackupPath></BackupPath></Shape>",
    "<Shape Type=\"Path\" CutIndex=\"3\" VertID=\"0\" PrimID=\"0\" StartV=\"1\" Direction=\"1\"><XForm>1 0 0 1 2 3</XForm>"
    "<Tabs>1,2 3,4 </Tabs><VertList>V0 0c0x1c1y2SV40 0V20 30c1x5</VertList><PrimList>L0 1B1 2L2 0</PrimList></Shape>",
    "<Shape Type=\"Path\" VertID=\"0\" PrimID=\"1\"><PrimList>LineOpen</PrimList></Shape>",
    "<Shape Type=\"Path\"><V vx=\"0\" vy=\"0\"/><V vx=\"1\" vy=\"2\" c0x=\"3\" sm=\"1\"/><P T=\"B\" p0=\"0\" p1=\"1\"/></Shape>",
    "<Shape Type=\"Rect\" W=\"10\" H=\"5\" Cr=\"1\" PowerScale=\"50\" Locked=\"1\"/>",
    "<Shape Type=\"Polygon\" Rx=\"3\" Ry=\"3\" N=\"7\"/>",
    "<Shape Type=\"DualStar\" Rx=\"3\" Ry=\"3\" N=\"9\" Bu=\"0.2\" Ra=\"0.4\" Ra2=\"0.7\"/>",
    "<Shape Type=\"Group\" CutIndex=\"2\"><Children><Shape Type=\"Ellipse\" Rx=\"1\" Ry=\"2\" ShapeID=\"0\"/>"
    "<Shape Type=\"Group\"><Children><Shape Type=\"Star\" N=\"5\" Rx=\"1\" Ry=\"1\"/></Children></Shape></Children></Shape>",
    "<Shape Type=\"VirtualArray\" VArrayID=\"0\" numCols=\"3\" numRows=\"2\" colSpace=\"5\" colShift=\"1\"/>",
    "<Shape Type=\"Ellipse\" VArrayID=\"0\" UsesShape=\"4\" Rx=\"1\" Ry=\"1\"/>",
    "<Shape Type=\"Model\" AsWireframe=\"1\"><XForm3d>1 0 0 0 1 0 0 0 1 0 0 0</XForm3d>"
    "<Vert3List>V0 0 0V10 0 0V0 10 2.5V10 10 0</Vert3List><FaceList>T0 1 2N0 0 1P0 1 2 3N0 -1 0</FaceList></Shape>",
    "<Shape Type=\"Text\" Font=\"Sans,12,-1,5,50,0,0,0,0,0\" Str=\"Hi\" H=\"10\" Bend=\"1\" BendPX=\"30\" PathID=\"0\" HasBackupPath=\"1\">"
    "<BackupPath Type=\"Path\"><VertList>V0 0V1 0V1 1</VertList><PrimList>LineClosed</PrimList></BackupPath></Shape>",
    "<Shape Type=\"BarCode\" CutIndex=\"2\" W=\"20\" H=\"20\" Content=\"A&lt;GS&gt;1\" VariableTextEval=\"3\" VariableOffset=\"2\" "
    "BarCodeType=\"58\" Option_1=\"2\" ProcessControlChars=\"1\" InputMode=\"0\"><LogoPath Type=\"Path\" CutIndex=\"4\" "
    "VArrayID=\"0\"><VertList>V0 0V3 0V3 3</VertList><PrimList>LineClosed</PrimList></LogoPath><XForm>1 0 0 1 5 5</XForm></Shape>",
    "<Shape Type=\"QrCode\" Variable=\"1\" ErrorCorrection=\"2\" W=\"10\"><LogoPath Type=\"Path\"><V vx=\"0\" vy=\"0\"/>"
    "<V vx=\"1\" vy=\"2\"/><P T=\"L\" p0=\"0\" p1=\"1\"/></LogoPath><LogoPath Type=\"Rect\" W=\"2\" H=\"2\"/></Shape>",
    "<Shape Type=\"Bitmap\" W=\"4\" H=\"4\" MaskID=\"0\" SourceHash=\"0\" Data=\"iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAAAAABX3VL4AAAAC0lEQVQImWNgAAIAAAUAAen63NgAAAAASUVORK5CYII=\"/>",
};

// Characters that steer the readers: list letters, digits, signs, markup.
const char kAlphabet[] = "VPLBSNTcx01y9-+.e <>/=\"&;";

// Works on its own copy of the text and makes one to six edits, stopping early once nothing is
// left.
QByteArray mutate(QByteArray text, QRandomGenerator &rng)
{
    const int edits = 1 + int(rng.bounded(6));
    for (int e = 0; e < edits && !text.isEmpty(); ++e) {
        // The position is always that of an existing character, from 0 to size - 1. The loop
        // condition guards this, since an empty text has no such position.
        const qsizetype at = qsizetype(rng.bounded(quint32(text.size())));
        switch (rng.bounded(5)) {
        case 0:
            // One less than the array size, so that the terminating zero is never picked.
            text[at] = kAlphabet[rng.bounded(quint32(sizeof kAlphabet - 1))];
            break;
        case 1:
            // Removes up to seven characters; a count that reaches past the end is cut off there.
            text.remove(at, qsizetype(rng.bounded(8)));
            break;
        case 2: {
            // Up to 39 characters are repeated in place, which can double an attribute, a tag or a
            // list entry. The length is limited to what remains of the text.
            const qsizetype len = qMin<qsizetype>(qsizetype(rng.bounded(40)), text.size() - at);
            text.insert(at, text.mid(at, len));
            break;
        }
        case 3:
            // The random shift spreads the numbers over all lengths. A shift of 59 leaves 0 to 31,
            // while no shift gives up to 19 digits and, with the top bit set, a negative value.
            text.insert(at, QByteArray::number(qint64(rng.generate64() >> rng.bounded(60))));
            break;
        default:
            text.truncate(at);
            break;
        }
    }
    return text;
}

TEST(ShapeXmlFuzz, DamagedElementsNeverBreakTheReader)
{
    buildDefaultCutLayers();
    testsupport::LogCapture quiet;
    // The fixed seed makes a failure repeatable. All random choices come from this one sequence,
    // so an added seed or an extra draw changes every document after it.
    QRandomGenerator rng(0x5eed);
    int shapesRead = 0;
    for (int fv : {0, 1}) {
        for (int i = 0; i < kIterations; ++i) {
            QByteArray body;
            const int parts = 1 + int(rng.bounded(3));
            for (int k = 0; k < parts; ++k)
                body += kSeeds[rng.bounded(quint32(std::size(kSeeds)))];
            // The outer element is added after the damage, so the document always begins with an
            // intact root tag even when the body no longer balances.
            const QString xml = QString::fromUtf8("<Shapes>" + mutate(body, rng) + "</Shapes>");

            for (bool sharing : {false, true}) {
                LaserDocument doc;
                // The global pointer follows whichever document is being worked on, and has to be
                // moved each time the test turns to the other one.
                appGlobals.document = &doc;
                doc.shareGeometry = sharing;
                // One draw sets both flags, so about half of the documents are read as mirrored.
                doc.fileHasMirror = doc.fileMirrorX = rng.bounded(2) == 0;
                readDocument(doc, xml, fv);
                shapesRead += doc.shapeCount();
                // Whatever was read must write and read again.
                const QString again = writeDocument(doc, fv);
                LaserDocument second;
                appGlobals.document = &second;
                second.shareGeometry = sharing;
                readDocument(second, again, fv);
                for (Shape *s : second.allShapes(false)) {
                    if (s->kind() == ShapeKind::Path) {
                        // Damaged indices may be dropped or repaired on the way, but a path that
                        // was written and read again must refer only to vertices it has.
                        EXPECT_TRUE(static_cast<PathShape *>(s)->hasValidIndices());
                    }
                }
                // The first shape is fetched anew each time because removing one changes the list.
                // Removal does not delete, so the shape is deleted here.
                while (Shape *s = second.firstShape()) {
                    second.removeShape(s, false);
                    delete s;
                }
                appGlobals.document = &doc;
                while (Shape *s = doc.firstShape()) {
                    doc.removeShape(s, false);
                    delete s;
                }
                // Reset before the document goes out of scope, so the global never points at a
                // destroyed one.
                appGlobals.document = nullptr;
            }
        }
    }
    // The mutations leave most documents readable: the run exercised the readers.
    EXPECT_GT(shapesRead, kIterations);
    // Links left unresolved by the last damaged documents must not reach a later test in the same
    // process.
    clearPendingLinks();
}

} // namespace
