// The export commands' window-free parts: the filter list, the completion of typed names, the
// picture a bitmap's transform and the view mirror give, and the picture saver with scripted
// dialogs, including a folder it cannot write to.
#include "ui/mainwindow/ExportFiles.h"

#include "core/AppGlobals.h"
#include "core/ProcessServices.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/UnwritableFile.h"
#include "ui/prefs/AppPrefs.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// Serves both as typed-name input below and as the last entry expected from exportFileFilters(),
// so the two tests have to agree on this exact text.
const QString kSvgFilter = QStringLiteral("SVG Files (*.svg)");

// Every pixel different, so any flip or turn shows.
QImage asymmetricImage()
{
    // The gray values are 0, 40, 80 in the first row and 120, 160, 200 in the second. The factor 3
    // in the formula is the width, which keeps the values distinct, and the largest stays below
    // 255; a bigger image would need a smaller step.
    QImage image(3, 2, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 * (x + 3 * y), 40 * (x + 3 * y), 40 * (x + 3 * y)));
    return image;
}

// A file that cannot be opened gives an empty array. That never equals a 32-byte digest taken
// earlier, so a file that has vanished fails the comparison.
QByteArray sha256(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

TEST(EnsureFileSuffix, CompletesOnlyNamesTypedWithoutExtension)
{
    // The suffix is passed in separately from the name, and is empty where the name carries no
    // extension. The expected pair covers both strings, since the function completes both.
    struct Case
    {
        const char *name;
        const char *suffix;
        QString filter;
        const char *expectedName;
        const char *expectedSuffix;
    };
    // "plate." gets "svg" after its own dot, not a second dot. In "/work/v1.2/plate" the dot
    // belongs to a folder and must not count as an extension. A filter with no closed pattern in
    // brackets, such as "All files" or one lacking its ")", leaves name and suffix untouched.
    const Case cases[] = {
        {"plate", "", kSvgFilter, "plate.svg", "svg"},
        {"plate.", "", kSvgFilter, "plate.svg", "svg"},
        {"/work/v1.2/plate", "", kSvgFilter, "/work/v1.2/plate.svg", "svg"},
        {"plate.dxf", "dxf", kSvgFilter, "plate.dxf", "dxf"},
        {"plate", "", QStringLiteral("All files"), "plate", ""},
        {"plate", "", QStringLiteral("SVG Files (*.svg"), "plate", ""},
        {"plate", "", QString(), "plate", ""},
        // A filter listing several extensions gives its first, not the rest of the list.
        {"plate", "", QStringLiteral("GCode (*.gc *.nc)"), "plate.gc", "gc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name + std::string(" / ") + c.filter.toStdString());
        // Fresh strings for each row, because ensureFileSuffix rewrites its first two arguments in
        // place.
        QString name = QString::fromLatin1(c.name);
        QString suffix = QString::fromLatin1(c.suffix);
        ensureFileSuffix(name, suffix, c.filter);
        EXPECT_EQ(name, QString::fromLatin1(c.expectedName));
        EXPECT_EQ(suffix, QString::fromLatin1(c.expectedSuffix));
    }
}

TEST(ExportFileFilters, OneFilterPerExportingFormatInRegistryOrder)
{
    // List equality also compares positions, so a format that is added, dropped or moved in the
    // registry shows up here.
    EXPECT_EQ(exportFileFilters(), (QStringList{QStringLiteral("Illustrator Files (*.ai)"),
                                             QStringLiteral("AutoCAD DXF Files (*.dxf)"), kSvgFilter}));
}

// The plain picture is the source with its rows reversed: 0, 40, 80 over 120, 160, 200 becomes
// 120, 160, 200 over 0, 40, 80. The view's X mirror adds a left-right flip, and its Y mirror
// cancels the row reversal.
TEST(BitmapPicture, OnlyTheScaleAndTheViewMirrorTurnThePictureOver)
{
    const QImage image = asymmetricImage();
    // Translation and rotation together, with no negative scale: the expected picture equals that
    // of the identity transform.
    Matrix2x3 rotated = Matrix2x3::fromTranslation({12.0f, -4.0f});
    rotated.rotate(0.7f);
    struct Case
    {
        const char *what;
        Matrix2x3 transform;
        bool mirrorX;
        bool mirrorY;
        bool horizontal;
        bool vertical;
    };
    // A transform mirrored in either axis toggles the vertical flip alone, because a mirror in x
    // is a mirror in y plus a half turn, and turns are ignored. In the last row the transform and
    // the view's Y mirror each toggle it once, so the picture ends up as in the plain row.
    const Case cases[] = {
        {"plain", Matrix2x3(), false, false, false, true},
        {"moved and turned", rotated, false, false, false, true},
        {"view mirrored in X", Matrix2x3(), true, false, true, true},
        {"view mirrored in Y", Matrix2x3(), false, true, false, false},
        {"view mirrored in both", Matrix2x3(), true, true, true, false},
        {"mirrored in x by its transform", Matrix2x3{-2.0f, 0.0f, 0.0f, 1.0f, 5.0f, 5.0f}, false, false, false, false},
        {"mirrored in y by its transform", Matrix2x3{1.0f, 0.0f, 0.0f, -3.0f, 0.0f, 0.0f}, false, false, false, false},
        {"mirrored transform under a mirrored view", Matrix2x3{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f}, false, true,
         false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage picture = bitmapPicture(image, c.transform, c.mirrorX, c.mirrorY);
        // The size stays 3 by 2 even for the scales of -2 and -3: the picture is flipped, never
        // resampled.
        EXPECT_EQ(picture.size(), image.size());
        EXPECT_EQ(picture, image.mirrored(c.horizontal, c.vertical));
    }
}

class SaveBitmapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with folders
        // that were not made.
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(dir.isValid());
    }

    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir dir;
    ScriptedMessageBoxes boxes;
    // Declared after boxes because it is built from it; members are destroyed in reverse, so it
    // also goes first.
    InstalledMessageBoxes installed{boxes};
};

TEST_F(SaveBitmapTest, AsksInTheExportFolderAndWritesTheFormatOfTheExtension)
{
    const QImage image = asymmetricImage();
    appGlobals.prefs->LastExportPath = dir.path();
    for (const char *name : {"capture.png", "capture.bmp"}) {
        SCOPED_TRACE(name);
        // The fixture keeps its records across the loop, so they are emptied for the count of one
        // below to mean this round alone.
        boxes.fileRequests.clear();
        // The answer lies in a subfolder, so the folder the dialog opened in and the folder stored
        // afterwards can be told apart.
        const QString path = dir.filePath(QStringLiteral("sub/") + QLatin1String(name));
        QDir().mkpath(dir.filePath(QStringLiteral("sub")));
        boxes.fileAnswers = {{path}};
        ASSERT_TRUE(saveBitmap(nullptr, image, QString()));
        ASSERT_EQ(boxes.fileRequests.size(), 1);
        const ScriptedMessageBoxes::FileRequest expected{QStringLiteral("Save bitmap"),
                                                          QStringLiteral("Bitmap files (*.png *.bmp)"),
                                                          dir.path(),
                                                          MessageBoxes::SaveFile,
                                                          QString(),
                                                          QStringLiteral("png")};
        EXPECT_EQ(boxes.fileRequests.first(), expected);
        EXPECT_EQ(appGlobals.prefs->LastExportPath, dir.filePath(QStringLiteral("sub")));
        // Saving moved the stored folder to "sub"; the next round expects its dialog to open in
        // dir again.
        appGlobals.prefs->LastExportPath = dir.path();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Compares two truths: a BMP file begins with "BM", and the PNG file must not.
        EXPECT_EQ(bytes.left(2) == "BM", QByteArray(name).endsWith(".bmp"));
        // Image equality includes the pixel format, and a decoder may choose another one, hence
        // the conversion first.
        EXPECT_EQ(QImage::fromData(bytes).convertToFormat(QImage::Format_Grayscale8), image);
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(SaveBitmapTest, StoresTheFolderOfTheFileAndOpensInTheDocumentsFolderFirst)
{
    // The Documents folder is made when it is asked for: in a home of the test's own.
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());
    // Emptied so that the folder checked after the call can only have come from that call.
    appGlobals.prefs->LastExportPath.clear();
    const QString path = dir.filePath(QStringLiteral("given.png"));
    ASSERT_TRUE(saveBitmap(nullptr, asymmetricImage(), path));
    EXPECT_TRUE(boxes.fileRequests.isEmpty());
    EXPECT_EQ(appGlobals.prefs->LastExportPath, dir.path());

    // Cancelled: nothing written, nothing told, the folder stays.
    appGlobals.prefs->LastExportPath.clear();
    // No file answer is scripted, so the dialog returns nothing. With no stored folder either, it
    // has to open in the documents folder.
    EXPECT_FALSE(saveBitmap(nullptr, asymmetricImage(), QString()));
    ASSERT_EQ(boxes.fileRequests.size(), 1);
    EXPECT_EQ(boxes.fileRequests.first().folder, documentsFolder());
    EXPECT_TRUE(appGlobals.prefs->LastExportPath.isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(SaveBitmapTest, APictureThatCannotBeWrittenIsToldAndTheEarlierFileStays)
{
    testsupport::UnwritableFile locked;
    ASSERT_TRUE(locked.valid());
    // A new name beside the locked file, so the failure comes from the folder and not from an
    // existing file.
    const QString lockedPicture = QFileInfo(locked.path).absolutePath() + QStringLiteral("/picture.png");
    // An extension no picture writer knows: the earlier file must not be emptied either.
    const QString unknownFormat = dir.filePath(QStringLiteral("picture.qqq"));
    ASSERT_TRUE(testsupport::writeBytes(unknownFormat, "earlier"));
    const QByteArray unknownBefore = sha256(unknownFormat);

    for (const QString &path : {locked.path, lockedPicture, unknownFormat}) {
        SCOPED_TRACE(path.toStdString());
        // Each path must raise exactly one box of its own.
        boxes.shown.clear();
        EXPECT_FALSE(saveBitmap(nullptr, asymmetricImage(), path));
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first(),
                  ScriptedMessageBoxes::Shown(QStringLiteral("critical"), QStringLiteral("Save failed"),
                                              QStringLiteral("Kerfora was unable to create '%1'").arg(path)));
    }
    EXPECT_EQ(locked.bytes(), locked.bytesBefore);
    EXPECT_EQ(sha256(unknownFormat), unknownBefore);
    // A failed save must not leave a new file behind either.
    EXPECT_FALSE(QFile::exists(lockedPicture));
}

} // namespace
