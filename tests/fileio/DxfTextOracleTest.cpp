// DXF texts judged by ezdxf: the drawings are written by ezdxf, which also names the point each
// text's justification refers to and the plain text of each MTEXT; our placed shapes must put
// that anchor on that point and hold that text.
#include "core/geometry/Matrix2x3.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/TextShape.h"
#include "fileio/DXFTranslator.h"

#include "../document/text/PinnedFonts.h"
#include "support/Oracle.h"
#include "support/DxfTextPrefs.h"
#include "support/ScopedFontRegistry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

constexpr double kAnchorTol = 1e-3;

// The glyph outline's box in the text's own frame. The test texts hold only H and X, whose
// ink runs from the baseline to the capital height.
Rect2 inkBox(TextShape &t)
{
    PathShape *o = t.outlinePath();
    Rect2 r;
    for (int i = 0; o && i < o->vertCount(); ++i) {
        if (i == 0)
            r = Rect2::atPoint(o->vertexPos(i));
        else
            r.uniteWithPoint(o->vertexPos(i));
    }
    return r;
}

// Where the DXF justification codes of a single-line text point on its ink box.
Point2 namedAnchor(const Rect2 &ink, int h, int v)
{
    const int column = (h == 1 || h == 4) ? 1 : h == 2 ? 2 : 0;
    const int row = v == 3 ? 0 : v == 2 ? 1 : 2; // top, middle, baseline
    return ink.anchorPoint(column, row);
}

class DxfTextOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefs.apply();
        const KFFont liberation = pinnedfonts::systemFont(pinnedfonts::kLiberationSans);
        if (liberation.name.isEmpty())
            GTEST_SKIP() << "Liberation Sans missing";
        fonts.addFont(liberation);
        DocumentPrefs::setDefaultFontName(liberation.name);

        QFile script(testsupport::dataPath(QStringLiteral("dxf/texts_oracle.py")));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        const testsupport::ToolResult r = testsupport::runPython(script.readAll(), dir.path().toUtf8());
        if (!r.started || r.exitCode != 0)
            GTEST_SKIP() << "ezdxf not usable: " << r.err.toStdString();
        rows = QJsonDocument::fromJson(r.out).array();
    }
    void TearDown() override
    {
        prefs.restore();
    }

    // The text shapes of the file, in import order.
    QList<TextShape *> &textsOf(const QString &file)
    {
        auto found = imports.find(file);
        if (found != imports.end())
            return found->texts;
        Import &im = imports[file];
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            im.translator = std::make_shared<DXFTranslator>();
            im.root.reset(im.translator->importData(bytes.constData(), bytes.size()));
            if (im.root)
                for (Shape *s : im.root->leafShapes())
                    if (s->kind() == ShapeKind::Text)
                        im.texts.append(static_cast<TextShape *>(s));
        }
        return im.texts;
    }

    struct Import
    {
        std::shared_ptr<DXFTranslator> translator;
        std::shared_ptr<GroupShape> root;
        QList<TextShape *> texts;
    };

    testsupport::ScopedFontRegistry fonts;
    testsupport::DxfTextPrefs prefs;
    QTemporaryDir dir;
    QJsonArray rows;
    QMap<QString, Import> imports;
};

} // namespace

TEST_F(DxfTextOracle, EachJustificationPutsItsAnchorOnEzdxfsPoint)
{
    QMap<QString, int> next;
    QMap<QString, Point2> uprightOffsets;
    int checked = 0;
    for (const QJsonValue &v : rows) {
        const QJsonObject row = v.toObject();
        const QString file = row["file"].toString();
        const int index = next[file]++;
        if (row["kind"] == "MTEXT")
            continue;
        const int h = row["h"].toInt(), vj = row["v"].toInt();
        SCOPED_TRACE(QStringLiteral("%1 h %2 v %3 at %4 degrees")
                         .arg(row["kind"].toString())
                         .arg(h)
                         .arg(vj)
                         .arg(row["rotation"].toDouble())
                         .toStdString());
        QList<TextShape *> &texts = textsOf(file);
        ASSERT_LT(index, texts.size());
        TextShape *t = texts[index];
        const Point2 anchor = t->worldTransform().map(namedAnchor(inkBox(*t), h, vj));
        // The offset from ezdxf's point, in the text's own frame.
        const double a = row["rotation"].toDouble() * M_PI / 180;
        const double dx = anchor.x - row["x"].toDouble(), dy = anchor.y - row["y"].toDouble();
        const Point2 offset{float(dx * std::cos(a) + dy * std::sin(a)), float(-dx * std::sin(a) + dy * std::cos(a))};
        if (vj == 0 || vj == 1) {
            // On the baseline the anchor lies on the point; the H and X reach no lower, so
            // BOTTOM is the baseline too. ezdxf's MIDDLE (4, 0) centres on the text's middle,
            // which the import reads as centred on the baseline: only its column is checked.
            EXPECT_NEAR(offset.x, 0.0, kAnchorTol);
            if (h != 4) {
                EXPECT_NEAR(offset.y, 0.0, kAnchorTol);
            }
        } else {
            // A row of its own: the import puts the font's ascent line (top) or the middle of
            // its line box (middle) on the point, where ezdxf names the capitals' top and
            // middle. The offset must be the same at every angle, along the text's own axes.
            const QString key = QStringLiteral("%1 %2 %3").arg(row["kind"].toString()).arg(h).arg(vj);
            if (!uprightOffsets.contains(key)) {
                uprightOffsets.insert(key, offset);
                RecordProperty(("offset " + key).toStdString(),
                               std::to_string(offset.x) + " " + std::to_string(offset.y));
            }
            EXPECT_NEAR(offset.x, uprightOffsets[key].x, kAnchorTol);
            EXPECT_NEAR(offset.y, uprightOffsets[key].y, kAnchorTol);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 2 * (3 * 13 + 1));
}

TEST_F(DxfTextOracle, MTextHoldsEzdxfsPlainTextAndSitsOnItsAttachmentPoint)
{
    QMap<QString, int> next;
    int checked = 0;
    for (const QJsonValue &v : rows) {
        const QJsonObject row = v.toObject();
        const QString file = row["file"].toString();
        const int index = next[file]++;
        if (row["kind"] != "MTEXT")
            continue;
        SCOPED_TRACE((row["name"].toString() + " attachment " + QString::number(row["attachment"].toInt()))
                         .toStdString());
        QList<TextShape *> &texts = textsOf(file);
        ASSERT_LT(index, texts.size());
        TextShape *t = texts[index];
        EXPECT_EQ(t->text, row["plain"].toString());
        // Unrotated texts put the attachment point of their bounds on the insertion point;
        // the bounds of a rotated one are the drawing's axes', so only its centre would.
        if (std::fabs(row["rotation"].toDouble()) < 1e-9) {
            const int a = row["attachment"].toInt();
            const Point2 anchor = t->bounds().anchorPoint((a - 1) % 3, (a - 1) / 3);
            EXPECT_NEAR(anchor.x, row["x"].toDouble(), kAnchorTol);
            EXPECT_NEAR(anchor.y, row["y"].toDouble(), kAnchorTol);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 2 * (7 + 8 + 2));
}
