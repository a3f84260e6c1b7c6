// The PDF page question as the program shows it: a modal number dialog over the main window
// with the page range, its title and label, and the value typed in; cancelling answers no page.
#include "ui/dialogs/DialogPdfPageQuestion.h"
#include "ui/dialogs/NumericEntryDialog.h"

#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSpinBox>
#include <QTest>

namespace {

// Checks the page question through its modal dialog and the number dialog by itself. askPage does
// not return while its dialog is up, so a script is prepared first: it recognises the dialog with
// asEntry, which gives null for other widgets, copies what is shown into locals, types and closes.
// The checks follow once askPage is back.
NumericEntryDialog *asEntry(QWidget *w)
{
    return qobject_cast<NumericEntryDialog *>(w);
}

TEST(DialogPdfPageQuestion, AsksForAPageInRange)
{
    struct Case { const char *typed; bool accept; bool answered; int page; };
    // With 9 refused, the field keeps the 1 it opened with, and accepting answers page 1. The
    // cancelled row types a valid 2, yet no page comes back.
    const Case cases[] = {
        {"3", true, true, 3},
        {"9", true, true, 1}, // a page beyond the range cannot be typed
        {"2", false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        testsupport::ModalScript script;
        QString title, label;
        int min = 0, max = 0, shownValue = 0;
        bool help = true;
        script.then(
            "page dialog", [](QWidget *w) { return asEntry(w) != nullptr; },
            [&](QWidget *w) {
                NumericEntryDialog *d = asEntry(w);
                title = d->windowTitle();
                label = d->findChild<QLabel *>()->text();
                min = d->spinBox()->minimum();
                max = d->spinBox()->maximum();
                shownValue = d->spinBox()->value();
                help = d->windowFlags().testFlag(Qt::WindowContextHelpButtonHint);
                // Selecting first makes the typed digit replace the 1; added to it, a 3 would make
                // 13 or 31, both out of range.
                d->spinBox()->selectAll();
                QTest::keyClicks(d->spinBox(), c.typed);
                if (c.accept)
                    d->accept();
                else
                    d->reject();
            });
        DialogPdfPageQuestion question;
        int page = 0;
        EXPECT_EQ(question.askPage(5, &page), c.answered);
        EXPECT_TRUE(script.waitUntilFinished(5000)) << script.waitingFor().toStdString();
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(title, "Enter page number");
        EXPECT_EQ(label, "Page Number (1 to 5)");
        EXPECT_EQ(min, 1);
        EXPECT_EQ(max, 5);
        EXPECT_EQ(shownValue, 1);
        EXPECT_FALSE(help);
    }
}

TEST(NumericEntryDialog, ValueIsZeroUntilAccepted)
{
    NumericEntryDialog dialog(nullptr);
    dialog.setRange(2, 8);
    dialog.setValue(6);
    EXPECT_TRUE(dialog.isModal());
    // 0 lies outside the range of 2 to 8, so it cannot be mistaken for an entered number.
    EXPECT_EQ(dialog.value(), 0);
    dialog.accept();
    EXPECT_EQ(dialog.value(), 6);
}

} // namespace
