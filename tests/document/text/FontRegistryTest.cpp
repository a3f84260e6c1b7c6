/*
 * Exercises the font registry and its entries with one real system font and small in-memory SHX
 * fonts. Entries built by the helpers go in through addFont, then are read back by name from
 * lookups that return one entry, and in order from fonts(), which lists entries one by one. The
 * two views can differ, so several tests check both after the same change. The last test leaves
 * the registry aside and checks which half of an entry, QFont or SHX renderer, each setter
 * reaches.
 */
#include "document/text/KFFont.h"
#include "document/text/FontRegistry.h"

#include "ShxTestFonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

namespace {

// The system family comes from a font file we pin, never from whatever "Arial" resolves to.
QString dejaVuFamily()
{
    // The static initialiser runs once per process, so the font file is registered with Qt a
    // single time however many tests ask for it.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // A file that fails to load yields an empty family list, and callers then get an empty
        // string.
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

KFFont systemEntry(const QString &family)
{
    KFFont e;
    e.name = family;
    e.displayName = family;
    e.font = QFont(family);
    return e;
}

KFFont shxEntry(const QString &baseName, const QString &description = {})
{
    KFFont e;
    e.flags = FontIsShx;
    e.name = baseName;
    e.displayName = description.isEmpty() ? baseName : description;
    // A parse failure is recorded without stopping the test, and the entry is still returned.
    EXPECT_TRUE(e.shx.parse(shxtest::shapesFile(description, {shxtest::plainX()})));
    return e;
}

QStringList names(const QList<KFFont> &list)
{
    QStringList out;
    // The suffix lets one list comparison check order, original spelling and kind together.
    for (const KFFont &e : list)
        out.append(e.name + (e.isShx() ? "/shx" : "/sys"));
    return out;
}

} // namespace

TEST(FontRegistry, LooksUpNamesWithoutRegardToCase)
{
    const QString family = dejaVuFamily();
    ASSERT_FALSE(family.isEmpty());
    FontRegistry reg;
    reg.addFont(systemEntry(family));
    // The last spelling lowers only the first letter; at(0) needs a non-empty name, which the
    // assertion above ensures.
    for (const QString &spelling : {family, family.toUpper(), family.toLower(),
                                    QString(family).replace(0, 1, family.at(0).toLower())}) {
        SCOPED_TRACE(spelling.toStdString());
        EXPECT_TRUE(reg.hasFont(spelling));
        EXPECT_TRUE(reg.hasSystemFont(spelling));
        EXPECT_FALSE(reg.hasShxFont(spelling));
        EXPECT_EQ(reg.findFont(spelling).name, family);
        EXPECT_EQ(reg.findSystemFont(spelling).font.family(), family);
    }

    // A miss returns a default entry rather than an error, so hasFont is the direct way to tell
    // whether a name exists.
    const KFFont unknown = reg.findFont(QStringLiteral("No Such Font"));
    EXPECT_EQ(unknown.flags, 0u);
    EXPECT_TRUE(unknown.name.isEmpty());
    EXPECT_TRUE(unknown.displayName.isEmpty());
    EXPECT_TRUE(unknown.shx.isEmpty());
    EXPECT_FALSE(reg.hasFont(QStringLiteral("No Such Font")));
}

TEST(FontRegistry, SystemFontsWinOverShxFontsOfTheSameName)
{
    const QString family = dejaVuFamily();
    FontRegistry reg;
    // The SHX entry goes in first, so the system font's win cannot come from being found earlier
    // in the list.
    reg.addFont(shxEntry(family.toLower(), QStringLiteral("an SHX font")));
    reg.addFont(systemEntry(family));
    EXPECT_FALSE(reg.findFont(family).isShx());
    EXPECT_EQ(reg.findFont(family).font.family(), family);
    const KFFont shx = reg.findShxFont(family.toUpper());
    EXPECT_TRUE(shx.isShx());
    EXPECT_EQ(shx.displayName, QStringLiteral("an SHX font"));
    EXPECT_FLOAT_EQ(shx.shx.capHeight(), 20.0f); // the renderer travels with the entry

    // An SHX font alone is found by findFont too.
    reg.addFont(shxEntry(QStringLiteral("Simplex")));
    EXPECT_TRUE(reg.findFont(QStringLiteral("SIMPLEX")).isShx());
}

TEST(FontRegistry, AddingAKeyTwiceKeepsTheLatestInTheMapAndBothInTheList)
{
    FontRegistry reg;
    reg.addFont(shxEntry(QStringLiteral("Romans"), QStringLiteral("first")));
    reg.addFont(shxEntry(QStringLiteral("ROMANS"), QStringLiteral("second")));
    EXPECT_EQ(reg.findShxFont(QStringLiteral("romans")).displayName, QStringLiteral("second"));
    // Both spellings fold to one key, so the lookup side holds one font while the list keeps two.
    EXPECT_EQ(reg.shxFonts().size(), 1);
    EXPECT_EQ(names(reg.fonts()), (QStringList{"Romans/shx", "ROMANS/shx"}));
}

TEST(FontRegistry, HidesAndUnhidesOneKind)
{
    const QString family = dejaVuFamily();
    FontRegistry reg;
    reg.addFont(systemEntry(family));
    reg.addFont(shxEntry(family));
    reg.addFont(shxEntry(family)); // a second list entry of the same name

    // The second argument picks the kind: true for SHX, false for system. In the list only the
    // first match is flagged, so index 2 stays visible.
    reg.hideFont(family.toUpper(), true);
    EXPECT_TRUE(reg.findShxFont(family).flags & FontIsHidden);
    EXPECT_FALSE(reg.findSystemFont(family).flags & FontIsHidden);
    EXPECT_FALSE(reg.fonts()[0].flags & FontIsHidden); // the system entry
    EXPECT_TRUE(reg.fonts()[1].flags & FontIsHidden);  // the first SHX entry
    EXPECT_FALSE(reg.fonts()[2].flags & FontIsHidden);
    // Hiding adds a bit and must leave the kind bit in place.
    EXPECT_TRUE(reg.findShxFont(family).flags & FontIsShx);

    reg.unhideFont(family, true);
    EXPECT_FALSE(reg.findShxFont(family).flags & FontIsHidden);
    EXPECT_FALSE(reg.fonts()[1].flags & FontIsHidden);

    // Hiding an unknown name must not touch the existing entries, which the loop below confirms
    // for the SHX ones.
    reg.hideFont(QStringLiteral("unknown"), false);
    reg.hideFont(family, false);
    EXPECT_TRUE(reg.findSystemFont(family).flags & FontIsHidden);
    EXPECT_TRUE(reg.fonts()[0].flags & FontIsHidden);
    for (const KFFont &e : reg.fonts().mid(1))
        EXPECT_FALSE(e.flags & FontIsHidden);
}

TEST(FontRegistry, RemovesOneKindAndSortsTheList)
{
    FontRegistry reg;
    reg.addFont(systemEntry(QStringLiteral("Zeta")));
    reg.addFont(shxEntry(QStringLiteral("beta")));
    reg.addFont(systemEntry(QStringLiteral("alpha")));
    reg.addFont(shxEntry(QStringLiteral("Gamma")));
    reg.addFont(systemEntry(QStringLiteral("Delta")));

    // Sorting ignores case: a plain code-point order would put Delta, Gamma and Zeta ahead of
    // alpha.
    reg.sortFonts();
    EXPECT_EQ(names(reg.fonts()),
              (QStringList{"alpha/sys", "beta/shx", "Delta/sys", "Gamma/shx", "Zeta/sys"}));

    // Removing from a copy leaves both kinds in reg for the opposite removal below.
    FontRegistry noShx = reg;
    noShx.removeShxFonts();
    EXPECT_EQ(names(noShx.fonts()), (QStringList{"alpha/sys", "Delta/sys", "Zeta/sys"}));
    EXPECT_FALSE(noShx.hasShxFont(QStringLiteral("beta")));
    EXPECT_EQ(noShx.systemFonts().size(), 3);

    reg.removeSystemFonts();
    EXPECT_EQ(names(reg.fonts()), (QStringList{"beta/shx", "Gamma/shx"}));
    EXPECT_FALSE(reg.hasSystemFont(QStringLiteral("alpha")));
    EXPECT_TRUE(reg.hasShxFont(QStringLiteral("GAMMA")));
}

TEST(KFFont, SettersReachTheRightKind)
{
    KFFont shx = shxEntry(QStringLiteral("s"));
    const QFont untouched = shx.font;
    shx.setBold(true);
    shx.setPixelSize(100);
    shx.setItalic(true);
    shx.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    EXPECT_EQ(shx.font, untouched);
    EXPECT_EQ(shx.shx.size(), 100);
    // Scale is size over cap height: 100 / 20 = 5.
    EXPECT_FLOAT_EQ(shx.shx.scale(), 5.0f);
    EXPECT_TRUE(shx.shx.italic());
    EXPECT_FLOAT_EQ(shx.shx.letterSpacing(), 2.5f);
    // A size of zero is ignored and the previous 100 stays.
    shx.setPixelSize(0);
    EXPECT_EQ(shx.shx.size(), 100);

    KFFont sys = systemEntry(dejaVuFamily());
    sys.setBold(true);
    EXPECT_EQ(sys.font.weight(), QFont::Bold);
    sys.setBold(false);
    EXPECT_EQ(sys.font.weight(), QFont::Normal);
    sys.setPixelSize(37);
    EXPECT_EQ(sys.font.pixelSize(), 37);
    sys.setItalic(true);
    EXPECT_EQ(sys.font.style(), QFont::StyleItalic);
    // On a system entry, italic and letter spacing reach the SHX renderer as well as the QFont,
    // whereas an SHX entry leaves its QFont alone.
    EXPECT_TRUE(sys.shx.italic());
    sys.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    EXPECT_EQ(sys.font.letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_DOUBLE_EQ(sys.font.letterSpacing(), 1.5);
    EXPECT_FLOAT_EQ(sys.shx.letterSpacing(), 1.5f);

    // Copies share the glyph table but not the drawing state.
    KFFont copy = shx;
    copy.setPixelSize(40);
    EXPECT_EQ(shx.shx.size(), 100);
    // Comparing addresses shows that both entries refer to the same table, not merely equal ones.
    EXPECT_EQ(&copy.shx.glyphs(), &shx.shx.glyphs());
}
