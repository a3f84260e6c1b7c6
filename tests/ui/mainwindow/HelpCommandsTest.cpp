// The help menu's commands without the main window: the address each one opens (caught
// before any browser starts), and the vendor-support boxes, drawn for real offscreen and
// closed from a timer, which appear only when no browser takes the address.

#include "ui/mainwindow/HelpCommands.h"

#include "core/AppGlobals.h"
#include "core/Core_Docs.h"

#include "support/ScriptedMessageBoxes.h"
#include "support/UrlCatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using testsupport::UrlCatcher;

namespace {

constexpr int kPollMs = 5;

// What a message box showed.
struct ShownBox
{
    QString title;
    QString text;
    QImage picture;
    int buttons = 0;
};

// While it lives, records every message box that opens and closes it at once, so that a box
// nobody expected cannot hang the test.
class BoxWatcher
{
public:
    BoxWatcher()
    {
        timer.setInterval(kPollMs);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            shown.append({box->windowTitle(), box->text(), box->iconPixmap().toImage(),
                          int(box->buttons().size())});
            box->done(0);
        });
        timer.start();
    }
    QList<ShownBox> shown;

private:
    QTimer timer;
};

// A settings folder of the test's own holding one index with a page for every menu key.
class MenuIndex
{
public:
    MenuIndex() : saved(appGlobals.settingsFolder)
    {
        appGlobals.settingsFolder = dir.path();
        QFile file(dir.filePath(QStringLiteral("docs.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write("{\"Home\": \"https://docs.test/home\", \"OfflineDocs\": \"https://docs.test/manual.pdf\","
                       " \"Tutorials\": \"https://docs.test/videos\", \"Forum\": \"https://forum.docs.test/\","
                       " \"Vendor_Kelvo\": \"https://kelvo.test/help\", \"Vendor_Quarn\": \"https://quarn.test/support\","
                       " \"Vendor_Fennora\": \"https://fennora.test/support\"}");
        file.close();
        docs.load();
    }
    ~MenuIndex() { appGlobals.settingsFolder = saved; }
    MenuIndex(const MenuIndex &) = delete;
    MenuIndex &operator=(const MenuIndex &) = delete;

    QTemporaryDir dir;
    Core_Docs docs{QStringLiteral("https://files.test/v1.2.json"), QStringLiteral("https://docs.test/")};

private:
    QString saved;
};

bool offscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace

TEST(HelpCommands, EachDocumentationEntryOpensItsKeysPage)
{
    MenuIndex index;
    ASSERT_TRUE(index.docs.loaded());
    const Core_Docs &docs = index.docs;
    struct Case {
        const char *command;
        std::function<bool()> run;
        const char *opened;
    };
    const Case cases[] = {
        {"Online Documentation", [&] { return openOnlineDocumentation(docs); }, "https://docs.test/home"},
        {"PDF Documentation Link", [&] { return openPdfDocumentationLink(docs); }, "https://docs.test/manual.pdf"},
        {"Online Video Tutorials", [&] { return openOnlineVideoTutorials(docs); }, "https://docs.test/videos"},
        {"Support Forum", [&] { return openSupportForum(docs); }, "https://forum.docs.test/"},
        {"Kelvo Help Center", [&] { return openKelvoHelpCenter(docs); }, "https://kelvo.test/help"},
        {"Contact QuarnLaser Support", [&] { return contactQuarnLaserSupport(docs); }, "https://quarn.test/support"},
        {"Contact FennoraLaser Support", [&] { return contactFennoraLaserSupport(docs); },
         "https://fennora.test/support"},
    };
    BoxWatcher boxes;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        UrlCatcher catcher;
        EXPECT_TRUE(c.run());
        EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QString::fromLatin1(c.opened))});
    }
    // The browser took every address, so no support box was needed.
    EXPECT_EQ(boxes.shown.size(), 0);
}

TEST(HelpCommands, VeskanEntriesOpenTheirOwnFixedPages)
{
    UrlCatcher catcher;
    EXPECT_TRUE(openVeskanCommunity());
    EXPECT_TRUE(openVeskanHelpCenter());
    EXPECT_TRUE(openVeskanLabs());
    EXPECT_TRUE(openGlowmarkMaintenanceGuides());
    ASSERT_EQ(catcher.opened.size(), 4);
    for (const QUrl &url : catcher.opened) {
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_FALSE(url.host().isEmpty());
    }
    const QSet<QUrl> distinct(catcher.opened.cbegin(), catcher.opened.cend());
    EXPECT_EQ(distinct.size(), 4) << "each entry its own page";
}

// The guide opens from the program folder where it is there; where it is not (a folder only of
// that name, or nothing), the user is told so and nothing is opened.
TEST(HelpCommands, CorelDrawGuideOpensFromTheProgramFolderOrIsSaidToBeMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString withGuide = dir.filePath(QStringLiteral("Kerfora app"));
    const QString withFolder = dir.filePath(QStringLiteral("a folder of the name"));
    const QString guideName = QStringLiteral("Installing the Kerfora macro for CorelDraw.pdf");
    ASSERT_TRUE(QDir().mkpath(withGuide));
    ASSERT_TRUE(QDir().mkpath(withFolder + QLatin1Char('/') + guideName));
    {
        QFile guide(withGuide + QLatin1Char('/') + guideName);
        ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
        guide.write("%PDF-1.4\n");
    }
    struct Case { const char *name; QString folder; bool there; };
    const Case cases[] = {
        {"guide there", withGuide, true},
        {"a folder of its name", withFolder, false},
        {"nothing there", dir.filePath(QStringLiteral("empty")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UrlCatcher catcher({QStringLiteral("file")});
        testsupport::ScriptedMessageBoxes boxes;
        MessageBoxes::install(&boxes);
        const bool opened = openCorelDrawMacroHelp(c.folder);
        MessageBoxes::install(nullptr);
        EXPECT_EQ(opened, c.there);
        if (c.there) {
            ASSERT_EQ(catcher.opened.size(), 1);
            EXPECT_EQ(catcher.opened[0].toLocalFile(), c.folder + QLatin1Char('/') + guideName);
            EXPECT_TRUE(boxes.shown.isEmpty());
            continue;
        }
        EXPECT_TRUE(catcher.opened.isEmpty());
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].icon, QStringLiteral("info"));
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("CorelDraw macro setup help"));
        EXPECT_TRUE(boxes.shown[0].text.contains(guideName)) << boxes.shown[0].text.toStdString();
        EXPECT_TRUE(boxes.shown[0].text.contains(c.folder)) << boxes.shown[0].text.toStdString();
    }
}

TEST(HelpCommands, VendorSupportShowsItsBoxOnlyWhenNoBrowserOpens)
{
    if (!offscreen())
        GTEST_SKIP() << "needs the offscreen platform, which has no browser of its own";
    MenuIndex index;
    // Nothing takes https addresses: the browser "did not open".
    UrlCatcher catcher({QStringLiteral("file")});
    BoxWatcher boxes;

    EXPECT_FALSE(contactQuarnLaserSupport(index.docs));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Contact QuarnLaser Support"));
    EXPECT_EQ(boxes.shown[0].text, quarnSupportContact());
    EXPECT_EQ(boxes.shown[0].buttons, 1);
    EXPECT_FALSE(boxes.shown[0].picture.isNull()); // the information picture

    EXPECT_FALSE(contactFennoraLaserSupport(index.docs));
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(boxes.shown[1].title, QStringLiteral("Contact Fennora Laser Support (%1)").arg(fennoraCompanyName()));
    EXPECT_EQ(boxes.shown[1].text, fennoraSupportContact());
    EXPECT_EQ(boxes.shown[1].buttons, 1);
    const QImage logo = QPixmap(QString::fromLatin1(kFennoraLogo)).toImage();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(boxes.shown[1].picture.convertToFormat(logo.format()), logo);

    // The other entries answer false as well, without a box.
    EXPECT_FALSE(openOnlineDocumentation(index.docs));
    EXPECT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(catcher.opened.isEmpty());
}
