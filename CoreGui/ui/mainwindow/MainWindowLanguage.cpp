// The Language menu, the switch of the two translators, and the window's own texts set again
// when the language or the system locale changes.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "laser/Protocol.h"
#include "ui/art/ArtBrowser.h"
#include "ui/camera/CameraControlWidget.h"
#include "ui/docks/LaserFilesWidget.h"
#include "ui/docks/MacroDock.h"
#include "ui/docks/ShapePropertiesWidget.h"
#include "ui/docks/VariableTextWidget.h"
#include "ui/library/CutLibraryWidget.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/LaserStatus.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/QDragTreeWidget.h"
#include "ui/widgets/QNumEdit.h"
#include "ui/widgets/QTextOptions.h"
#include "ui/widgets/QXYControl.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

namespace {

// The languages the program knows by name, in menu order: (display name, code).
struct KnownLanguage
{
    // Holds UTF-8, so it has to be read with fromUtf8(); a Latin-1 conversion would garble the
    // non-English names.
    const char *displayName;
    // Must equal the part of the translation's file name between the underscore and the extension,
    // letter for letter: the lookup is case-sensitive.
    const char *code;
};
// Being listed here does not put a language in the menu; only a translation file does. The table
// just supplies the name shown.
constexpr KnownLanguage kKnownLanguages[] = {
    {"English", "en"},
    {"العربية (Arabic)", "ar"},
    {"Čeština (Czech)", "cs"},
    {"Dansk (Danish)", "da"},
    {"Deutsch (German)", "de"},
    {"Ελληνικά (Greek)", "el"},
    {"Español (Spanish)", "es-es"},
    {"Español (Latin American)", "es-la"},
    {"Suomi (Finnish)", "fi"},
    {"Français (French)", "fr"},
    {"עברית (Hebrew)", "he"},
    {"Magyar (Hungarian)", "hu"},
    {"Italiano (Italian)", "it"},
    {"日本語 (Japanese)", "ja"},
    {"한국어 (Korean)", "ko"},
    {"Nederlands (Dutch)", "nl"},
    {"Norsk (Norwegian)", "no"},
    {"Język Polski (Polish)", "pl"},
    {"Português (Portuguese)", "pt"},
    {"Português Brasileiro (Brazilian Portuguese)", "pt-br"},
    {"Русский (Russian)", "ru"},
    {"Slovenski Jezik (Slovenian)", "sl"},
    {"Svenska (Swedish)", "sv"},
    {"Türkçe (Turkish)", "tr"},
    {"Українська (Ukrainian)", "uk"},
    {"汉语 (Simplified Chinese)", "zh-cn"},
    {"漢語 (Traditional Chinese)", "zh-tw"},
};

constexpr char kEnglishCode[] = "en";
constexpr char kTranslationPattern[] = "Kerfora_*.qm";
constexpr char kSnapMakerName[] = "SnapMaker";

} // namespace

// Takes what stands before the last underscore: "de_DE" gives "de". A name without an underscore,
// such as "C", gives an empty string.
QString MainWindow::languageOfLocaleName(const QString &localeName)
{
    const int cut = localeName.lastIndexOf(QLatin1Char('_'));
    return cut < 0 ? QString() : localeName.left(cut);
}

QString MainWindow::languageDisplayName(const QString &code)
{
    for (const KnownLanguage &known : kKnownLanguages) {
        if (code == QLatin1String(known.code))
            return QString::fromUtf8(known.displayName);
    }
    // A file whose code is not in the table is still offered, under Qt's English name for the
    // language: "ro" becomes "Romanian".
    return QLocale::languageToString(QLocale(code).language());
}

QString MainWindow::defaultTranslationsFolder()
{
    // Relative to the executable, so the working directory the program was started from makes no
    // difference.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/languages");
}

void MainWindow::buildLanguageMenu()
{
    buildLanguageMenu(defaultTranslationsFolder(), languageOfLocaleName(QLocale::system().name()));
}

void MainWindow::buildLanguageMenu(const QString &folder, const QString &systemLanguage)
{
    // The menu can be built again for another folder. Deleting an action also takes it out of the
    // menu and its group, so the old entries must go before the map that holds them is cleared.
    for (QAction *action : std::as_const(languageActions))
        delete action;
    languageActions.clear();
    delete languageGroup;
    languageGroup = new QActionGroup(ui->menuLanguage);
    languageGroup->setExclusive(true);
    // triggered() comes from a user's choice, not from setChecked(), so ticking an entry in code
    // does not switch the language.
    connect(languageGroup, &QActionGroup::triggered, this, &MainWindow::slotLanguageChanged);

    // setLanguage() loads from this folder later, so the menu and the loader look in the same
    // place.
    translationsFolder = folder;
    // Sorting by file name orders the menu by language code, not by the name shown.
    const QStringList files =
        QDir(folder).entryList({QLatin1String(kTranslationPattern)}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // For "Kerfora_pt-br.qm" the underscore is at 7, so the code starts at 8; the last dot is
        // at 13, which leaves 5 characters, "pt-br".
        const int start = file.indexOf(QLatin1Char('_')) + 1;
        const QString code = file.mid(start, file.lastIndexOf(QLatin1Char('.')) - start);
        auto *action = new QAction(languageDisplayName(code), this);
        action->setCheckable(true);
        action->setData(code);
        ui->menuLanguage->addAction(action);
        languageGroup->addAction(action);
        // Two files of one code cannot both be offered: the later one stands.
        if (QAction *previous = languageActions.value(code))
            delete previous;
        // Replaces the pointer to the action deleted just above, so the map never keeps a dangling
        // one.
        languageActions.insert(code, action);
    }
    // The codes are compared as they are: a system language "es" does not check "es-es".
    if (QAction *action = languageActions.value(systemLanguage))
        action->setChecked(true);
}

void MainWindow::checkActionByKey(const QString &code)
{
    // Moves the tick only and loads nothing. A code with no entry leaves the tick where it was.
    if (QAction *action = languageActions.value(code))
        action->setChecked(true);
}

void MainWindow::slotLanguageChanged(QAction *action)
{
    if (!action)
        return;
    setLanguage(action->data().toString());
    sendLaserEvent(LaserEventType::SettingsChanged);
}

void MainWindow::setNumberFormatFromSystem()
{
    const QLocale system = QLocale::system();
    const QString group = system.groupSeparator();
    const QString point = system.decimalPoint();
    // Only the first character of each separator is kept. If the system reports an empty one, the
    // former value stays.
    if (!group.isEmpty())
        numberGroupSeparator = group.at(0);
    if (!point.isEmpty())
        numberDecimalPoint = point.at(0);
}

bool MainWindow::reloadTranslator(QTranslator &translator, const QString &file)
{
    // Removed before loading, because load() discards the translator's old contents. If the load
    // fails, the translator stays uninstalled and the texts fall back to those in the source.
    QCoreApplication::removeTranslator(&translator);
    if (!translator.load(file))
        return false;
    QCoreApplication::installTranslator(&translator);
    return true;
}

void MainWindow::setLanguage(const QString &code)
{
    // Choosing the current language again does nothing: no reload and no retranslation.
    if (code == languageCode)
        return;
    // Set before the translators change, since installing or removing one sends LanguageChange
    // events and code run by them should already see the new code.
    languageCode = code;
    setNumberFormatFromSystem();

    // The two-argument arg() fills both places in one pass, so a percent sign in the folder's path
    // is not taken for a placeholder. "de" in "/app/languages" gives
    // "/app/languages/Kerfora_de.qm".
    const bool appLoaded =
        reloadTranslator(appTranslator, QStringLiteral("%2/Kerfora_%1.qm").arg(code, translationsFolder));
    // Qt's own texts: a file beside the working directory first, then Qt's installed ones.
    const QString qtFile = QStringLiteral("qt_%1.qm").arg(code);
    if (!reloadTranslator(qtTranslator, qtFile))
        reloadTranslator(qtTranslator, QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QLatin1Char('/') + qtFile);
    if (!appLoaded)
        qDebug().noquote() << "No translation" << code << "in" << translationsFolder;

    // English is the language of the source texts and is valid without a file. Any other code is
    // remembered only once its file has loaded, so a missing translation does not overwrite the
    // saved choice.
    if ((appLoaded || code == QLatin1String(kEnglishCode)) && prefs)
        prefs->Language = code;
    const QLocale system = QLocale::system();
    // Number entry follows the system, not the chosen language: German texts on an English system
    // keep the decimal point.
    for (QDoubleSpinBox *box : {ui->sbSpeed, ui->sbMinPower, ui->sbMaxPower, ui->sbFrequency, ui->sbQPulseWidth,
                                ui->sbMaterialHeight, ui->sbSupportHeight})
        box->setLocale(system);
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange) {
        // Called here as well because setLanguage() returns early if the language is unchanged, as
        // when only the region switches from "en_US" to "en_GB".
        setNumberFormatFromSystem();
        setLanguage(languageOfLocaleName(QLocale::system().name()));
    } else if (event->type() == QEvent::LanguageChange && ui) {
        // The test of ui above covers an event that arrives while there is no form to retranslate.
        retranslateWindow();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::retranslateWindow()
{
    // Has to come first: it sets every text of the form back to its designed wording, and the
    // steps below put the computed texts on top.
    ui->retranslateUi(this);
    // The call above has just set a fresh text, so the key name is appended once and does not pile
    // up with each language change.
    ui->actionHelp_and_Notes->setText(ui->actionHelp_and_Notes->text() + QStringLiteral("\tF1"));

    ui->tvCutSettings->setHeaderLabels(cutListHeaderLabels());
    refillStartFromChoices();
    if (recentProjectsMenu)
        recentProjectsMenu->setTitle(tr("&Recent Projects", "recent project files menu item name"));

    // The docks of their own; the ones not built in this window are skipped.
    if (moveDock)
        moveDock->retranslate();
    if (consoleDock)
        retranslateConsoleDock();
    if (cutLibraryDock)
        cutLibraryDock->retranslate();
    if (ui->lsLaserStatus)
        ui->lsLaserStatus->retranslate();
    if (macroDock)
        macroDock->retranslate();
    if (laserFilesDock)
        laserFilesDock->retranslate();
    if (variableTextDock)
        variableTextDock->retranslate();
    if (shapePropertiesDock)
        shapePropertiesDock->retranslate();
    if (artBrowserDock)
        artBrowserDock->retranslate();
    if (cameraDock)
        cameraDock->Retranslate();
    retranslateDockingOptions();

    // The unit names were translated when the units were chosen.
    appGlobals.displayUnits.setKind(appGlobals.displayUnits.kind);
    // Setting the same kind again changes no unit; it only fetches the names anew. The
    // abbreviation read next depends on this having run.
    appGlobals.deviceUnits.setKind(appGlobals.deviceUnits.kind);
    const QString unitText = appGlobals.displayUnits.lengthAbbrev;
    if (positionEdit) {
        positionEdit->setLabels(tr("XPos"), tr("YPos"));
        positionEdit->setUnitsText(unitText);
    }
    if (sizeEdit) {
        sizeEdit->setLabels(tr("Width"), tr("Height"));
        sizeEdit->setUnitsText(unitText);
    }
    if (scaleEdit) {
        scaleEdit->setLabels(QStringLiteral(" "), QStringLiteral(" "));
        scaleEdit->setUnitsText(QStringLiteral("%"));
    }
    if (rotateEdit)
        rotateEdit->setLabel(tr("Rotate"));

    struct Switch
    {
        QCheckBox *box;
        QString text;
        QString tip;
    };
    // Built on each call so that tr() runs in the current language; a static table would keep the
    // texts of the first one.
    const Switch switches[] = {
        {cbShowMove, tr("Move", "Status Bar") + QStringLiteral("  "),
         tr("Allow drag-movement of selected objects", "Status Bar")},
        {cbShowScale, tr("Size", "Status Bar") + QStringLiteral("  "),
         tr("Allow drag-scaling of selected objects", "Status Bar")},
        {cbShowRotate, tr("Rotate", "Status Bar") + QStringLiteral("  "),
         tr("Allow drag-rotation of selected objects", "Status Bar")},
        {cbShowShear, tr("Shear", "Status Bar") + QStringLiteral("     "),
         tr("Allow drag-shearing of selected objects", "Status Bar")},
    };
    for (const Switch &s : switches) {
        // A check box that this window has not created is passed over.
        if (!s.box)
            continue;
        s.box->setText(s.text);
        s.box->setToolTip(s.tip);
    }

    if (Protocol *protocol = appGlobals.protocol) {
        const QString type = protocol->GetJobFileType();
        // The file type goes in after translation, so one translated pattern serves every device.
        const QString save = tr("Save %1", "Save <laser file format name>").arg(type);
        // A button's text brings its own mnemonic; the shortcut given to it stays.
        const QKeySequence saveShortcut = ui->pbSaveToUFile->shortcut();
        ui->pbSaveToUFile->setText(save);
        ui->pbSaveToUFile->setShortcut(saveShortcut);
        ui->actionSave_cut_file->setText(save);
        ui->pbRunFile->setText(tr("Run %1", "Run / execute <laser file format name>").arg(type));
        // The form's own label text has just come back, so the device's wording must be set again.
        if (protocol->GetName() == QLatin1String(kSnapMakerName))
            ui->lblSupportHeight->setText(tr("Focus Height", "Height used for laser focusing"));
    }

    if (editOrigin)
        editOrigin->retranslate();
    if (textOptions)
        textOptions->retranslate();
    updateUnitLabels();
    updateWindowTitle(true);
    // The form's texts brought the default shortcuts back.
    reloadHotkeysAfterRetranslate();
}
