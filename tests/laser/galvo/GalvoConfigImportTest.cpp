// Reading EZCad and TarvoDesk configurations into raw values, the EZCad pen defaults of the
// parameter library beside them, and the copy of the correction file they name into a
// scratch settings folder. Every configuration and COR file is written by the test itself.

#include "laser/galvo/EzcadConfigImport.h"
#include "laser/galvo/TarvoDeskConfigImport.h"

#include "core/AppGlobals.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <optional>

namespace {

using Form = GalvoConfigImport::Form;

// The log lines written while it lives.
class LogCapture
{
public:
    // Qt has one message handler for the whole process, so the former one is kept here and put
    // back by the destructor.
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    static QStringList &lines()
    {
        // The handler is a plain function without an object, so the list has to be static. It
        // outlives each capture and is not emptied by a new one, which is why the tests clear it
        // themselves.
        static QStringList captured;
        return captured;
    }

private:
    // Keeps the text only. The message is not passed on to the former handler, so it does not
    // reach the usual log while a capture is active.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        lines() << message;
    }
    QtMessageHandler previous = nullptr;
};

// Creates the parent folders and replaces an existing file. A failed ASSERT leaves only this
// function: the test is marked as failed, but the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A version-2 correction file: signature, units per millimetre and an empty table.
QByteArray corFileV2(double unitsPerMm)
{
    // The 11 signature bytes and 17 zeros put the units at byte 28. With 8 bytes for the units and
    // 33800 for the table the file has 33836 bytes.
    QByteArray bytes("JCZ_COR_2_1");
    bytes.append(17, '\0');
    quint64 bits = 0;
    // Copying the bits into an integer lets qToLittleEndian set the byte order, so the file is the
    // same on any host.
    std::memcpy(&bits, &unitsPerMm, sizeof bits);
    char raw[8];
    qToLittleEndian(bits, raw);
    bytes.append(raw, 8);
    bytes.append(4225 * 8, '\0');
    return bytes;
}

// Only the path is handed over here. The configuration is not read until the test calls read().
std::unique_ptr<GalvoConfigImport> makeImport(Form form, const QString &path)
{
    if (form == Form::Ezcad)
        return std::make_unique<EzcadConfigImport>(path);
    return std::make_unique<TarvoDeskConfigImport>(path);
}

// Each test gets an empty settings folder of its own, so the files found there can only come from
// the import being tested. The shared global is restored afterwards.
class GalvoConfigImportBed : public ::testing::Test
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

    QString path(const QString &name) const { return scratch.filePath(name); }
    // Returns bare file names without the folder. Callers that delete or open them must add the
    // settings folder in front.
    QStringList settingsFiles() const
    {
        return QDir(appGlobals.settingsFolder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    QTemporaryDir scratch;
    QString saved;
};

TEST_F(GalvoConfigImportBed, ReadsTheSectionLineByLine)
{
    struct Case
    {
        const char *name;
        Form form;
        const char *text;
        bool read;
        // The complete expected result. A line that the reader should skip is tested by its key
        // being absent here.
        QMap<QString, QVariant> values;
    };
    // Reading starts at the form's own header, which must begin its line, and runs on through
    // later sections, so GALVOX=2 under [OTHER] replaces the 1. Outer blanks are trimmed, but
    // "GALVOX =0" keeps the blank in its key. A line with two "=" is dropped, as are an empty
    // EMPTY, NAME=lens and INF=inf, which are not finite numbers. The correction file path is the
    // exception: it is kept as text, even when empty.
    const Case cases[] = {
        {"leading-space header", Form::Ezcad, "  [LMC_CFG]\nGALVOX=0\n", false, {}},
        {"no section", Form::Ezcad, "GALVOX=0\n", false, {}},
        {"the other form's header", Form::TarvoDesk, "[LMC_CFG]\nLASERTYPE=3\n", false, {}},
        {"a space before =", Form::Ezcad, "[LMC_CFG]\nGALVOX =0\nGALVOASPECT0=98.5\n", true,
         {{"GALVOX ", 0.0f}, {"GALVOASPECT0", 98.5f}}},
        {"two = and empty values", Form::Ezcad,
         "[LMC_CFG]\nA=1=2\nEMPTY=\nCORFILE=\n  FIELDSIZE=110  \r\n", true,
         {{"CORFILE", QString()}, {"FIELDSIZE", 110.0f}}},
        {"later sections and the last value", Form::Ezcad,
         "junk=1\n[LMC_CFG]\nGALVOX=1\n[OTHER]\nGALVOX=2\nFOO=3\nbar=text\n", true,
         {{"FOO", 3.0f}, {"GALVOX", 2.0f}}},
        {"the correction file", Form::Ezcad,
         "[LMC_CFG]\nCORFILE=C:\\EzCad\\cor\\lens.cor\nENABLECORFILE=1\nNAME=lens\n", true,
         {{"CORFILE", QStringLiteral("C:\\EzCad\\cor\\lens.cor")}, {"ENABLECORFILE", 1.0f}}},
        {"TarvoDesk keeps its correction path", Form::TarvoDesk,
         "[default]\nCOR_FILENAME=D:/t/lens.cor\nLEN_ENABLECORFILE=1\nLASERTYPE=3\nINF=inf\n", true,
         {{"COR_FILENAME", QStringLiteral("D:/t/lens.cor")}, {"LASERTYPE", 3.0f},
          {"LEN_ENABLECORFILE", 1.0f}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("plug/markcfg7"));
        writeFile(file, c.text);
        auto import = makeImport(c.form, file);
        EXPECT_EQ(import->read(), c.read);
        if (!c.read)
            continue;
        // Comparing all keys catches extra ones as well as missing ones. No parameter library
        // exists beside this configuration, so no pen defaults mix in.
        EXPECT_EQ(import->values.keys(), c.values.keys());
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) {
            // QVariant can treat an int and a float of the same value as equal, so the type is
            // compared on its own.
            EXPECT_EQ(import->values.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
            EXPECT_EQ(import->values.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    LogCapture log;
    // The list is shared by all captures, so lines from earlier tests must go before the exact
    // comparison below.
    LogCapture::lines().clear();
    auto missing = makeImport(Form::TarvoDesk, path(QStringLiteral("none.cfg")));
    EXPECT_FALSE(missing->read());
    // The file exists but has the header of the other form. It gives the same kind of message as a
    // file that is missing, with the name of the form that was asked for.
    writeFile(path(QStringLiteral("plug/markcfg7")), "[default]\nLASERTYPE=3\n");
    auto noSection = makeImport(Form::Ezcad, path(QStringLiteral("plug/markcfg7")));
    EXPECT_FALSE(noSection->read());
    EXPECT_EQ(LogCapture::lines(),
              QStringList({QStringLiteral("Invalid TarvoDesk Config!"), QStringLiteral("Invalid EZCad Config!")}));
}

TEST_F(GalvoConfigImportBed, EzcadPenDefaultsComeFromTheParameterLibrary)
{
    // EZCad/plug/markcfg7 takes EZCad/PARAM/MarkParam.lib; TarvoDesk/x.cfg TarvoDesk/PARAM.
    const QString config = path(QStringLiteral("EZCad/plug/markcfg7"));
    writeFile(config, "[LMC_CFG]\nLASERTYPE=3\n");
    EzcadConfigImport without(config);
    // Without a PARAM folder the library is expected directly in the folder above "plug". The path
    // is already set here, before read() is called.
    EXPECT_EQ(without.paramLibraryPath, path(QStringLiteral("EZCad/MarkParam.lib")));
    {
        LogCapture log;
        LogCapture::lines().clear();
        // A missing library is logged but is no failure. The configuration is read as usual and no
        // pen defaults are added.
        ASSERT_TRUE(without.read());
        EXPECT_EQ(LogCapture::lines(),
                  QStringList{"Couldn't open " + without.paramLibraryPath + " for reading"});
    }
    EXPECT_EQ(without.values.keys(), QStringList{QStringLiteral("LASERTYPE")});

    // This must be written before the next import is constructed, because the constructor decides
    // on the library path.
    writeFile(path(QStringLiteral("EZCad/PARAM/MarkParam.lib")),
              "[untitled]\nSTARTTC=1\n[Default]\nSTARTTC=120.7\nLASEROFFTC=abc\nENDTC=-3.9\n"
              "JUMPSPEED=3500.5\nm_dJumpLengthLimit=12.7\n[Default]\n\n[Pen2]\nPOLYTC=5\n");
    EzcadConfigImport with(config);
    EXPECT_EQ(with.paramLibraryPath, path(QStringLiteral("EZCad/PARAM/MarkParam.lib")));
    ASSERT_TRUE(with.read());
    // Only [Default] counts: STARTTC is 120 and not the 1 of [untitled], and the POLYTC of [Pen2]
    // is ignored. Whole-number settings are cut towards zero, 120.7 to 120 and -3.9 to -3. Text
    // such as "abc" and missing keys fall back to 100, or 200 for the largest jump delay. Speed
    // and distance stay floats. The second, empty [Default] does not clear the first.
    const QMap<QString, QVariant> want = {
        {"Default_End_TC", -3},           {"Default_JumpSpeed", 3500.5f},
        {"Default_LaserOff_TC", 100},     {"Default_LaserOn_TC", 120},
        {"Default_MaxJumpDelay", 200},    {"Default_MaxJumpDistance", 12.7f},
        {"Default_MinJumpDelay", 100},    {"Default_Polygon_TC", 100},
        {"LASERTYPE", 3.0f},
    };
    EXPECT_EQ(with.values, want);

    const QString tarvo = path(QStringLiteral("TarvoDesk/TarvoCAD.cfg"));
    writeFile(tarvo, "[default]\nLASERTYPE=3\n");
    // Only the folder is created, not the library in it, and that is enough for the path below.
    // TarvoDesk looks for PARAM beside the configuration itself, EZCad one level higher.
    QDir().mkpath(path(QStringLiteral("TarvoDesk/PARAM")));
    TarvoDeskConfigImport desk(tarvo);
    EXPECT_EQ(desk.paramLibraryPath, path(QStringLiteral("TarvoDesk/PARAM/MarkParam.lib")));
    EXPECT_EQ(desk.sectionHeader, QStringLiteral("[default]"));
}

TEST_F(GalvoConfigImportBed, OnlyAValidCorFileIsCopied)
{
    const QString good = path(QStringLiteral("cor/lens.cor"));
    writeFile(good, corFileV2(595.78));
    writeFile(path(QStringLiteral("cor/notes.cor")), "these are not the tables you want\n");
    // The file begins as a complete valid one, so it is the 10 MiB added behind it that gets it
    // refused.
    QByteArray big = corFileV2(595.78);
    big.append(10 * 1024 * 1024, 'x');
    writeFile(path(QStringLiteral("cor/big.cor")), big);
    // A folder with the ending of a correction file exists as a path but is treated like a missing
    // file, not like a corrupt one.
    QDir().mkpath(path(QStringLiteral("cor/folder.cor")));

    struct Case
    {
        const char *name;
        QString corfile;
        const char *enable;
        bool enabled;
        bool ok;
        // Separates the two failures: a file that is there but unusable sets this flag, while a
        // path without a file leaves both this and "ok" false.
        bool corrupt;
    };
    const Case cases[] = {
        {"valid", good, "1", true, true, false},
        {"switched off", good, "0", false, false, false},
        {"not a COR file", path(QStringLiteral("cor/notes.cor")), "1", true, false, true},
        {"ten megabytes", path(QStringLiteral("cor/big.cor")), "1", true, false, true},
        {"a folder", path(QStringLiteral("cor/folder.cor")), "1", true, false, false},
        {"missing", path(QStringLiteral("cor/gone.cor")), "1", true, false, false},
    };
    // A copy is named with six letters or digits, an underscore and the original file name.
    const QRegularExpression copyName(QStringLiteral("^[A-Za-z0-9]{6}_lens\\.cor$"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Copies from the case before would spoil the checks for an empty folder and for exactly
        // two files.
        for (const QString &f : settingsFiles())
            QFile::remove(appGlobals.settingsFolder + QLatin1Char('/') + f);
        const QString config = path(QStringLiteral("plug/markcfg7"));
        writeFile(config, "[LMC_CFG]\nCORFILE=" + c.corfile.toUtf8() + "\nENABLECORFILE=" + c.enable + "\n");
        EzcadConfigImport import(config);
        // read() has to come first, because it supplies the path and the switch that
        // copyCorrectionFile() works from.
        ASSERT_TRUE(import.read());
        import.copyCorrectionFile();
        EXPECT_EQ(import.corEnabled, c.enabled);
        EXPECT_EQ(import.corOk, c.ok);
        EXPECT_EQ(import.corCorrupt, c.corrupt);
        if (!c.ok) {
            EXPECT_TRUE(settingsFiles().isEmpty()) << settingsFiles().join(' ').toStdString();
            continue;
        }
        EXPECT_EQ(import.corSourcePath, c.corfile);
        EXPECT_EQ(import.corFileName, QStringLiteral("lens.cor"));
        const QFileInfo copy(import.corCopyPath);
        EXPECT_TRUE(copy.isAbsolute());
        EXPECT_EQ(copy.absolutePath(), QDir(appGlobals.settingsFolder).absolutePath());
        EXPECT_TRUE(copyName.match(copy.fileName()).hasMatch()) << copy.fileName().toStdString();
        EXPECT_EQ(readFile(import.corCopyPath), readFile(good));
        // This configuration has no FIELDSIZE, so the size comes from the correction file: 595.78
        // units per millimetre over 110 mm make about 65536 units.
        EXPECT_NEAR(import.corFieldSize, 110.0, 0.01);

        // The same configuration again: a second copy under another tag.
        EzcadConfigImport again(config);
        ASSERT_TRUE(again.read());
        again.copyCorrectionFile();
        EXPECT_TRUE(again.corOk);
        // The tag differs from copy to copy, so importing the same file twice leaves the first
        // copy in place for a device that uses it.
        EXPECT_NE(again.corCopyPath, import.corCopyPath);
        EXPECT_EQ(settingsFiles().size(), 2);
    }
    EXPECT_EQ(readFile(good), corFileV2(595.78)) << "the source was changed";

    // TarvoDesk carries no correction file over, whatever its configuration names.
    const QString desk = path(QStringLiteral("desk/TarvoCAD.cfg"));
    writeFile(desk, "[default]\nCOR_FILENAME=" + good.toUtf8() + "\nLEN_ENABLECORFILE=1\n");
    for (const QString &f : settingsFiles())
        QFile::remove(appGlobals.settingsFolder + QLatin1Char('/') + f);
    TarvoDeskConfigImport tarvo(desk);
    ASSERT_TRUE(tarvo.read());
    tarvo.copyCorrectionFile();
    // The file named here exists and is valid, and the switch is on, yet nothing is copied.
    // Neither ok nor corrupt is set, but the file name is still filled in.
    EXPECT_TRUE(tarvo.corEnabled);
    EXPECT_FALSE(tarvo.corOk);
    EXPECT_FALSE(tarvo.corCorrupt);
    EXPECT_EQ(tarvo.corFileName, QStringLiteral("lens.cor"));
    EXPECT_TRUE(settingsFiles().isEmpty());
}

} // namespace
