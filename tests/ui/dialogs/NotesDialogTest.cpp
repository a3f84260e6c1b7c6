// The project notes editor: it shows the current document's notes, changes them only when
// accepted, and tells the window that the document changed.

#include "ui/dialogs/NotesDialog.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"

#include "support/LaserEventRecorder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each test puts a document with known notes and show flag into appGlobals, opens a real dialog on
// it, and checks the widgets or what the document holds afterwards. The bed is declared before the
// dialog, so it is destroyed after it and the document outlives the dialog.
struct NotesBed
{
    NotesBed()
    {
        doc.setNotes(QStringLiteral("Birch 3 mm, focus on top"));
        doc.setShowNotesOnLoad(1);
        appGlobals.document = &doc;
    }
    ~NotesBed() { appGlobals.document = nullptr; }
    LaserDocument doc;
};

} // namespace

TEST(NotesDialog, ShowsTheDocumentsNotes)
{
    NotesBed bed;
    NotesDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Project Notes"));
    EXPECT_EQ(dialog.textEdit->toPlainText(), QStringLiteral("Birch 3 mm, focus on top"));
    EXPECT_TRUE(dialog.checkBox->isChecked());
}

TEST(NotesDialog, StoresOnlyWhenAccepted)
{
    struct Case { bool accept; QString notes; int show; size_t events; };
    // Both cases make the same edits; the cancelled one expects the bed's starting values and no
    // event.
    const Case cases[] = {
        {true, QStringLiteral("Acrylic: peel the film"), 0, 1},
        {false, QStringLiteral("Birch 3 mm, focus on top"), 1, 0},
    };
    for (const Case &c : cases) {
        // A fresh bed per case keeps the accepted notes out of the cancelled case.
        NotesBed bed;
        testsupport::LaserEventRecorder events;
        NotesDialog dialog(nullptr);
        // Unlike exec(), show() returns at once, so the input below can follow directly.
        dialog.show();
        dialog.textEdit->clear();
        QTest::keyClicks(dialog.textEdit, QStringLiteral("Acrylic: peel the film"));
        // Space unticks the box, which starts ticked, so accepting stores 0.
        QTest::keyClick(dialog.checkBox, Qt::Key_Space);
        const auto role = c.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel;
        QTest::mouseClick(dialog.buttonBox->button(role), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), c.accept ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(bed.doc.notes, c.notes);
        EXPECT_EQ(bed.doc.notesShowOnLoad, c.show);
        const auto received = events.take();
        // Fatal on a mismatch, so front() below never meets an empty list.
        ASSERT_EQ(received.size(), c.events);
        if (c.events != 0) {
            EXPECT_EQ(received.front().first, 1010);
        }
    }
}
