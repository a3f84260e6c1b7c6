/*
 * Checks how ShxFontLibrary finds, orders and looks up SHX fonts, using small font files written
 * into temporary folders. The helpers build the files and reduce a font list to its base names.
 * The tests load a folder or a single file and compare two views of the result: the list, which
 * keeps fonts that share a name, and the name map, where the font loaded last wins. Between the
 * folder checks and the single-file checks, clear() has to empty both views.
 */
#include "document/text/ShxFont.h"
#include "document/text/ShxFontLibrary.h"

#include "ShxTestFonts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    // Creates a missing parent folder, as for sub/b.shx. A failed assertion below leaves only this
    // helper, and the calling test goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray fontNamed(const QString &description)
{
    return shxtest::shapesFile(description, {shxtest::plainX()});
}

QStringList baseNames(const QList<ShxFont *> &fonts)
{
    QStringList out;
    for (const ShxFont *f : fonts)
        out.append(f->baseName);
    return out;
}

} // namespace

TEST(ShxFontLibrary, LoadsFoldersInPathOrderAndKeepsOnlyUsableFonts)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    const QString root = dir.path();
    writeFile(root + "/b.shx", fontNamed("lower b"));
    writeFile(root + "/A.SHX", fontNamed("upper A"));
    writeFile(root + "/bad.shx", QByteArray("AutoCAD-86 shapes 1.0 but nothing else"));
    // A font with an A but no X must be left out, even though it is built like the others.
    writeFile(root + "/nox.shx", shxtest::shapesFile("no X", {{'A', "", QByteArray(1, 0x14)}}));
    writeFile(root + "/notes.txt", fontNamed("not a font file name"));
    writeFile(root + "/sub/b.shx", fontNamed("second b"));
    writeFile(root + "/sub/c.Shx", shxtest::bigFontFile({shxtest::plainX()}));
    writeFile(outside.path() + "/linked.shx", fontNamed("behind a link"));
    ASSERT_TRUE(QFile::link(outside.path(), root + "/link"));

    ShxFontLibrary lib;
    // The path order is A.SHX, b.shx, sub/b.shx, sub/c.Shx, so the b in sub is loaded second and
    // takes the name. The font behind the folder link must not appear.
    lib.loadFolder({root});
    // Case-sensitive path order: upper case first; the unusable files are left out.
    EXPECT_EQ(baseNames(lib.fonts()), (QStringList{"A", "b", "b", "c"}));
    EXPECT_EQ(lib.fontMap().keys(), (QStringList{"A", "b", "c"}));
    // A later font of the same base name takes the name; the earlier one stays listed.
    ASSERT_NE(lib.font("b"), nullptr);
    EXPECT_EQ(lib.font("b")->displayName, QStringLiteral("second b"));
    EXPECT_EQ(lib.fonts()[1]->displayName, QStringLiteral("lower b"));
    EXPECT_EQ(lib.font("B"), nullptr);

    const ShxFont *a = lib.font("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->path, root + "/A.SHX");
    EXPECT_FLOAT_EQ(a->height, 20.0f); // capital 20, no descent, at scale 1
    EXPECT_TRUE(lib.font("c")->displayName.isEmpty()); // bigfonts carry no description

    lib.clear();
    EXPECT_TRUE(lib.fonts().isEmpty());
    EXPECT_TRUE(lib.fontMap().isEmpty());

    lib.loadFile(root + "/missing.shx");
    lib.loadFile(root + "/nox.shx");
    EXPECT_TRUE(lib.fonts().isEmpty());
    lib.loadFile(root + "/sub/c.Shx");
    EXPECT_EQ(baseNames(lib.fonts()), QStringList{"c"});
}

TEST(ShxFontLibrary, FontHeightIncludesTheDescent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("f.shx");
    // The j program is one displacement: 8, x 0, y 0xF9, which is -7 as a signed byte. It reaches
    // 7 below the baseline, and 20 + 7 gives the 27 expected. The length 3 is passed because the
    // string contains a zero byte.
    writeFile(path, shxtest::shapesFile(
                        "d", {shxtest::plainX(), {'j', "", QByteArray("\x08\x00\xf9", 3)}}));
    ShxFontLibrary lib;
    lib.loadFile(path);
    ASSERT_EQ(lib.fonts().size(), 1);
    EXPECT_FLOAT_EQ(lib.fonts()[0]->height, 27.0f);
}
