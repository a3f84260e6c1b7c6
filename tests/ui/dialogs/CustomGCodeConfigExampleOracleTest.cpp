// The examples the Custom GCode page shows for the LinuxCNC flavour's own blocks, judged by
// LinuxCNC's interpreter: each example, as the operator reads it, is a program rs274 runs
// without an error. Skipped where rs274 is not installed.

#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "support/Rs274Run.h"
#include "ui/dialogs/BlockEdit.h"
#include "ui/dialogs/CustomGCodeConfig.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QLabel>
#include <QTextDocument>

namespace {

// The G-code an example line shows, as plain text.
QByteArray shownGCode(const QLabel *example)
{
    QTextDocument doc;
    doc.setHtml(example->text());
    QString text = doc.toPlainText();
    // QTextDocument turns <br/> into U+2028.
    text.replace(QChar(0x2028), QLatin1Char('\n'));
    const QString prefix = QStringLiteral("Example:\n");
    EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
    QString gcode = text.mid(prefix.size());
    if (gcode.startsWith(QLatin1Char(' ')))
        gcode.remove(0, 1);
    return gcode.toUtf8();
}

// Asked of the controller while it runs, never written into a program.
const char *const kQueryBlocks[] = {"get_pos", "get_status"};

} // namespace

TEST(CustomGCodeConfigExampleOracle, LinuxCncExamplesRunInRs274)
{
    testsupport::Rs274Run rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
    DeviceDefinition device;
    device.Name = QStringLiteral("Custom GCode");
    device.Settings = {{"GCodeFlavor", "linuxcnc"}};
    Protocol_GCode_Custom driver;
    driver.SetDevice(&device);
    driver.LoadSettings();
    CustomGCodeConfig page;
    page.load(&device, &driver);
    ASSERT_EQ(page.rowsFlavor(), 7);

    int judged = 0;
    for (const QString &key : page.rowKeys()) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(page.blockEditor(key)->toPlainText().isEmpty()) << "the flavour's own block";
        if (std::find(std::begin(kQueryBlocks), std::end(kQueryBlocks), key.toStdString()) != std::end(kQueryBlocks))
            continue;
        const QLabel *example = page.exampleLine(key);
        if (example->isHidden()) {
            // Only a block whose default is empty has no example.
            EXPECT_TRUE(page.blockEditor(key)->placeholderText().isEmpty());
            EXPECT_TRUE(page.errorLine(key)->isHidden());
            continue;
        }
        const QByteArray program = shownGCode(example) + "M2\n";
        QByteArray canon;
        QString said;
        const bool ran = rs274.run(program, canon, said);
        EXPECT_TRUE(ran && !said.contains(QLatin1String("error"), Qt::CaseInsensitive))
            << said.toStdString() << "\n" << program.toStdString();
        ++judged;
    }
    EXPECT_GE(judged, 10);
}
