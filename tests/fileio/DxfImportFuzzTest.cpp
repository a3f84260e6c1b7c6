// A bounded mutation fuzz of the DXF import: small drawings whose group codes, record names
// and numbers are damaged at random must import, or be refused, without a sanitizer report,
// without hanging and with finite coordinates. Fixed seed, short enough for the ordinary run.
#include "core/geometry/Matrix2x3.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/TextShape.h"
#include "fileio/DXFTranslator.h"

#include <gtest/gtest.h>

#include <QByteArrayList>
#include <QRandomGenerator>

#include <cmath>
#include <memory>

namespace {

// Damages three small seed drawings and feeds each result to a new translator, this many times per
// seed. mutate makes the random edits, the import returns a tree or null, and finiteTree looks
// through a returned tree for non-finite numbers and bad path indices. One generator runs through
// all three seeds, so a text depends on the draws before it: a new table entry, an extra draw or a
// reordered seed changes the cases that follow.
constexpr int kIterations = 4000;

// Codes and values must alternate strictly, because mutate tells them apart by even and odd line.
// The final newline adds one empty line after the last pair when the text is split, so the line
// count is odd.
const char kSeed[] =
    "0\nSECTION\n2\nHEADER\n9\n$EXTMIN\n10\n-5\n20\n-5\n9\n$EXTMAX\n10\n50\n20\n50\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n0\nLTYPE\n2\nDASHED\n73\n2\n40\n1\n49\n0.5\n49\n-0.5\n0\nENDTAB\n"
    "0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nA\n62\n1\n0\nLAYER\n2\nB\n62\n-5\n420\n255\n0\nENDTAB\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nA\n6\nDASHED\n48\n2\n10\n0\n20\n0\n11\n10\n21\n3\n"
    "0\nLWPOLYLINE\n8\nB\n70\n1\n230\n-1\n10\n0\n20\n0\n42\n0.5\n10\n4\n20\n0\n10\n4\n20\n4\n42\n-1\n"
    "0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n0\n20\n0\n42\n1\n0\nVERTEX\n10\n3\n20\n1\n0\nSEQEND\n"
    "0\nPOLYLINE\n70\n64\n0\nVERTEX\n70\n192\n10\n0\n20\n0\n0\nVERTEX\n70\n192\n10\n1\n20\n1\n"
    "0\nVERTEX\n70\n128\n71\n1\n72\n2\n73\n-1\n0\nSEQEND\n"
    "0\nARC\n62\n3\n10\n1\n20\n1\n40\n2\n50\n10\n51\n300\n230\n-1\n"
    "0\nCIRCLE\n10\n5\n20\n5\n40\n1\n"
    "0\nELLIPSE\n10\n2\n20\n2\n11\n3\n21\n1\n40\n0.4\n41\n1\n42\n4\n230\n-1\n"
    "0\nDIMENSION\n10\n0\n20\n0\n"
    "0\nENDSEC\n0\nEOF\n";

// Blocks nested both ways round, a self insert, and splines exact, rational and periodic.
const char kBlockSplineSeed[] =
    "0\nSECTION\n2\nBLOCKS\n"
    "0\nBLOCK\n2\nA\n10\n1\n20\n1\n0\nINSERT\n2\nB\n10\n5\n20\n0\n41\n2\n42\n1\n50\n30\n"
    "0\nLINE\n62\n1\n10\n0\n20\n0\n11\n3\n21\n0\n0\nENDBLK\n"
    "0\nBLOCK\n2\nB\n0\nCIRCLE\n10\n0\n20\n0\n40\n1\n0\nINSERT\n2\nB\n0\nENDBLK\n"
    "0\nBLOCK\n2\nC\n0\nSPLINE\n70\n0\n71\n3\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
    "10\n0\n20\n0\n10\n1\n20\n2\n10\n3\n20\n2\n10\n4\n20\n0\n0\nENDBLK\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nINSERT\n2\nA\n10\n10\n20\n10\n0\nINSERT\n2\nC\n41\n-1\n"
    "0\nSPLINE\n70\n2\n71\n2\n40\n0\n40\n1\n40\n2\n40\n3\n40\n4\n40\n5\n41\n1\n41\n0.5\n41\n2\n"
    "10\n0\n20\n0\n10\n5\n20\n5\n10\n10\n20\n0\n"
    "0\nSPLINE\n70\n1\n71\n3\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n3\n40\n4\n40\n4\n40\n4\n40\n4\n"
    "10\n0\n20\n0\n10\n1\n20\n1\n10\n2\n20\n0\n10\n3\n20\n1\n10\n4\n20\n0\n10\n5\n20\n1\n"
    "0\nENDSEC\n0\nEOF\n";

// Texts with styles, font groups, inline codes and every justification code.
const char kTextSeed[] =
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n2\nS\n3\narial.ttf\n41\n0.8\n"
    "1001\nACAD\n1000\nArial\n0\nSTYLE\n2\nX\n3\nsingleline.shx\n0\nENDTAB\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nMTEXT\n102\n{ACAD_XDICTIONARY\n360\n1F\n102\n}\n7\nS\n10\n1\n20\n2\n40\n2.5\n41\n30\n"
    "44\n1.5\n71\n5\n72\n1\n11\n0\n21\n1\n3\n{\\fArial|b1|i1;bold}\n"
    "1\n\\H3;\\W0.8;\\c255;one\\Ptwo \\Lu\\l {\\fTimes;x}\\pxqc;\n"
    "0\nTEXT\n7\nX\n10\n5\n20\n5\n40\n2\n1\n{\\fArial;T}\n50\n30\n41\n0.8\n72\n1\n73\n3\n"
    "11\n8\n21\n8\n"
    "0\nATTRIB\n10\n0\n20\n0\n40\n1\n1\nA\n72\n4\n74\n2\n50\n90\n"
    "0\nMTEXT\n10\n0\n20\n0\n40\n1\n71\n9\n50\n45\n1\n\\A1;{\\H2x;y}\n101\nEmbedded Object\n"
    "0\nENDSEC\n0\nEOF\n";

// Mostly codes the seeds use, so that a swap gives a value another meaning. The others are no
// number at all, a negative one and one too large for 32 bits.
const char *const kCodes[] = {"0", "2", "8", "10", "20", "11", "21", "40", "41", "42", "48", "49", "50", "51",
                              "62", "70", "71", "72", "73", "74", "230", "420", "x", "-1", "999999999999",
                              "1", "3", "7", "44", "101", "102", "360"};
// A structure name in the wrong place can open or end a section, table or block early.
const char *const kNames[] = {"SECTION", "ENDSEC", "LINE", "LWPOLYLINE", "POLYLINE", "VERTEX", "SEQEND", "ARC",
                              "CIRCLE", "ELLIPSE", "LAYER", "LTYPE", "HEADER", "ENTITIES", "TABLES", "EOF", "",
                              "BLOCKS", "BLOCK", "ENDBLK", "INSERT", "SPLINE", "A", "B", "C",
                              "MTEXT", "TEXT", "ATTRIB", "STYLE", "{\\fArial;", "\\P", "{", "}", "\\H"};
// Chosen around the limits of the number types: 1e39 fits a double but overflows a float, 3e38
// fits a float but not once doubled, 1e-45 is at the very bottom of the float range, and 1e400
// overflows even a double.
const char *const kNumbers[] = {"nan", "inf", "-inf", "1e39", "-1e39", "1e-45", "3e38", "0", "-0", "1e400",
                                "-300", "1000", "99", "0.0001", "1e308"};

// Works on its own list of lines and leaves the seed text untouched, but moves the caller's
// generator on.
QByteArray mutate(const QByteArray &text, QRandomGenerator &rng)
{
    QByteArrayList lines = text.split('\n');
    const int edits = 1 + int(rng.bounded(4));
    // The size is tested before every edit because removals and cuts shrink the list, and a line
    // can only be drawn from a list that has some.
    for (int e = 0; e < edits && lines.size() > 1; ++e) {
        // Even lines are group codes, odd ones values, as long as no edit shifted them.
        const qsizetype at = qsizetype(rng.bounded(quint32(lines.size())));
        switch (rng.bounded(6)) {
        case 0:
            // Clearing the lowest bit rounds down to the code of the pair, 7 to 6, so the index
            // cannot leave the list.
            lines[at & ~qsizetype(1)] = kCodes[rng.bounded(quint32(std::size(kCodes)))];
            break;
        case 1:
            // Setting the lowest bit moves up to the value of the pair, 6 to 7. On the last line
            // of an odd count that would be past the end, as with 6 of 7 lines, so the drawn line
            // itself is replaced.
            lines[(at | 1) < lines.size() ? (at | 1) : at] = kNames[rng.bounded(quint32(std::size(kNames)))];
            break;
        case 2:
            lines[(at | 1) < lines.size() ? (at | 1) : at] = kNumbers[rng.bounded(quint32(std::size(kNumbers)))];
            break;
        case 3:
            // Losing one line shifts everything after it, so the reader takes codes for values and
            // values for codes.
            lines.removeAt(at);
            break;
        case 4:
            lines.insert(at, lines[at]);
            break;
        default:
            lines = lines.mid(0, at);
            break;
        }
    }
    QByteArray out = lines.join(rng.bounded(2) ? "\n" : "\r\n");
    // One text in eight loses 0 to 2 bytes at its end, which can leave half of a CR LF pair.
    if (rng.bounded(8) == 0)
        out.chop(qsizetype(rng.bounded(3)));
    return out;
}

// Returns false at the first bad number or index. A tree without leaves passes.
bool finiteTree(GroupShape *g)
{
    for (Shape *s : g->leafShapes()) {
        const Matrix2x3 m = s->worldTransform();
        for (float f : {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy})
            if (!std::isfinite(f))
                return false;
        // Text has no vertices to look at, so its height and its computed bounds stand in for
        // them.
        if (s->kind() == ShapeKind::Text) {
            auto *t = static_cast<TextShape *>(s);
            const Rect2 b = t->bounds();
            for (float f : {t->height, b.x, b.y, b.width, b.height})
                if (!std::isfinite(f))
                    return false;
            continue;
        }
        // Leaves that are neither text nor path are judged by their transform alone.
        if (s->kind() != ShapeKind::Path)
            continue;
        auto *p = static_cast<PathShape *>(s);
        // Primitives name their vertices by index, so finite coordinates alone would not show that
        // a path can be used.
        if (!p->hasValidIndices())
            return false;
        for (int i = 0; i < p->vertCount(); ++i) {
            const PathVertex &v = p->verts.at(i);
            // The handles are tested on every vertex, whether or not a curve uses them.
            for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y})
                if (!std::isfinite(f))
                    return false;
        }
    }
    return true;
}

} // namespace

TEST(DxfImportFuzz, DamagedDrawingsImportOrAreRefusedCleanly)
{
    // Set here so that the value does not depend on which test ran before.
    DocumentPrefs::setDxfAutoClose(0.01f);
    QRandomGenerator rng(168);
    for (const QByteArray &seed : {QByteArray(kSeed), QByteArray(kBlockSplineSeed), QByteArray(kTextSeed)}) {
        // Counted per seed, so that one which no longer imports cannot hide behind the other two.
        int imported = 0;
        for (int i = 0; i < kIterations; ++i) {
            const QByteArray text = mutate(seed, rng);
            // A new translator each time keeps one damaged drawing from influencing the next.
            DXFTranslator t;
            // The pointer owns the returned tree, so it is freed even when the assertion below
            // leaves the test.
            std::unique_ptr<GroupShape> root(t.importData(text.constData(), text.size()));
            // Null means the drawing was refused, which is an allowed result and is just not
            // counted.
            if (!root)
                continue;
            ++imported;
            // The damaged text is printed on failure, so the case can be repeated without running
            // the ones before it.
            ASSERT_TRUE(finiteTree(root.get())) << text.toStdString();
        }
        // Most damage leaves some entity intact; a run that imports nothing fuzzes nothing.
        EXPECT_GT(imported, kIterations / 4);
    }
}
