/*
 * Checks clipboardCanPaste against a table of clipboard contents, each row filling a fresh
 * QMimeData so that no format leaks from one case into the next. The rows cover single formats, an
 * empty clipboard and a mix.
 */
#include "ui/mainwindow/PasteAvailability.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace {

TEST(PasteAvailability, OnlyWhatPasteCanInsertCounts)
{
    struct Row {
        const char* name;
        void (*fill)(QMimeData&);
        bool canPaste;
    };
    const Row rows[] = {
        {"nothing", [](QMimeData&) {}, false},
        {"image", [](QMimeData& d) { d.setImageData(QImage(4, 4, QImage::Format_ARGB32)); }, true},
        {"shape list", [](QMimeData& d) { d.setData("Kerfora/shapeList", "<KerforaShapes/>"); }, true},
        {"text", [](QMimeData& d) { d.setText("hello"); }, true},
        {"svg", [](QMimeData& d) { d.setData("image/svg+xml", "<svg/>"); }, true},
        // Illustrator's clipboard data arrives on X11 only under a MIME mapping of its name;
        // the pasting code has no reader for it.
        {"illustrator only", [](QMimeData& d) { d.setData("ADOBE AI3", "%!PS-Adobe"); }, false},
        {"files only", [](QMimeData& d) { d.setUrls({QUrl::fromLocalFile("/tmp/a.svg")}); }, false},
        {"illustrator and text", [](QMimeData& d) {
             // An unreadable format must not veto a readable one beside it: the same data alone
             // gives false, and the added text turns the answer to true.
             d.setData("ADOBE AI3", "%!PS-Adobe");
             d.setText("x");
         }, true},
        {"other shape list name", [](QMimeData& d) { d.setData("kerfora/shapelist", "x"); }, false},
    };
    for (const Row& row : rows) {
        QMimeData data;
        row.fill(data);
        EXPECT_EQ(clipboardCanPaste(&data), row.canPaste) << row.name;
    }
    // A null pointer has to give a plain false, the same answer as empty data.
    EXPECT_FALSE(clipboardCanPaste(nullptr));
}

} // namespace
