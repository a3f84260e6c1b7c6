// Importing pictures on the offscreen window: one over the large-picture bound is decoded
// while the window's progress dialog shows and its event loop keeps running, one at the bound
// or below is decoded without it; either way the shape holds the file's pixels, 8-bit grey, in
// the view's orientation. A project that holds or names such a picture opens the same way.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/CutLayerLists.h"
#include "document/MainSelection.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/RectShape.h"
#include "document/undo/UndoStack.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/ProgressPictureDecoder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// Every progress dialog that shows, with its label and whether the window owns it.
class DialogWatch final : public QObject
{
public:
    struct Shown
    {
        QString name;
        QString label;
        bool ownedByWindow = false;
    };
    explicit DialogWatch(const QWidget *window) : window(window) { qApp->installEventFilter(this); }
    ~DialogWatch() override { qApp->removeEventFilter(this); }
    QList<Shown> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QProgressDialog *>(watched))
                shown.append({dialog->objectName(), dialog->labelText(), dialog->parent() == window});
        }
        return false;
    }

private:
    const QWidget *window;
};

// A picture with a different value at nearly every pixel, so a row or column out of place shows.
QImage makePicture(int w, int h, QImage::Format format)
{
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y) {
        if (format == QImage::Format_Grayscale8) {
            uchar *row = image.scanLine(y);
            for (int x = 0; x < w; ++x)
                row[x] = uchar((x * 7 + y * 13 + (x ^ y)) & 0xff);
        } else {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                row[x] = qRgb((x * 3) & 0xff, (y * 5) & 0xff, (x ^ y) & 0xff);
        }
    }
    return image;
}

// The grey picture a shape should hold for the file at path: a picture file named by a project
// or imported is turned to the view's orientation, one held in a project was stored turned.
QImage expectedPixels(const QString &path, bool turned)
{
    const QImage grey = QImage(path).convertToFormat(QImage::Format_Grayscale8);
    return turned ? grey.mirrored(DocumentPrefs::mirrorX(), !DocumentPrefs::mirrorY()) : grey;
}

class MainWindowLargePictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(files.isValid());
        window = std::make_unique<MainWindow>();
        ASSERT_NE(appGlobals.prefs, nullptr);
    }
    void TearDown() override
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        window.reset();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir files;
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed{boxes};
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowLargePictureTest, ProgressShowsOnlyOverTheBoundAndPixelsAreTheFiles)
{
    struct Case
    {
        const char *name;
        int w;
        int h;
        QImage::Format format;
        bool expectDialog;
    };
    // 10000 x 5000 is exactly the bound; 7100 x 7100 is just over it.
    const Case cases[] = {
        {"small-grey.png", 64, 40, QImage::Format_Grayscale8, false},
        {"small-colour.png", 300, 200, QImage::Format_RGB32, false},
        {"at-bound.png", 10000, 5000, QImage::Format_Grayscale8, false},
        {"over-bound.png", 7100, 7100, QImage::Format_Grayscale8, true},
    };
    static_assert(qint64(10000) * 5000 == BitmapShape::kLargePicturePixels);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.filePath(QString::fromLatin1(c.name));
        {
            // Stored without deflate: the test is about the import, not about writing PNGs.
            constexpr int kStoreOnly = 100;
            ASSERT_TRUE(makePicture(c.w, c.h, c.format).save(path, "PNG", kStoreOnly));
        }
        const int before = appGlobals.document->shapeCount();
        DialogWatch watch(window.get());
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(0);
        ASSERT_TRUE(window->importProjectShapes(path, QPointF(50, 50), true, false));
        ticker.stop();

        ASSERT_EQ(appGlobals.document->shapeCount(), before + 1);
        Shape *last = appGlobals.document->firstShape();
        while (last->nextShape())
            last = last->nextShape();
        ASSERT_EQ(last->kind(), ShapeKind::Bitmap);
        const auto *bitmap = static_cast<BitmapShape *>(last);
        ASSERT_NE(bitmap->image, nullptr);
        EXPECT_EQ(bitmap->image->format(), QImage::Format_Grayscale8);
        const QImage expected = expectedPixels(path, true);
        ASSERT_EQ(bitmap->image->size(), expected.size());
        EXPECT_TRUE(*bitmap->image == expected) << "the shape's pixels differ from the file's";

        if (c.expectDialog) {
            ASSERT_EQ(watch.shown.size(), 1);
            EXPECT_EQ(watch.shown.first().name, QLatin1String(ProgressPictureDecoder::kDialogName));
            EXPECT_EQ(watch.shown.first().label, QStringLiteral("Loading image..."));
            EXPECT_TRUE(watch.shown.first().ownedByWindow);
            EXPECT_GT(ticks, 0) << "the window's events waited for the decode";
            EXPECT_EQ(window->findChild<QProgressDialog *>(QLatin1String(ProgressPictureDecoder::kDialogName)),
                      nullptr)
                << "the dialog outlives its decode";
        } else {
            EXPECT_TRUE(watch.shown.isEmpty());
            EXPECT_EQ(ticks, 0) << "a small picture is decoded on the spot, as before";
        }
        EXPECT_TRUE(boxes.shown.isEmpty());
        appGlobals.undoStack.clear();
    }
}

TEST_F(MainWindowLargePictureTest, AProjectHoldingOrNamingALargePictureOpensBehindTheDialog)
{
    const QString picture = files.filePath(QStringLiteral("over-bound.png"));
    ASSERT_TRUE(makePicture(7100, 7100, QImage::Format_Grayscale8).save(picture, "PNG"));
    QByteArray pictureBytes;
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        pictureBytes = file.readAll();
    }
    // The program's own writer lays out a rectangle and then a picture, written small; the rows
    // put the large picture in its place, held in the file or named by it.
    QString projectText;
    {
        LaserDocument doc;
        auto *rect = new RectShape;
        rect->cutSetting = cutSettingAt(1, false);
        rect->halfWidth = rect->halfHeight = 10.0f;
        doc.addShape(rect, true);
        auto *bitmap = new BitmapShape;
        bitmap->cutSetting = cutSettingAt(1, true);
        QImage small(4, 4, QImage::Format_Grayscale8);
        small.fill(128);
        ASSERT_TRUE(bitmap->setImage(small, false, false, false, &doc.imageCache));
        doc.addShape(bitmap, true);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(doc.saveProject(&buffer, 1, QString()));
        projectText = QString::fromUtf8(bytes).remove(QRegularExpression(QStringLiteral(" SourceHash=\"[^\"]*\"")));
    }
    ASSERT_TRUE(projectText.contains(QLatin1String(" Data=\"")));
    ASSERT_TRUE(projectText.contains(QLatin1String(" File=\"")));
    struct Row
    {
        const char *name;
        QString data;
        QString file;
        bool turned;
    };
    const Row rows[] = {
        {"held in the file", QString::fromLatin1(pictureBytes.toBase64()), QString(), false},
        {"named by the file", QString(), picture, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString text = projectText;
        text.replace(QRegularExpression(QStringLiteral(" Data=\"[^\"]*\"")), " Data=\"" + row.data + "\"");
        text.replace(QRegularExpression(QStringLiteral(" File=\"[^\"]*\"")), " File=\"" + row.file.toHtmlEscaped() + "\"");
        const QString path = files.filePath(QStringLiteral("large.kfpj2"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(text.toUtf8()), text.toUtf8().size());
        }

        DialogWatch watch(window.get());
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(0);
        window->openProject(path, false, false, true);
        ticker.stop();

        ASSERT_EQ(watch.shown.size(), 1);
        EXPECT_EQ(watch.shown.first().name, QLatin1String(ProgressPictureDecoder::kDialogName));
        EXPECT_TRUE(watch.shown.first().ownedByWindow);
        EXPECT_GT(ticks, 0) << "the window's events waited for the decode";
        EXPECT_TRUE(boxes.shown.isEmpty());
        LaserDocument *doc = appGlobals.document;
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->filePath, path);
        ASSERT_EQ(doc->shapeCount(), 2);
        Shape *shape = doc->firstShape()->nextShape();
        ASSERT_EQ(shape->kind(), ShapeKind::Bitmap);
        const auto *bitmap = static_cast<BitmapShape *>(shape);
        ASSERT_NE(bitmap->image, nullptr);
        const QImage expected = expectedPixels(picture, row.turned);
        ASSERT_EQ(bitmap->image->size(), expected.size());
        EXPECT_TRUE(*bitmap->image == expected) << "the shape's pixels differ from the file's";
    }
}

} // namespace
