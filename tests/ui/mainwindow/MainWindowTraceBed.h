#pragma once
// The window and scratch files of the trace commands' tests: a main window whose trace dialog
// is answered by a script, fixture images written with a known resolution, and a scratch
// folder for the images and the SVG files written beside them.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoStack.h"
#include "planning/BitmapTracer.h"
#include "support/DocumentSnapshot.h"
#include "support/Oracle.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/trace/TraceImageDialog.h"
#include "ui/trace/TracePlacement.h"
#include "ui/trace/Ui_TraceImageDialog.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace tracebed {

using testsupport::DocumentSnapshot;
using testsupport::ScriptedMessageBoxes;

inline constexpr int kTraceWaitMs = 5000;
// The fixtures' resolution: ten pixels per millimetre.
inline constexpr int kFixtureDotsPerMetre = 10000;
inline constexpr int kFixtureDpi = 254;

// The dialog answered by a script instead of a user: the script sets the form and ends the
// dialog; without one the dialog is cancelled.
class TraceWindow : public MainWindow
{
public:
    std::function<void(TraceImageDialog &)> script;
    int autoSaveTimerDuringDialog = -1;
    int dialogsRun = 0;
    // Run after each file of a batch, while its progress dialog is up.
    std::function<void()> afterFile;

protected:
    bool traceFileToSvg(const QString &imagePath, const QString &svgPath, Point2 centre, Translator &svg) override
    {
        const bool written = MainWindow::traceFileToSvg(imagePath, svgPath, centre, svg);
        if (afterFile)
            afterFile();
        return written;
    }

    int runTraceImageDialog(TraceImageDialog &dialog) override
    {
        ++dialogsRun;
        autoSaveTimerDuringDialog = autoSaveTimerId;
        dialog.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.traceCount() > 0 && !dialog.tracePending(); },
                                    kTraceWaitMs));
        if (script)
            script(dialog);
        else
            dialog.reject();
        return dialog.result();
    }
};

// Black on white; a frame along every edge, so that the traced paths span the whole image,
// and two blocks in opposite corners of different sizes, so that a flipped or turned file
// cannot pass for the image.
inline QImage frameImage(int w, int h)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(255);
    const auto block = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                img.setPixel(x, y, qRgb(0, 0, 0));
    };
    block(0, 0, w, 5);
    block(0, h - 5, w, h);
    block(0, 0, 5, h);
    block(w - 5, 0, w, h);
    block(15, 15, 45, 35);
    block(w - 40, h - 25, w - 15, h - 12);
    return img;
}

inline QImage squareImage()
{
    QImage img(100, 50, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = 10; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

class TraceBed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(files.isValid());
        MessageBoxes::install(&boxes);
        window = std::make_unique<TraceWindow>();
        clearDocument();
        window->startAutoSaveTimer();
    }
    void TearDown() override
    {
        clearDocument();
        appGlobals.document->modified = false;
        window.reset();
        MessageBoxes::install(nullptr);
    }

    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }

    static QList<Shape *> topLevel()
    {
        QList<Shape *> out;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }

    QString writeImage(const QImage &image, const QString &name, const QString &folder = {})
    {
        const QString path = (folder.isEmpty() ? files.path() : folder) + QLatin1Char('/') + name;
        QImage img = image;
        img.setDotsPerMeterX(kFixtureDotsPerMetre);
        img.setDotsPerMeterY(kFixtureDotsPerMetre);
        EXPECT_TRUE(img.save(path)) << path.toStdString();
        return path;
    }

    // A bitmap of the document, loaded from a file as the import loads it, turned and moved.
    BitmapShape *addBitmap(const QImage &img, const QString &name)
    {
        auto *bitmap = new BitmapShape;
        bitmap->cutSetting = cutSettingAt(0, true);
        EXPECT_TRUE(bitmap->loadFromFile(writeImage(img, name)));
        Matrix2x3 m = Matrix2x3().fromRotation(0.5f);
        m.setTranslation({60.0f, 70.0f});
        bitmap->setTransform(m);
        appGlobals.document->addShape(bitmap, true);
        return bitmap;
    }

    void selectAndTrace(Shape *s)
    {
        window->setSelection({s});
        window->ui->actionTrace_Image->setEnabled(true);
        window->ui->actionTrace_Image->trigger();
    }

    // OK with the threshold slider moved and the delete option as given.
    static std::function<void(TraceImageDialog &)> acceptWith(bool deleteOn)
    {
        return [deleteOn](TraceImageDialog &d) {
            d.form()->hsThreshold->setValue(140);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !d.tracePending(); }, kTraceWaitMs));
            d.form()->cbDeleteImageAfterTrace->setChecked(deleteOn);
            d.accept();
        };
    }

    QStringList svgFiles(const QString &folder) const
    {
        return QDir(folder).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir files;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TraceWindow> window;
};

} // namespace tracebed
