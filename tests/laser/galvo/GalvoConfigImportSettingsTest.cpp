// Raw configuration values turned into galvo device settings: the two key tables, the
// conversions, the summary the user accepts (its order, its blocking and non-blocking
// problems, foreign text shown literally) and the writing into the new device.

#include "laser/galvo/EzcadConfigImport.h"
#include "laser/galvo/GalvoConfigImportReader.h"
#include "laser/galvo/TarvoDeskConfigImport.h"

#include "core/AppGlobals.h"
#include "laser/DeviceProfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>

#include <memory>

namespace {

using Form = GalvoConfigImport::Form;

// Fills `values` directly and gives the import an empty path, so these tests never call read() and
// start from the raw values alone. The form picks the derived class, and with it the key table and
// the wording of the summary.
std::unique_ptr<GalvoConfigImport> withValues(Form form, const QMap<QString, QVariant> &values)
{
    std::unique_ptr<GalvoConfigImport> import;
    if (form == Form::Ezcad)
        import = std::make_unique<EzcadConfigImport>(QString());
    else
        import = std::make_unique<TarvoDeskConfigImport>(QString());
    import->values = values;
    return import;
}

// The tables turn a key of the configuration file into a setting key and a kind. They are checked
// by counts and a few sample rows, so adding or removing a row means changing the counts here too.
TEST(GalvoConfigKeyTables, RowsOfBothForms)
{
    const auto ezcad = GalvoConfigImport::keyTableOf(Form::Ezcad);
    const auto tarvo = GalvoConfigImport::keyTableOf(Form::TarvoDesk);
    QSet<QString> ezcadSettings, tarvoSettings;
    for (const ConfigKeyEntry &e : ezcad)
        ezcadSettings.insert(e.settingKey);
    for (const ConfigKeyEntry &e : tarvo)
        tarvoSettings.insert(e.settingKey);
    // 59 rows with 59 different setting keys mean that no two EZCad rows write the same setting. A
    // second row for an existing setting would raise the first count and leave the second behind.
    EXPECT_EQ(ezcad.size(), 59);
    EXPECT_EQ(ezcadSettings.size(), 59);
    // Only the distinct settings are counted for TarvoDesk, because several of its file keys may
    // lead to one setting. Both spellings of the tickle pulse key add a single entry to this set.
    EXPECT_EQ(tarvoSettings.size(), 57);
    // The tickle pulse under both spellings, the correction file under both keys.
    EXPECT_EQ(tarvo.value("OCP_PWMTICKPULSEWIDTH").settingKey, "Laser_TicklePulse");
    EXPECT_EQ(tarvo.value("OPC_PWMTICKPULSEWIDTH").settingKey, "Laser_TicklePulse");
    EXPECT_EQ(tarvo.value("COR_FILENAME").settingKey, "CorrectionFile");
    // value() returns a default entry for a key without a row, so an empty setting key is also
    // what an absent row gives. EZCad takes its jump distance from Default_MaxJumpDistance
    // instead.
    EXPECT_EQ(ezcad.value("ADV_JUMPMAXDISTANCE_000").settingKey, QString());
    EXPECT_EQ(ezcad.value("Default_MaxJumpDistance").kind, ConfigKeyEntry::Real);
    // The same file key may have a different kind in each form, so the kind has to be looked up in
    // the table of the form being imported.
    EXPECT_EQ(tarvo.value("STARTMARKPORT").kind, ConfigKeyEntry::Real);
    EXPECT_EQ(ezcad.value("STARTMARKPORT").kind, ConfigKeyEntry::Integer);
    // Every key of the summary order lists has a row.
    for (Form form : {Form::Ezcad, Form::TarvoDesk}) {
        // The check runs one way only. A table row that the order list does not name is allowed
        // and is shown after the listed ones.
        const auto table = GalvoConfigImport::keyTableOf(form);
        for (const QString &key : GalvoConfigImport::summaryOrderOf(form))
            EXPECT_TRUE(table.contains(key)) << key.toStdString();
    }
}

// Each case builds a fresh import, makes the summary, compares the error text and then applies the
// import to a new device. Summary and device are checked separately because a value may be written
// without being shown.
TEST(GalvoConfigImportSettings, ValuesBecomeSettingsAndSummaryRows)
{
    struct Case
    {
        const char *name;
        Form form;
        // Numbers are given as float, the type in which the configuration reader stores them.
        QMap<QString, QVariant> values;
        // Numbers are compared without a tolerance, so a scaled value has to be written the way it
        // is calculated. 98.5f / 100.0f widened to double is not the same number as the literal
        // 0.985.
        QJsonObject settings;            // expected among the written settings
        // Each entry is a fragment searched for in the whole HTML, so the position of a row is not
        // tested here. The text follows the converted value: 60000 becomes 60 kHz, port -1 becomes
        // None, and a low-valid flag of 1 becomes Low.
        QStringList rows;                // expected in the summary
        // A row that is left out does not mean a setting that is left out. For a fiber laser the
        // FPK and tickle values still reach the device, although the summary hides them.
        QStringList absent;              // not in the summary
        // The exact error text, with an empty string where the laser type is usable. It also
        // decides whether the summary must open with the red paragraph.
        const char *laserTypeErrors;
    };
    // Raw type numbers are mapped by form and not passed through. EZCad LASERTYPE 3 gives
    // Laser_Type 1, and source number 0 gives Laser_FiberType 2, while an unknown 99 gives -1. In
    // TarvoDesk LASERTYPE 2 and 3 both give 1, but with FIBERTYPE 7 only the 3 makes it a MOPA
    // source. Units change as well: a delay of 2.5 ms is stored as 2500, and a negate flag of 1 or
    // 0 becomes a sign of -1 or 1.
    const Case cases[] = {
        {"EZCad fiber, IPG source", Form::Ezcad, {{"LASERTYPE", 3.0f}, {"m_nIPGSerialNo", 0.0f}},
         {{"Laser_Type", 1}, {"Laser_FiberType", 2}},
         {"<li><b>Laser Type</b>: <span style='color:green;'><b>Fiber</b></span> </li>",
          "<li><b>Fiber Source Type</b>: <span style='color:blue;'><b>IPG_YLP</b></span> </li>"},
         {}, ""},
        {"EZCad laser type 4", Form::Ezcad, {{"LASERTYPE", 4.0f}}, {{"Laser_Type", 3}},
         {"<span style='color:red;'>Invalid Laser Type</span>"}, {}, "No valid laser type found.<br/>"},
        {"EZCad unsupported source", Form::Ezcad, {{"LASERTYPE", 3.0f}, {"m_nIPGSerialNo", 4.0f}},
         {{"Laser_FiberType", 5}}, {"<span style='color:red;'>QUANTEL_M20 (Unsupported)</span>"}, {},
         "Laser type QUANTEL_M20 is not currently supported.<br/>"},
        {"EZCad unknown source", Form::Ezcad, {{"LASERTYPE", 3.0f}, {"m_nIPGSerialNo", 99.0f}},
         {{"Laser_FiberType", -1}}, {"Invalid Laser Type"}, {}, "No valid laser type found.<br/>"},
        {"EZCad CO2 shows its FPK and tickle rows", Form::Ezcad,
         {{"LASERTYPE", 0.0f}, {"m_nIPGSerialNo", 0.0f}, {"CO2FPKSTARTPOWER", 20.0f},
          {"ENPWMTICK", 1.0f}, {"PWMTICKPERIOD", 5000.0f}},
         {{"Laser_Type", 0}, {"Laser_CO2FPKStart", 20}, {"Laser_TickleFreq", 5}},
         {"<b>CO2</b>", "<li><b>FPK Start Power</b>: 20 %</li>", "<li><b>Tickle Frequency</b>: 5 kHz</li>",
          "<li><b>Enable Tickle</b>: Yes </li>"},
         {"Fiber Source Type"}, ""},
        {"EZCad fiber hides them", Form::Ezcad,
         {{"LASERTYPE", 3.0f}, {"CO2FPKSTARTPOWER", 20.0f}, {"ENPWMTICK", 1.0f}},
         {{"Laser_CO2FPKStart", 20}, {"Laser_TickleEnable", true}}, {},
         {"FPK Start Power", "Enable Tickle"}, ""},
        {"TarvoDesk MOPA", Form::TarvoDesk, {{"LASERTYPE", 3.0f}, {"FIBERTYPE", 7.0f}},
         {{"Laser_Type", 1}, {"Laser_FiberType", 1}},
         {"<b>Fiber</b>", "<li><b>Fiber Source Type</b>: MOPA </li>"}, {}, ""},
        {"TarvoDesk plain fiber", Form::TarvoDesk, {{"LASERTYPE", 2.0f}, {"FIBERTYPE", 7.0f}},
         {{"Laser_Type", 1}, {"Laser_FiberType", 0}}, {"<b>Fiber</b>"}, {"MOPA"}, ""},
        {"units and factors", Form::Ezcad,
         {{"GALVOASPECT0", 98.5f}, {"MAXPWMFREQ", 60000.0f}, {"m_nIPGOpenMoDelayTimeMs", 2.5f},
          {"FIELDSIZE", 110.0f}, {"GALVONEGATE0", 1.0f}, {"GALVONEGATE1", 0.0f}},
         {{"Galvo_1_Scale", double(98.5f / 100.0f)}, {"Laser_MaxFreq", 60}, {"Laser_OpenMODelay", 2500},
          {"Galvo_1_Sign", -1}, {"Galvo_2_Sign", 1}},
         {"<li><b>Galvo 1 Scale</b>: 0.985 %</li>", "<li><b>Max Freq</b>: 60 kHz</li>",
          "<li><b>Field Size</b>: 110 mm</li>", "<li><b>Galvo 1 Negate</b>: Yes </li>",
          "<li><b>Galvo 2 Negate</b>: No </li>"},
         {}, ""},
        {"ports and polarities", Form::Ezcad,
         {{"STARTMARKPORT", -1.0f}, {"m_nLaserReadyOutport", 3.0f}, {"m_nLaserReadyOutportLowValid", 1.0f},
          {"m_nDoorInportLowValid", 0.0f}, {"GALVOX", 0.0f}},
         {{"StartMarkPortBit", -1}, {"ReadyPortBit", 3}, {"ReadyBitHigh", false},
          {"DoorProtectBitHigh", true}, {"Galvo_1_is_X", true}},
         {"<li><b>Start Marking Port</b>: None </li>", "<li><b>Ready Light Port</b>: 3 </li>",
          "<li><b>Ready Light High/Low</b>: Low </li>", "<li><b>Door Protect High/Low</b>: High </li>",
          "<li><b>Galvo 1 is X</b>: Yes </li>"},
         {}, ""},
        {"TarvoDesk real ports and distances", Form::TarvoDesk,
         {{"STARTMARKPORT", -1.0f}, {"ADV_JUMPMAXDISTANCE_000", 12.7f}, {"OCP_PWMTICKPULSEWIDTH", 4.0f},
          {"LEN_XYFLIP", 0.0f}},
         {{"StartMarkPortBit", -1}, {"Default_MaxJumpDistance", double(12.7f)}, {"Laser_TicklePulse", 4},
          {"Galvo_1_is_X", true}},
         {"<li><b>Start Marking Port</b>: None </li>", "<li><b>Max Jump Distance</b>: 12.7 mm</li>"},
         {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto import = withValues(c.form, c.values);
        const QString html = import->summaryHtml();
        for (const QString &row : c.rows)
            EXPECT_TRUE(html.contains(row)) << row.toStdString() << "\n" << html.toStdString();
        for (const QString &text : c.absent)
            EXPECT_FALSE(html.contains(text)) << text.toStdString();
        EXPECT_EQ(import->laserTypeErrors, QLatin1String(c.laserTypeErrors));
        // The comparison works in both directions: an error text must bring the red paragraph to
        // the very start, and without one the summary must not begin with it.
        EXPECT_EQ(html.startsWith(QStringLiteral("<p style='color:red; font-size:1.5em'>")),
                  *c.laserTypeErrors != '\0');
        DeviceProfile device;
        import->apply(device);
        // Only the expected keys are looked up, so settings written in addition do not fail a
        // case.
        for (auto it = c.settings.begin(); it != c.settings.end(); ++it)
            EXPECT_EQ(device.settings.value(it.key()), it.value()) << it.key().toStdString();
        // No case switches a correction file on, and the device must not get this flag from other
        // values.
        EXPECT_FALSE(device.settings.contains(QStringLiteral("EnableCorFile")));
    }
}

TEST(GalvoConfigImportSettings, SummaryOrderAndFieldSize)
{
    // Order-list keys in the list's order, then the others in key order.
    auto import = withValues(Form::TarvoDesk,
                             {{"LASERTYPE", 3.0f}, {"FIBERTYPE", 1.0f}, {"OPENDEPLAY_000", 100.0f},
                              {"REDLIGHTOUTPORT", 2.0f}, {"LEN_WORKSIZE", 150.0f}, {"MARKOUTPORT", 4.0f},
                              {"STARTMARKPORT", 1.0f}, {"UNKNOWN", 5.0f}});
    // The values map is sorted by file key, which is not the order wanted at the top of the
    // summary. The last three labels belong to FIBERTYPE, MARKOUTPORT and OPENDEPLAY_000, so they
    // are sorted by file key and not by label.
    const QString html = import->summaryHtml();
    const QStringList labels = {"Laser Type", "Field Size", "Start Marking Port", "Red Light Port",
                                "Fiber Source Type", "Laser Busy Port", "Laser On Delay uS"};
    // Each label must be found behind the one before it. indexOf returns -1 for a missing label,
    // which fails the same comparison. Starting at 0 works because the heading stands before the
    // first row.
    qsizetype at = 0;
    for (const QString &label : labels) {
        const qsizetype found = html.indexOf("<li><b>" + label + "</b>");
        EXPECT_GT(found, at) << label.toStdString();
        at = found;
    }
    // Eight values went in and seven rows come out: UNKNOWN has no row in the key table and is
    // dropped without a message.
    EXPECT_EQ(html.count(QStringLiteral("<li>")), labels.size());
    // Starting with the heading also shows that no problem paragraph was put in front of it.
    EXPECT_TRUE(html.startsWith(QStringLiteral("<h4>TARVO/TarvoDesk Config Summary:</h4> Click Next")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</ul>\n")));

    DeviceProfile device;
    import->apply(device);
    // The single LEN_WORKSIZE number describes a square field, so it sets both the width and the
    // height.
    EXPECT_FLOAT_EQ(device.width, 150.0f);
    EXPECT_FLOAT_EQ(device.height, 150.0f);
    // The size belongs in the width and height of the profile and must not appear a second time
    // among the settings.
    EXPECT_FALSE(device.settings.contains(QStringLiteral("UserDeviceDef.Size")));

    // With a copied correction file, its own field size stands.
    import->corOk = true;
    import->corFieldSize = 110.0;
    import->corCopyPath = QStringLiteral("/settings/abcdef_lens.cor");
    import->values.insert(QStringLiteral("CORFILE"), QStringLiteral("lens.cor"));
    // The summary is built anew on each call, so the changed fields show in the same import
    // object. 110 replaces the 150 from LEN_WORKSIZE. The cor fields are set by hand here in place
    // of a call to copyCorrectionFile().
    EXPECT_TRUE(import->summaryHtml().contains(QStringLiteral("<li><b>Field Size</b>: 110 mm</li>")));
    DeviceProfile corrected;
    import->apply(corrected);
    EXPECT_FLOAT_EQ(corrected.width, 110.0f);
    // The device gets the path of the copy in the settings folder, not the lens.cor named in the
    // configuration.
    EXPECT_EQ(corrected.settings.value("CorrectionFile"), QStringLiteral("/settings/abcdef_lens.cor"));
}

// A LEN_XYFLIP of 1 makes galvo 1 and galvo 2 trade all their values: sign, scale, bulge, skew and
// trapezoid. LEN_SCALEX 90 is 0.9 on galvo 1 without the flip and 0.9 on galvo 2 with it.
TEST(GalvoConfigImportSettings, TarvoDeskExchangesGalvosWhenXAndYAreFlipped)
{
    // Skew and trapezoid are given for X only, so the flipped case also shows what happens to a
    // pair with one half missing.
    const QMap<QString, QVariant> galvos = {
        {"LEN_XINVERT", 1.0f}, {"LEN_YINVERT", 0.0f}, {"LEN_SCALEX", 90.0f}, {"LEN_SCALEY", 110.0f},
        {"LEN_BUCKETX", 1.5f}, {"LEN_BUCKETY", 0.5f}, {"LEN_PRRLX", 2.0f}, {"LEN_TRAPEX", 3.0f},
    };
    struct Case
    {
        const char *name;
        // Optional, so that an absent key and an explicit 0 are separate cases. Both must leave
        // the galvos as they are.
        std::optional<float> flip;
        QJsonObject settings;
    };
    // An invert flag of 1 becomes sign -1 and a scale of 90 becomes 0.9, while bulge, skew and
    // trapezoid pass through unchanged.
    const QJsonObject same{{"Galvo_1_Sign", -1}, {"Galvo_2_Sign", 1}, {"Galvo_1_Scale", 0.9},
                           {"Galvo_2_Scale", 1.1}, {"Galvo_1_Bulge", 1.5}, {"Galvo_2_Bulge", 0.5},
                           {"Galvo_1_Skew", 2}, {"Galvo_1_Trapezoid", 3}};
    // The missing galvo 2 skew and trapezoid come back as 1 on galvo 1.
    const QJsonObject swapped{{"Galvo_1_Sign", 1}, {"Galvo_2_Sign", -1}, {"Galvo_1_Scale", 1.1},
                              {"Galvo_2_Scale", 0.9}, {"Galvo_1_Bulge", 0.5}, {"Galvo_2_Bulge", 1.5},
                              {"Galvo_1_Skew", 1}, {"Galvo_2_Skew", 2}, {"Galvo_1_Trapezoid", 1},
                              {"Galvo_2_Trapezoid", 3}};
    const Case cases[] = {{"no flip key", std::nullopt, same}, {"not flipped", 0.0f, same},
                          {"flipped", 1.0f, swapped}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMap<QString, QVariant> values = galvos;
        if (c.flip)
            values.insert(QStringLiteral("LEN_XYFLIP"), *c.flip);
        auto import = withValues(Form::TarvoDesk, values);
        DeviceProfile device;
        import->apply(device);
        // The tolerance leaves room for values that have been a float: 0.9f is about 0.89999998. A
        // missing setting reads as 0, which none of the expected numbers is, so it fails too.
        for (auto it = c.settings.begin(); it != c.settings.end(); ++it)
            EXPECT_NEAR(device.settings.value(it.key()).toDouble(), it.value().toDouble(), 1e-6)
                << it.key().toStdString();
    }
    // EZCad names its galvos directly: nothing is exchanged.
    auto ezcad = withValues(Form::Ezcad, {{"GALVOX", 1.0f}, {"GALVONEGATE0", 1.0f}});
    DeviceProfile device;
    ezcad->apply(device);
    // GALVOX is 1 here, yet the negation stays on galvo 1, the one that GALVONEGATE0 names.
    EXPECT_EQ(device.settings.value("Galvo_1_Sign"), -1);
    // A galvo that the configuration does not mention gets no sign at all, where the TarvoDesk
    // exchange fills gaps with 1.
    EXPECT_FALSE(device.settings.contains(QStringLiteral("Galvo_2_Sign")));
}

// Both inputs are finite floats just under the limit of about 3.4e38. The delay is multiplied by
// 1000 and overflows, so the setting is omitted instead of being written as infinity. The
// frequency is divided by 1000 and stays in range at 3e35.
TEST(GalvoConfigImportSettings, AValueScaledPastSinglePrecisionIsLeftOut)
{
    auto import = withValues(Form::Ezcad, {{"m_nIPGOpenMoDelayTimeMs", 3.0e38f}, {"MAXPWMFREQ", 3.0e38f}});
    DeviceProfile device;
    import->apply(device);
    EXPECT_FALSE(device.settings.contains(QStringLiteral("Laser_OpenMODelay")));
    // Neighbouring floats near 3e35 lie about 2e28 apart, so an absolute tolerance of 1e30 covers
    // the rounding and little more.
    EXPECT_NEAR(device.settings.value("Laser_MaxFreq").toDouble(), 3.0e35, 1e30);
}

// Balanced tags and the text between them, by Python's own HTML parser.
const char kHtmlCheck[] = R"PY(
import sys
from html.parser import HTMLParser
VOID = {"br", "hr", "img", "meta", "input"}
class Check(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.text, self.errors = [], [], []
    def handle_starttag(self, tag, attrs):
        if tag not in VOID: self.stack.append(tag)
    def handle_endtag(self, tag):
        if tag in VOID: return
        if not self.stack or self.stack.pop() != tag: self.errors.append("unbalanced " + tag)
    def handle_data(self, data): self.text.append(data)
c = Check()
c.feed(sys.stdin.read()); c.close()
if c.stack: c.errors.append("unclosed " + ",".join(c.stack))
sys.stdout.write("\n".join(c.errors) if c.errors else "ok\n" + "".join(c.text))
)PY";

// Runs the script above with the HTML on its standard input. The result is "ok", a line break and
// the decoded text, or a list of tag errors. If Python cannot be started the result is empty, so
// callers must test for the "ok" line before they use the text.
QString checkHtml(const QString &html)
{
    QProcess python;
    python.start(QStringLiteral(KF_PYTHON3), {QStringLiteral("-c"), QLatin1String(kHtmlCheck)});
    python.write(html.toUtf8());
    // The script reads its input up to the end. Without this close it would wait for more, and the
    // call below would run into its time limit.
    python.closeWriteChannel();
    // Waits for at most 30 seconds. The script writes its whole output in one call at the end, so
    // a run that is cut off has no "ok" line and fails in the caller.
    python.waitForFinished(30000);
    return QString::fromUtf8(python.readAllStandardOutput());
}

// Gives each test its own settings folder inside a temporary directory. appGlobals is shared by
// the whole test program, so the former folder is saved first and put back afterwards. Otherwise
// later tests would use a folder that has been deleted.
class GalvoConfigImportFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        saved = appGlobals.settingsFolder;
        appGlobals.settingsFolder = scratch.filePath(QStringLiteral("settings"));
        QDir().mkpath(appGlobals.settingsFolder);
    }
    void TearDown() override { appGlobals.settingsFolder = saved; }

    // Creates the parent folders, replaces an existing file and returns its full path. The file is
    // closed when the function returns, so the path can be passed straight to a reader.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = scratch.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    QTemporaryDir scratch;
    QString saved;
};

// A correction file that cannot be used costs only the correction. The configuration is still
// accepted, the user sees the reason, and the rest of the settings are imported.
TEST_F(GalvoConfigImportFiles, BadCorrectionFilesAreShownAndDoNotBlock)
{
    // The header is well formed: 11 signature bytes and 17 zeros, then the units as a
    // little-endian double from byte 28. The signature is therefore not what gets this file
    // refused.
    QByteArray big("JCZ_COR_2_1");
    big.append(17, '\0');
    big.append("\0\0\0\0\0\0\x80\x40", 8); // 512 units per millimetre
    big.append(10 * 1024 * 1024, '\x01');
    struct Case
    {
        const char *name;
        QString corfile;
        const char *message;
    };
    // The files are written while this table is built, which also creates the folder "cor" that
    // the third case names. An unreadable content and a path without a file get different
    // messages.
    const Case cases[] = {
        {"not a COR file", write("cor/notes.cor", "plain text\n"),
         "Data in specified COR file appears to be corrupt:<br/>"},
        {"ten megabytes", write("cor/big.cor", big), "Data in specified COR file appears to be corrupt:<br/>"},
        {"a folder", scratch.filePath("cor"), "Unable to locate specified COR file: "},
        {"missing", scratch.filePath("cor/gone.cor"), "Unable to locate specified COR file: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same configuration path is overwritten for each case, and only the CORFILE line
        // differs.
        const QString config =
            write("EZCad/plug/markcfg7", "[LMC_CFG]\nLASERTYPE=3\nm_nIPGSerialNo=2\nFIELDSIZE=150\n"
                                         "ENABLECORFILE=1\nCORFILE=" + c.corfile.toUtf8() + "\n");
        GalvoConfigImportReader reader(Form::Ezcad);
        reader.load(config);
        ASSERT_TRUE(reader.accepted());
        // The reader's own problem list stays empty. The bad file is reported inside the summary
        // only.
        EXPECT_TRUE(reader.problems().isEmpty());
        const QString html = reader.summaryHtml();
        EXPECT_TRUE(html.startsWith("<p style='color:red; font-size:1.5em'><b>" + QLatin1String(c.message)))
            << html.toStdString();
        // The path is compared as plain text, so this works as long as the scratch path holds no
        // character that HTML escapes.
        EXPECT_TRUE(html.contains("<span style='color:red;'>Invalid COR file: " + c.corfile + "</span>"));
        EXPECT_TRUE(QDir(appGlobals.settingsFolder).isEmpty());
        DeviceProfile device;
        reader.apply(device);
        EXPECT_FALSE(device.settings.contains(QStringLiteral("CorrectionFile")));
        // Without a copied correction file the FIELDSIZE of the configuration stands.
        EXPECT_FLOAT_EQ(device.width, 150.0f);
        EXPECT_EQ(device.settings.value("Laser_FiberType"), 0);
    }

    // TarvoDesk asks for its correction file in Device Settings.
    const QString desk = write("desk/TarvoCAD.cfg", "[default]\nLASERTYPE=3\nLEN_ENABLECORFILE=1\n"
                                                    "COR_FILENAME=C:\\TarvoDesk\\lens.cor\n");
    GalvoConfigImportReader tarvo(Form::TarvoDesk);
    tarvo.load(desk);
    ASSERT_TRUE(tarvo.accepted());
    // The TarvoDesk message has the same beginning and adds what the user must do by hand, since
    // this form does not copy the file.
    EXPECT_TRUE(tarvo.summaryHtml().contains(
        "Unable to locate specified COR file: C:\\TarvoDesk\\lens.cor<br/>You will have to manually "
        "load your COR file in Device Settings.<br/>"));
}

// Text from a configuration must not act as markup. The value closes the list and opens a
// paragraph of its own, so if it were inserted as it stands it would change the structure of the
// summary.
TEST_F(GalvoConfigImportFiles, ForeignTextIsShownLiterally)
{
    // No "=" in it: a line with a second "=" is not a value at all.
    const QByteArray hostile = "<b>x</b> & 'quoted' \"too\" </ul><p>forged";
    // CORFILE is used because its text is kept as it is and is shown when the file cannot be
    // found.
    const QString config = write("EZCad/plug/markcfg7", "[LMC_CFG]\nLASERTYPE=3\nm_nIPGSerialNo=0\n"
                                                        "ENABLECORFILE=1\nCORFILE=C:\\" + hostile + ".cor\n");
    GalvoConfigImportReader reader(Form::Ezcad);
    reader.load(config);
    ASSERT_TRUE(reader.accepted());
    const QString html = reader.summaryHtml();
    // Three checks belong together: the raw text is not in the HTML, the tags still balance, and
    // decoding gives back the complete text. The first alone would also pass if the text had been
    // dropped.
    EXPECT_FALSE(html.contains(QString::fromUtf8(hostile))) << html.toStdString();

    const QString checked = checkHtml(html);
    ASSERT_TRUE(checked.startsWith(QStringLiteral("ok\n"))) << checked.toStdString();
    EXPECT_TRUE(checked.contains(QString::fromUtf8(hostile))) << checked.toStdString();

    QTextDocument document;
    document.setHtml(html);
    // Qt's rich text reader must arrive at the same literal text as the Python parser.
    EXPECT_TRUE(document.toPlainText().contains(QString::fromUtf8(hostile)));
    // The one red paragraph is the message about the correction file. The laser type is valid and
    // adds none.
    EXPECT_EQ(html.count(QStringLiteral("<p style='color:red; font-size:1.5em'>")), 1);
}

} // namespace
