// The galvo configuration import page of the new-device wizard on a real X server, reached
// with QTest as a new user would for "JCZFiber" and "TARVOFiber". Without a configuration
// reader the page says the import is not available and asks the file-dialog program nothing;
// with a fixture reader registered here, each way an import can end is one step of a table on
// the same wizard. The file dialog is the scriptable stand-in, whose record gives the caption
// and filter. Each test runs itself again under xvfb-run; skipped without xvfb-run or xdotool.

#include "ui/wizards/NewDeviceWizard.h"

#include "core/AppGlobals.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceProfile.h"
#include "laser/DeviceTypes.h"
#include "laser/GalvoConfigReader.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/wizards/Ui_NewDeviceWizard.h"

#include "support/NewDeviceWizardSteps.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <optional>

namespace {

using namespace testsupport;

const char *const kChildVariable = "KF_NEWDEVICEWIZARD_IMPORT_XVFB_CHILD";

// The fiber types, their texts and what the file dialog is asked with.
struct FiberType
{
    const char *name;
    const char *button;
    const char *firstStep;
    const char *lastStep;
    const char *software;
    const char *caption;
    const char *filterLine; // as the request file carries it
};

const FiberType kFiberTypes[] = {
    {"JCZFiber", "Import EZCad Config", "Navigate to EZCad application directory",
     "It is typically markcfg7", "EZCad", "Import EZCad Device Config",
     "F:EZCad markcfg (markcfg*)|markcfg*\n"},
    {"TARVOFiber", "Import TarvoDesk Config", "Navigate to TarvoDesk application directory",
     "It is typically TarvoCAD.cfg or LmcPar.cfg", "TarvoDesk", "Import TarvoDesk Device Config",
     "F:TarvoDesk config (*.cfg)|*.cfg\n"},
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// A reader of the tests' own configuration files: "refuse" in a file is not a configuration,
// "problem" lines are problems, "size=" gives the field and every other "key=value" line a
// setting.
class FixtureReader : public GalvoConfigReader
{
public:
    void load(const QString &path) override
    {
        const QByteArray text = readAll(path);
        ok = !text.isEmpty() && !text.contains("refuse");
        for (const QByteArray &line : text.split('\n')) {
            const int eq = line.indexOf('=');
            if (line.startsWith("problem"))
                found << QString::fromUtf8(line);
            else if (line.startsWith("size="))
                size = line.mid(eq + 1).toFloat();
            else if (eq > 0)
                values.insert(QString::fromUtf8(line.left(eq)), line.mid(eq + 1).toDouble());
        }
    }
    bool accepted() const override { return ok; }
    QStringList problems() const override { return found; }
    QString summaryHtml() const override
    {
        // A refusal with no reason to give, as the readers' for a file that is no configuration.
        if (!ok)
            return {};
        QString html = QStringLiteral("<h4>Fixture Config Summary:</h4><ul>");
        for (auto it = values.begin(); it != values.end(); ++it)
            html += QStringLiteral("<li><b>%1</b>: %2</li>").arg(it.key()).arg(it.value().toDouble());
        html += QStringLiteral("</ul>");
        for (const QString &problem : found)
            html += QStringLiteral("<p style='color:red'><b>%1</b></p>").arg(problem);
        return html;
    }
    void apply(DeviceProfile &answers) const override
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            answers.settings.insert(it.key(), it.value());
        answers.width = size;
        answers.height = size;
    }

private:
    bool ok = false;
    QStringList found;
    QJsonObject values;
    float size = 0.0f;
};

// The scratch folder, the program's preferences with the external file dialog, and the
// stand-in dialog program recording its requests.
class ImportBed
{
public:
    ImportBed()
    {
        record = scratch.filePath(QStringLiteral("record"));
        prefs.UseExternalFileDialog = true;
        prefs.BypassSystemDialogs = false;
        prefs.LastImportPath = scratch.filePath(QStringLiteral("vendor/plug"));
        appGlobals.prefs = &prefs;
        setFileDialogProgram(QStringLiteral(KF_FAKE_FILE_DIALOG));
        qputenv("KF_FAKE_DIALOG_RECORD", record.toLocal8Bit());
    }
    ~ImportBed()
    {
        for (const char *name : {"KF_FAKE_DIALOG_RECORD", "KF_FAKE_DIALOG_ANSWER", "KF_FAKE_DIALOG_EXIT"})
            qunsetenv(name);
        setFileDialogProgram(QString());
        appGlobals.prefs = nullptr;
    }

    // The next dialog chooses the file with these contents, or is cancelled (none).
    void nextDialog(const std::optional<QByteArray> &contents, const char *fileName)
    {
        QFile::remove(record);
        if (!contents) {
            qunsetenv("KF_FAKE_DIALOG_ANSWER");
            qputenv("KF_FAKE_DIALOG_EXIT", "-1");
            return;
        }
        const QString chosen = scratch.filePath(QLatin1String(fileName));
        writeAll(chosen, *contents);
        const QString answer = scratch.filePath(QStringLiteral("answer"));
        writeAll(answer, "\xef\xbb\xbf" + chosen.toUtf8() + "\r\n");
        qputenv("KF_FAKE_DIALOG_ANSWER", answer.toLocal8Bit());
        qputenv("KF_FAKE_DIALOG_EXIT", "0");
    }

    bool asked() const { return QFile::exists(record); }
    QByteArray request() const { return readAll(record); }

    QTemporaryDir scratch;
    QString record;
    AppPrefs prefs;
};

void runHere(const std::function<void()> &body)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        QLocale::setDefault(QLocale::c());
        registerConnectionKinds();
        registerDeviceTypes();
        appGlobals.displayUnits.setKind(0);
        body();
        return;
    }
    if (xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    runUnderXvfb(kChildVariable, QStringLiteral("%1.%2").arg(QLatin1String(info->test_suite_name()),
                                                            QLatin1String(info->name())));
}

bool showActive(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window.winId())});
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void keepShot(NewDeviceWizard &wizard, const FiberType &type, const char *suffix)
{
    const std::string name = std::string("NewDeviceWizard-") + type.name + suffix;
    keepWidgetShot(&wizard, name.c_str());
}

// Picks the type on the first page and goes on to the import page.
void toImportPage(NewDeviceWizard &wizard, const FiberType &type)
{
    Ui_NewDeviceWizard *ui = wizard.form();
    ASSERT_TRUE(clickEntry(ui->lwDevices, QLatin1String(type.name)));
    pressNext(wizard);
    ASSERT_EQ(wizard.currentId(), NewDeviceWizard::kPageConfigImport);
}

// The instructions of the type, the button, the recommendation and Next, as on entry.
void expectEntryTexts(NewDeviceWizard &wizard, const FiberType &type)
{
    Ui_NewDeviceWizard *ui = wizard.form();
    EXPECT_EQ(ui->pbImportConfig->text(), QLatin1String(type.button));
    const QString text = ui->textEZCadSummary->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("To configure settings manually, skip the import and click next.")));
    EXPECT_TRUE(text.contains(QStringLiteral("To Import existing %1 configuration follow these steps:")
                                  .arg(QLatin1String(type.software))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Click the \"Import\" button below")));
    EXPECT_TRUE(text.contains(QLatin1String(type.firstStep)));
    EXPECT_TRUE(text.contains(QLatin1String(type.lastStep)));
    EXPECT_TRUE(ui->lblStrongRecommend->isVisible());
    EXPECT_TRUE(nextEnabled(wizard));
}

TEST(NewDeviceWizardImportXvfb, WithoutAReaderTheImportIsNotAvailable)
{
    runHere([] {
        for (const FiberType &type : kFiberTypes) {
            SCOPED_TRACE(type.name);
            ImportBed bed;
            NewDeviceWizard wizard;
            ASSERT_TRUE(showActive(wizard));
            toImportPage(wizard, type);
            expectEntryTexts(wizard, type);
            keepShot(wizard, type, "-4-import.png");

            bed.nextDialog(QByteArray("size=110\n"), "chosen.cfg");
            QTest::mouseClick(wizard.form()->pbImportConfig, Qt::LeftButton);
            EXPECT_FALSE(bed.asked()) << "the file dialog was asked for a file";
            EXPECT_EQ(wizard.form()->textEZCadSummary->toPlainText(),
                      QStringLiteral("Importing %1 configuration files is not available in this "
                                     "version yet. Click Next to skip this step; the laser can "
                                     "be set up in Device Settings.")
                          .arg(QLatin1String(type.software)));
            EXPECT_TRUE(nextEnabled(wizard));
            keepShot(wizard, type, "-4-not-available.png");
            pressNext(wizard);
            EXPECT_EQ(wizard.currentId(), NewDeviceWizard::kPageName);
        }
    });
}

// One wizard through every way an import ends, in order; each step leaves what the next
// starts from. Then the page entered again, and the imported field size on the name page.
TEST(NewDeviceWizardImportXvfb, ImportsWithAFixtureReader)
{
    runHere([] {
        for (const FiberType &type : kFiberTypes) {
            SCOPED_TRACE(type.name);
            ImportBed bed;
            registerGalvoConfigReader(QLatin1String(type.name),
                                      [] { return std::make_unique<FixtureReader>(); });
            NewDeviceWizard wizard;
            ASSERT_TRUE(showActive(wizard));
            Ui_NewDeviceWizard *ui = wizard.form();
            toImportPage(wizard, type);
            wizard.answers.settings.insert(QStringLiteral("Stale"), 1);
            const QString instructions = ui->textEZCadSummary->toHtml();

            struct Step
            {
                const char *name;
                std::optional<QByteArray> file; // none: the dialog is cancelled
                bool summaryShown;
                const char *summaryHas;
                bool next;
                QJsonObject settings;
                float size;
            };
            const QJsonObject stale{{"Stale", 1}};
            const QJsonObject first{{"Galvo_1_Scale", 1.5}, {"FieldAngle", 90}};
            const QJsonObject second{{"Galvo_2_Sign", -1}};
            const Step steps[] = {
                {"cancelled", std::nullopt, false, "", true, stale, 0.0f},
                {"refused", QByteArray("refuse\nsize=70\n"), false, "", true, stale, 0.0f},
                {"accepted", QByteArray("Galvo_1_Scale=1.5\nFieldAngle=90\nsize=110\n"), true,
                 "Galvo_1_Scale", true, first, 110.0f},
                {"a second import replaces the first", QByteArray("Galvo_2_Sign=-1\nsize=150\n"),
                 true, "Galvo_2_Sign", true, second, 150.0f},
                {"accepted with problems",
                 QByteArray("Galvo_1_Bulge=0.9\nproblem: correction file missing\nsize=300\n"), true,
                 "correction file missing", false, second, 150.0f},
            };
            for (const Step &step : steps) {
                SCOPED_TRACE(step.name);
                bed.nextDialog(step.file, "markcfg7");
                QTest::mouseClick(ui->pbImportConfig, Qt::LeftButton);
                ASSERT_TRUE(bed.asked());
                const QByteArray request = bed.request();
                EXPECT_TRUE(request.contains("\nM:O\nO:S\n")) << request.toStdString();
                EXPECT_TRUE(request.contains("\nT:" + QByteArray(type.caption) + "\n"));
                EXPECT_TRUE(request.contains("\n" + QByteArray(type.filterLine) + "I:0\n"));
                QString folder = bed.prefs.LastImportPath;
                folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
                EXPECT_TRUE(request.contains("\nP:" + folder.toUtf8() + "\n"));
                EXPECT_FALSE(request.contains("\nN:"));

                EXPECT_EQ(ui->textEZCadSummary->toHtml() != instructions, step.summaryShown);
                EXPECT_TRUE(ui->textEZCadSummary->toPlainText().contains(QLatin1String(step.summaryHas)));
                EXPECT_EQ(ui->lblStrongRecommend->isVisible(), !step.summaryShown);
                EXPECT_EQ(nextEnabled(wizard), step.next);
                EXPECT_EQ(wizard.answers.settings, step.settings);
                EXPECT_FLOAT_EQ(wizard.answers.width, step.size);
                EXPECT_FLOAT_EQ(wizard.answers.height, step.size);
                EXPECT_EQ(wizard.currentId(), NewDeviceWizard::kPageConfigImport);
            }
            keepShot(wizard, type, "-4-problems.png");
            EXPECT_EQ(bed.prefs.LastImportPath, bed.scratch.filePath(QStringLiteral("vendor/plug")));

            // Entered again, the page shows its instructions and recommendation once more.
            pressBack(wizard);
            ASSERT_EQ(wizard.currentId(), NewDeviceWizard::kPageDevice);
            pressNext(wizard);
            ASSERT_EQ(wizard.currentId(), NewDeviceWizard::kPageConfigImport);
            expectEntryTexts(wizard, type);
            EXPECT_EQ(ui->textEZCadSummary->toHtml(), instructions);

            bed.nextDialog(QByteArray("Galvo_1_Scale=1.5\nFieldAngle=90\nsize=110\n"), "markcfg7");
            QTest::mouseClick(ui->pbImportConfig, Qt::LeftButton);
            keepShot(wizard, type, "-4-summary.png");
            pressNext(wizard);
            ASSERT_EQ(wizard.currentId(), NewDeviceWizard::kPageName);
            EXPECT_EQ(ui->sbSizeX->value(), 110.0);
            EXPECT_EQ(ui->sbSizeY->value(), 110.0);
            keepShot(wizard, type, "-5-imported-size.png");
            registerGalvoConfigReader(QLatin1String(type.name), {});
        }
    });
}

} // namespace
