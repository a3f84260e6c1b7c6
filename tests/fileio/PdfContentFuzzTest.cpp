// Page content edited at random: operators swapped, operand counts changed, numbers made
// hostile, lines cut. Whatever comes out, the reader ends, quickly and without a sanitizer
// report, with every path it kept valid.
#include "PdfPageSupport.h"

#include "support/TextMutation.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cmath>

using namespace pdftest;

namespace {

constexpr int kIterations = 3000;

// Decoded content of the kinds of page the tests draw: paths and colours, transforms and
// groups, forms and a raster, text and marked content.
const char *const kSeeds[] = {
    "q 1 0 0 -1 0 792 cm\n0.2 0.4 0.6 rg\n10 10 m 100 10 l 100 100 l 10 100 l h f\n"
    "0 0 1 RG 2 w 10 10 m 50 80 90 80 120 10 c 130 40 v 140 0 150 20 y S\nQ\n",
    "/DeviceCMYK cs 0 1 1 0 sc 0 0 50 50 re f*\n/CS0 CS 0.5 SC 5 5 m 6 6 l s\nn\n"
    "1 0 0 1 20 20 cm /Fm0 Do\n0 0 0 0.5 K 0 0 m 10 0 l B\n",
    "u\n1 0 1 Lb\n0 0 m 10 0 l 10 10 l F\nLB\n*u\n0 g 0 0 10 10 re f\n*U\nU\nU\n",
    "BT /F1 12 Tf 10 10 Td (Hello \\) world) Tj ET\n/OC /oc1 BDC\n0 0 m 10 10 l S\nEMC\n"
    "BX /Sh0 sh EX\n[1 2] 0 d 0 J 0 j 10 M 0 0 10 10 re W n\n",
    "[1 0 0 1 0 0] 0 0 2 2 2 2 8 1 0 0 0 XI\n%00ff\n%8040\n%%EndData\n"
    "0.1 0.2 0.3 0.4 (name) 0.5 0 Xx 0 0 m 5 5 l f\n1 0 0 Xa 1 1 m 2 2 l b\n",
};
const char kAlphabet[] = "mlcvyhfSsBbnWqQreRGgkKXuUDoT*/[]();<> \n0123456789.-e";
const char *const kNumbers[] = {" -nan ", " +inf ", " 1e38 ", " -1e38 ", " 2147483648 ", " -2147483649 ",
                                " 0 ", " 1 ", " 17 ", " 1e-40 ", " 3.4e39 ", " 99999999999 ",
                                " XI\n", " Do\n", " cm\n", " re\n", " U\n", " u\n", " BT\n", " ET\n",
                                " BI\n", " q\n", " Q\n", " f\n", " h\n", " BX\n", " EX\n"};

void checkPaths(const GroupShape &group)
{
    for (Shape *s = group.firstChild(); s; s = s->nextShape()) {
        if (s->kind() == ShapeKind::Group) {
            checkPaths(*static_cast<GroupShape *>(s));
        } else if (s->kind() == ShapeKind::Path) {
            auto *p = static_cast<PathShape *>(s);
            ASSERT_TRUE(p->hasValidIndices());
            ASSERT_GT(p->primCount(), 0);
        }
    }
}

TEST(PdfContentFuzz, MutatedContentEndsQuicklyWithValidPaths)
{
    PagePrefs prefs;
    QRandomGenerator rng(20261228);
    QElapsedTimer total;
    total.start();
    qint64 slowest = 0;
    for (int i = 0; i < kIterations; ++i) {
        const QByteArray seed = kSeeds[i % std::size(kSeeds)];
        const QByteArray content = testsupport::mutateText(seed, rng, kAlphabet, kNumbers);
        SCOPED_TRACE(content.toStdString());
        // Half run as a page of a file, with a form and a colour space to reach; half straight
        // into a group with the raw input behind the cursor, as Illustrator text is.
        QElapsedTimer clock;
        clock.start();
        if (i % 2 == 0) {
            PdfWriter w;
            w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
            w.object(2, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>");
            w.object(10, "<< /Type /Page /Contents 100 0 R /Resources << /XObject << /Fm0 20 0 R >> "
                         "/ColorSpace << /CS0 /DeviceGray >> >> >>");
            w.stream(100, {}, content);
            w.stream(20, "/Subtype /Form /Matrix [1 0 0 1 5 5] /Resources << /XObject << /Fm0 20 0 R >> >>",
                     content);
            Imported in(w.bytes);
            if (in.group)
                checkPaths(*in.group);
        } else {
            auto root = std::make_unique<GroupShape>();
            AITranslator t;
            t.setQuiet(true);
            t.setInput(content.constData(), content.size());
            t.root = t.currentGroup = root.get();
            t.runContentStream(nullptr, content, 0);
            checkPaths(*root);
        }
        slowest = std::max(slowest, clock.elapsed());
        if (HasFatalFailure())
            return;
    }
    EXPECT_LT(slowest, 1000);
    RecordProperty("elapsed_ms", int(total.elapsed()));
}

} // namespace
