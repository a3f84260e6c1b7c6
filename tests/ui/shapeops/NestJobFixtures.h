#pragma once
// The nest job's test bench: a temporary download folder, scripted message boxes and file
// dialog, a caught browser, and a "user" who, while the waiting box is open, reads the exchange
// file and saves a nested file made from it.

#include "ui/shapeops/NestJob.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/Shape.h"
#include "support/LaserEventRecorder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/UrlCatcher.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <utility>

namespace nestfixtures {

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The "id" values of the exchange file's path elements, in file order.
inline QList<int> pathIds(const QByteArray &svg)
{
    QList<int> ids;
    static const QRegularExpression path(QStringLiteral("<path\\b[^>]*\\bid=\"([^\"]*)\""));
    for (auto it = path.globalMatch(QString::fromUtf8(svg)); it.hasNext();)
        ids.append(it.next().captured(1).toInt());
    return ids;
}

// A nested file that places each listed id by its transform text.
inline QByteArray placedPaths(const QList<std::pair<int, QString>> &placed)
{
    QByteArray svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">\n";
    for (const auto &[id, transform] : placed) {
        svg += "<path id=\"" + QByteArray::number(id) + "\"";
        if (!transform.isEmpty())
            svg += " transform=\"" + transform.toUtf8() + "\"";
        svg += " d=\"M0,0L1,0L1,1z\"/>\n";
    }
    return svg + "</svg>\n";
}

class NestJobBench : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        buildDefaultCutLayers();
        DocumentPrefs::setMirror(false, false);
        appGlobals.undoStack.clear();
        job.downloadFolder = folder.path();
        boxes.onInfo = [this] {
            exchange = readAll(exchangeOnClipboard());
            if (makeReturn)
                answerWith(makeReturn(exchange));
        };
    }
    void TearDown() override
    {
        appGlobals.undoStack.clear();
        DocumentPrefs::setMirror(false, false);
    }

    // Saves bytes as the nested file and has the file dialog choose it.
    void answerWith(const QByteArray &bytes)
    {
        const QString path = folder.filePath(QStringLiteral("nested.svg"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        boxes.fileAnswers = {QStringList{path}};
    }

    // The exchange file as the user finds it: by the name on the clipboard.
    static QString exchangeOnClipboard() { return QDir::fromNativeSeparators(QGuiApplication::clipboard()->text()); }

    QStringList undoNames() const { return appGlobals.undoStack.undoNames(); }

    QTemporaryDir folder;
    testsupport::LaserEventRecorder recorder;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    testsupport::UrlCatcher urls;
    NestJob job;
    // The exchange file as it stood while the waiting box was open.
    QByteArray exchange;
    // Turns the exchange file into the nested file the user saves; none: the user saves nothing.
    std::function<QByteArray(const QByteArray &)> makeReturn;
};

} // namespace nestfixtures
