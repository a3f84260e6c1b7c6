// The font lists and the recent-file list of the preferences record.
#include "platform/RecentDocuments.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>

namespace {

// Every flag bit is clear by default, so a call with a name alone makes a font that is not SHX.
KFFont font(const char *name, quint32 flags = 0)
{
    KFFont f;
    f.name = QString::fromLatin1(name);
    f.flags = flags;
    // Filled on purpose: a list that stored the font whole would carry this text along, and the
    // favourites test checks that the field is empty.
    f.displayName = QStringLiteral("not kept");
    return f;
}

// The kind goes in front of the name, so two fonts both called Simplex stay apart in a comparison,
// as "shx:Simplex" and "Simplex".
QStringList names(const QList<KFFont> &list)
{
    QStringList out;
    for (const KFFont &f : list)
        out << (f.isShx() ? "shx:" : "") + f.name;
    return out;
}

// The hook is a plain function with no object to store into, so the paths gather in this global; a
// test clears it before counting.
QStringList gRegistered;
void noteRegistered(const QString &path)
{
    gRegistered << path;
}

} // namespace

TEST(AppPrefsFonts, FavouritesCompareNamesExactlyAndKindsApart)
{
    AppPrefs prefs;
    // The spy counts only signals emitted after it is built, so it comes before the first change.
    QSignalSpy changed(qGuiApp, &QGuiApplication::fontDatabaseChanged);
    prefs.addFavoriteFont(font("Arial"));
    prefs.addFavoriteFont(font("Zed"));
    prefs.addFavoriteFont(font("arial"));
    prefs.addFavoriteFont(font("bob"));
    prefs.addFavoriteFont(font("Simplex", FontIsShx));
    prefs.addFavoriteFont(font("Simplex"));
    // Flags other than the SHX bit do not make another font.
    prefs.addFavoriteFont(font("Arial", FontIsHidden));
    // Seven adds leave six entries. The order ignores case first, which puts "bob" before "Zed";
    // "Arial" then precedes "arial", and the SHX font precedes its namesake.
    EXPECT_EQ(names(prefs.FontFavorites),
              QStringList({"Arial", "arial", "bob", "shx:Simplex", "Simplex", "Zed"}));
    EXPECT_TRUE(prefs.FontFavorites[0].displayName.isEmpty()); // only flags and name are kept

    prefs.removeFavoriteFont(font("Simplex", FontIsShx));
    // Matches neither "Arial" nor "arial", so nothing is removed.
    prefs.removeFavoriteFont(font("ARIAL"));
    EXPECT_EQ(names(prefs.FontFavorites), QStringList({"Arial", "arial", "bob", "Simplex", "Zed"}));
    // Seven adds and two removals: the signal also comes for the repeated add and for the removal
    // that found nothing.
    EXPECT_EQ(changed.count(), 9);
}

TEST(AppPrefsFonts, HiddenFontsAddOnceAndUnhideByKind)
{
    AppPrefs prefs;
    QSignalSpy changed(qGuiApp, &QGuiApplication::fontDatabaseChanged);
    prefs.hideFont(font("Wingdings"));
    prefs.hideFont(font("Romans", FontIsShx));
    prefs.hideFont(font("Romans"));
    prefs.hideFont(font("Wingdings"));
    // Four calls, three entries: the second "Wingdings" is dropped, while the two kinds of
    // "Romans" both stay.
    EXPECT_EQ(names(prefs.FontsHidden), QStringList({"shx:Romans", "Romans", "Wingdings"}));
    prefs.unhideFont(font("Romans"));
    // The case differs from the stored name, so this entry stays hidden.
    prefs.unhideFont(font("wingdings"));
    EXPECT_EQ(names(prefs.FontsHidden), QStringList({"shx:Romans", "Wingdings"}));
    // Four hides and two unhides, counted whether or not the list changed.
    EXPECT_EQ(changed.count(), 6);
}

TEST(AppPrefsFonts, RecentFontsKeepThreeNewestFirst)
{
    AppPrefs prefs;
    QSignalSpy changed(qGuiApp, &QGuiApplication::fontDatabaseChanged);
    prefs.addRecentFont(font("A"));
    prefs.addRecentFont(font("B"));
    prefs.addRecentFont(font("C"));
    prefs.addRecentFont(font("A")); // already there: keeps its place
    EXPECT_EQ(names(prefs.FontRecents), QStringList({"C", "B", "A"}));
    prefs.addRecentFont(font("A", FontIsShx)); // another font: the oldest goes
    // The SHX bit makes this "A" a fourth font, so the plain "A" at the end is pushed out.
    EXPECT_EQ(names(prefs.FontRecents), QStringList({"shx:A", "C", "B"}));
    // One signal for each of the five adds, including the one that left the list as it was.
    EXPECT_EQ(changed.count(), 5);
}

TEST(AppPrefsRecentFiles, NewestFirstAtMostTwentyFour)
{
    AppPrefs prefs;
    gRegistered.clear();
    // The hook is global to the process, so it is set back to null at the end; otherwise later
    // tests would go on filling gRegistered.
    setRecentDocumentFunction(noteRegistered);
    // One file more than the list holds, so exactly one entry has to go.
    for (int i = 1; i <= 25; ++i)
        prefs.addRecentFile(QStringLiteral("/p/%1.kfpj").arg(i));
    ASSERT_EQ(prefs.RecentFiles.size(), AppPrefs::kMaxRecentFiles);
    EXPECT_EQ(prefs.RecentFiles.first(), "/p/25.kfpj");
    EXPECT_EQ(prefs.RecentFiles.last(), "/p/2.kfpj"); // the first one fell off

    prefs.addRecentFile("/p/10.kfpj"); // moves to the front, once
    EXPECT_EQ(prefs.RecentFiles.size(), AppPrefs::kMaxRecentFiles);
    EXPECT_EQ(prefs.RecentFiles.first(), "/p/10.kfpj");
    EXPECT_EQ(prefs.RecentFiles.count("/p/10.kfpj"), 1);
    // 25 adds and the repeated one: a path already in the list is reported to the hook again.
    EXPECT_EQ(gRegistered.size(), 26);
    EXPECT_EQ(gRegistered.last(), "/p/10.kfpj");
    setRecentDocumentFunction(nullptr);
}

TEST(AppPrefsRecentFiles, PathsDifferingInCaseOrSlashesAreDifferentFiles)
{
    AppPrefs prefs;
    struct Case { const char *path; QStringList want; };
    // The rows build on one another, because all of them use the same record. The last row adds
    // the first path again, and it moves from the end to the front without growing the list.
    const Case cases[] = {
        {"/a/b.kfpj", {"/a/b.kfpj"}},
        {"/a/B.kfpj", {"/a/B.kfpj", "/a/b.kfpj"}},
        {"/a/x\\y.kfpj", {"/a/x\\y.kfpj", "/a/B.kfpj", "/a/b.kfpj"}},
        {"/a/x/y.kfpj", {"/a/x/y.kfpj", "/a/x\\y.kfpj", "/a/B.kfpj", "/a/b.kfpj"}},
        {"/a/b.kfpj", {"/a/b.kfpj", "/a/x/y.kfpj", "/a/x\\y.kfpj", "/a/B.kfpj"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        prefs.addRecentFile(QString::fromLatin1(c.path));
        EXPECT_EQ(prefs.RecentFiles, c.want);
    }
}

TEST(AppPrefsRecentFiles, RecentFileOutOfRangeLeavesThePath)
{
    AppPrefs prefs;
    prefs.addRecentFile("/p/old.kfpj");
    prefs.addRecentFile("/p/new.kfpj");
    struct Case { int index; bool ok; const char *want; };
    // With two entries the valid indexes are 0 and 1, so -1 and 2 lie just outside on either side.
    const Case cases[] = {{-1, false, "kept"}, {2, false, "kept"}, {0, true, "/p/new.kfpj"},
                          {1, true, "/p/old.kfpj"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // Set anew for each row, so a refused index can be seen to leave the caller's text alone.
        QString path = "kept";
        EXPECT_EQ(prefs.recentFile(c.index, path), c.ok);
        EXPECT_EQ(path, QString::fromLatin1(c.want));
    }
}
