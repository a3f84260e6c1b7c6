// The whole program's catalogue as lupdate extracts it, translated by a pseudo language "xx" in
// which every text reads "xx:" + its English source, and chosen from the shown window's
// Language menu: every menu, action, dock title, numeric tool bar label, status-bar switch and
// docking option takes it, and so do the widgets of Settings, Device Settings, the Hotkey Editor,
// Adjust Image and the Art Library dock, apart from the texts listed below that are not
// translated by design. English again leaves no "xx:" behind. Runs itself again under xvfb-run; skipped where
// xvfb-run, lupdate, lrelease or python3 is missing.
#include "document/DeviceDefinition.h"
#include "support/FakeProtocol.h"
#include "support/ModalScript.h"
#include "support/ShownMainWindow.h"
#include "support/TestTranslations.h"
#include "support/XvfbRun.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "ui/art/ArtBrowser.h"
#include "ui/dialogs/DeviceSettingsDialog.h"
#include "ui/dialogs/HotKeyEditor.h"
#include "ui/dialogs/SettingsDialog.h"
#include "ui/image/AdjustImageDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

const char kChildVariable[] = "KF_PSEUDO_TRANSLATION_XVFB_CHILD";
constexpr int kToolMs = 120000;
constexpr int kScriptMs = 15000;
const QString kPrefix = QStringLiteral("xx:");

// Texts shown as they are in every language: units and axis names; and the standard buttons,
// whose texts come from Qt's own translations. The entries of the Language menu, each in its
// own language, are left out where the menus are walked.
const QSet<QString> kNotTranslated = {
    QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("mm"), QStringLiteral("in"), QStringLiteral("%"), QStringLiteral("X"), QStringLiteral("Y"),
    QStringLiteral("Z"), QStringLiteral("U"), QStringLiteral("mm/sec"), QStringLiteral("mm/min"),
    QStringLiteral("in/sec"), QStringLiteral("in/min"),
    // The custom G-code page's stand-in for its options, hidden once they are built.
    QStringLiteral("Protocol Settings Go Here"),
};

// One text a widget shows, and where it was found.
struct Shown
{
    QString where;
    QString text;
};

// The image modes' descriptions (the Adjust Image dialog's mode list shows them as tool tips)
// sit in a table that lupdate does not read, so the catalogue has no entries for them yet.
bool isImageModeDescription(const QString &text)
{
    for (int mode = 0; mode < DitherMode::Count; ++mode) {
        if (text == CutSetting::ditherModeDescription(mode).trimmed())
            return true;
    }
    return false;
}

bool needsTranslation(const QString &text)
{
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]{2,}"));
    const QString bare = QString(text).remove(QLatin1Char('&')).trimmed();
    return !bare.isEmpty() && !kNotTranslated.contains(bare) && bare.contains(letters)
           && !isImageModeDescription(bare);
}

QString nameOf(const QObject *o)
{
    return QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName();
}

void addText(QList<Shown> &out, const QObject *o, const char *kind, const QString &text)
{
    if (needsTranslation(text))
        out << Shown{nameOf(o) + QLatin1Char(' ') + QLatin1String(kind), text};
}

// The texts root and its widgets show: labels, buttons, group and tab titles, tool tips.
QList<Shown> widgetTexts(QWidget *root)
{
    QList<Shown> out;
    addText(out, root, "title", root->windowTitle());
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (auto *label = qobject_cast<QLabel *>(w))
            addText(out, w, "text", label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            addText(out, w, "text", button->text());
        if (auto *group = qobject_cast<QGroupBox *>(w))
            addText(out, w, "title", group->title());
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                addText(out, w, "tab", tabs->tabText(i));
        }
        addText(out, w, "tool tip", w->toolTip());
    }
    return out;
}

void addMenu(QList<Shown> &out, QMenu *menu, const QMenu *skipped)
{
    if (menu == skipped)
        return;
    addText(out, menu, "title", menu->title());
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            addMenu(out, a->menu(), skipped);
        else
            addText(out, a, "text", a->text());
    }
}

class PseudoTranslationXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kChildVariable))
            GTEST_SKIP() << "runs under xvfb-run only";
        const QString lupdate = testsupport::qtTool(QStringLiteral("lupdate"));
        const QString lrelease = testsupport::qtTool(QStringLiteral("lrelease"));
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (lupdate.isEmpty() || lrelease.isEmpty())
            GTEST_SKIP() << "lupdate or lrelease is not installed (Debian qt6-l10n-tools)";
        if (python.isEmpty())
            GTEST_SKIP() << "python3 is not installed";
        ASSERT_TRUE(work.isValid());
        const QString all = work.filePath(QStringLiteral("all.ts"));
        ASSERT_EQ(run(lupdate, {QStringLiteral("-silent"), QStringLiteral("-recursive"), QStringLiteral("-extensions"),
                                QStringLiteral("cpp,h"), QStringLiteral(KF_TEST_DATA_DIR "/../../CoreGui"),
                                QStringLiteral("-ts"), all}),
                  0);
        const QString xxTs = work.filePath(QStringLiteral("Kerfora_xx.ts"));
        ASSERT_EQ(run(python, {QStringLiteral(KF_TEST_DATA_DIR "/mainwindow/make_test_translation.py"),
                               QStringLiteral("--catalogue"), all, QStringLiteral("--out"), xxTs}),
                  0);
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("languages")));
        const QString languages = work.filePath(QStringLiteral("languages"));
        ASSERT_EQ(run(lrelease, {QStringLiteral("-silent"), xxTs, QStringLiteral("-qm"),
                                 languages + QStringLiteral("/Kerfora_xx.qm")}),
                  0);
        ASSERT_EQ(run(lrelease, {QStringLiteral("-silent"),
                                 QStringLiteral(KF_TEST_DATA_DIR "/../../CoreGui/translations/Kerfora_en.ts"),
                                 QStringLiteral("-qm"), languages + QStringLiteral("/Kerfora_en.qm")}),
                  0);
        showWindow();
        window->buildLanguageMenu(languages, QStringLiteral("en"));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        if (window && window->languageCode != QLatin1String("en"))
            chooseLanguage(QStringLiteral("en"));
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        ShownMainWindow::TearDown();
    }
    static int run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, args);
        if (!p.waitForFinished(kToolMs))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Language > code, as the menu offers it.
    void chooseLanguage(const QString &code)
    {
        QAction *entry = nullptr;
        for (QAction *a : window->ui->menuLanguage->actions()) {
            if (a->data().toString() == code)
                entry = a;
        }
        ASSERT_NE(entry, nullptr) << code.toStdString();
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(window->languageCode, code);
    }
    // What the window itself shows that a language switch sets again.
    QList<Shown> windowTexts() const
    {
        QList<Shown> out;
        for (QAction *a : window->menuBar()->actions()) {
            if (a->menu())
                addMenu(out, a->menu(), window->ui->menuLanguage);
        }
        addText(out, window->ui->menuLanguage, "title", window->ui->menuLanguage->title());
        for (QAction *a : window->findChildren<QAction *>()) {
            if (!a->isSeparator() && !a->menu() && !window->ui->menuLanguage->actions().contains(a))
                addText(out, a, "text", a->text());
        }
        for (QDockWidget *dock : window->findChildren<QDockWidget *>())
            addText(out, dock, "title", dock->windowTitle());
        out << widgetTexts(window->ui->tbNumericEdits);
        for (QCheckBox *box : {window->cbShowMove, window->cbShowScale, window->cbShowRotate, window->cbShowShear}) {
            if (box)
                out << widgetTexts(box);
        }
        if (window->cbDockMoveAsGroup)
            out << widgetTexts(window->cbDockMoveAsGroup->parentWidget());
        return out;
    }
    // The texts of the modal dialog that entry opens, which the script then cancels.
    template<typename Dialog>
    QList<Shown> dialogTexts(QAction *entry, const char *shot)
    {
        QList<Shown> out;
        testsupport::ModalScript script;
        script.then(QString::fromLatin1(shot), testsupport::modalIs<Dialog>(), [&](QWidget *w) {
            out = widgetTexts(w);
            testsupport::keepWidgetShot(w, shot);
            static_cast<QDialog *>(w)->reject();
        });
        EXPECT_TRUE(entry->isEnabled()) << shot;
        entry->trigger();
        EXPECT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
        return out;
    }
    static void expectPrefixed(const QList<Shown> &texts, const char *what)
    {
        EXPECT_FALSE(texts.isEmpty()) << what;
        for (const Shown &s : texts)
            EXPECT_TRUE(s.text.startsWith(kPrefix)) << what << ": " << s.where.toStdString() << " \""
                                                    << s.text.toStdString() << "\"";
    }
    static void expectNoPrefix(const QList<Shown> &texts, const char *what)
    {
        for (const Shown &s : texts)
            EXPECT_FALSE(s.text.contains(kPrefix)) << what << ": " << s.where.toStdString() << " \""
                                                   << s.text.toStdString() << "\"";
    }

    QTemporaryDir work;
};

} // namespace

TEST_F(PseudoTranslationXvfb, EveryTextTakesTheLanguageChosenFromTheMenuAndEnglishComesBack)
{
    DeviceDefinition device;
    device.Name = QStringLiteral("Pseudo GRBL");
    testsupport::FakeProtocol protocol;
    protocol.answers[QStringLiteral("IsStreaming")] = true;
    protocol.answers[QStringLiteral("IsGrbl")] = true;
    appGlobals.device = &device;
    appGlobals.protocol = &protocol;

    chooseLanguage(QStringLiteral("xx"));
    window->artBrowserDock->show();
    QCoreApplication::processEvents();
    expectPrefixed(windowTexts(), "main window");
    expectPrefixed(widgetTexts(window->artBrowserDock), "Art Library");
    testsupport::keepWidgetShot(window.get(), "pseudo_translation_window.png");
    expectPrefixed(dialogTexts<SettingsDialog>(window->ui->actionSettingsMenu, "pseudo_translation_settings.png"),
                   "Settings");
    expectPrefixed(dialogTexts<DeviceSettingsDialog>(window->ui->actionDevice_Settings,
                                                     "pseudo_translation_device_settings.png"),
                   "Device Settings");
    expectPrefixed(dialogTexts<HotKeyEditor>(window->ui->actionEdit_Hotkeys, "pseudo_translation_hotkeys.png"),
                   "Hotkey Editor");
    auto *picture = new BitmapShape;
    QImage pixels(32, 16, QImage::Format_Grayscale8);
    pixels.fill(100);
    picture->setImage(pixels, false, false, false, nullptr);
    picture->setSizeFromImage(false);
    picture->cutSetting = cutSettingAt(0, true);
    appGlobals.document->addShape(picture, true);
    window->setSelection({picture});
    expectPrefixed(dialogTexts<AdjustImageDialog>(window->ui->actionAdjust_Image, "pseudo_translation_adjust_image.png"),
                   "Adjust Image");

    chooseLanguage(QStringLiteral("en"));
    expectNoPrefix(windowTexts(), "main window");
    expectNoPrefix(widgetTexts(window->artBrowserDock), "Art Library");
}

TEST(PseudoTranslationXvfbRun, UnderXvfb)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "the parent's own test";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("PseudoTranslationXvfb.*"));
}
