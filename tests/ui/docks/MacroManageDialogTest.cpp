// The macro list and macro edit dialogs, offscreen, driven through their buttons as the
// operator would: which row buttons are offered, where rows go when moved or dragged, what
// Add and Edit store (labels without blanks, content ending in one line feed), and when the
// edit dialog's OK can be pressed.
#include "ui/docks/MacroManageDialog.h"

#include "document/DeviceDefinition.h"
#include "ui/docks/MacroEditDialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

// The starting rows of most cases. Each content already ends in a line feed, so an untouched row
// reads back exactly as given.
const QList<DeviceMacro> kThree = {{QStringLiteral("A"), QStringLiteral("G0 X1\n")},
                                   {QStringLiteral("B"), QStringLiteral("G0 X2\n")},
                                   {QStringLiteral("C"), QStringLiteral("$H\n")}};

// The dialog under test with its controls found by name.
struct ManageBed
{
    // Shows the dialog and lets pending events run, because clicks and the row rectangles of the
    // double-click case need a laid out window.
    explicit ManageBed(const QList<DeviceMacro> &macros) : dialog(macros)
    {
        list = dialog.findChild<QListWidget *>(QStringLiteral("lwMacros"));
        dialog.show();
        static_cast<void>(QTest::qWaitForWindowExposed(&dialog));
        // The list lays its rows out later.
        QCoreApplication::processEvents();
    }

    QPushButton *button(const char *name) { return dialog.findChild<QPushButton *>(QLatin1String(name)); }
    // Insists on an enabled button, since a click on a disabled one does nothing and could pass
    // for an action that changed no rows. A failed ASSERT leaves only this helper, and the case
    // carries on to its checks.
    void click(const char *name)
    {
        QPushButton *b = button(name);
        ASSERT_TRUE(b) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The edit dialog Add or Edit opened.
    MacroEditDialog *editor()
    {
        // Visibility is tested because an editor that was closed can remain a child until its
        // deferred delete has run.
        for (MacroEditDialog *d : dialog.findChildren<MacroEditDialog *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    // Types into the open editor's label field (appending), replaces its content unless null,
    // then presses OK or Cancel.
    void finishEditor(const QString &typedLabel, const QString *content, bool ok)
    {
        MacroEditDialog *d = editor();
        ASSERT_TRUE(d);
        auto *label = d->findChild<QLineEdit *>(QStringLiteral("leLabel"));
        auto *text = d->findChild<QTextEdit *>(QStringLiteral("teContent"));
        QTest::keyClicks(label, typedLabel);
        // Null and empty differ: null leaves the content as the editor loaded it, while a pointer
        // to an empty string clears it.
        if (content)
            text->setPlainText(*content);
        auto *box = d->findChild<QDialogButtonBox *>();
        QPushButton *b = box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        // For OK this also requires that the typed label has left the dialog acceptable.
        ASSERT_TRUE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        // Delivers pending deferred deletes now, so a closed editor does not linger among the
        // dialog's children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // "label|content" per row, line feeds as "\n".
    QStringList rows() const
    {
        // Reads the rows through the dialog's own macros() call, so the checks see what a caller
        // would receive and not just what the list displays.
        QList<DeviceMacro> macros;
        dialog.macros(macros);
        QStringList out;
        // The replacement works on a copy of the content. Spelling the line feed out keeps a row
        // on one line in a failure message.
        for (const DeviceMacro &m : macros)
            out << m.Label + QLatin1Char('|') + QString(m.Content).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        return out;
    }
    // Lists the enabled buttons by name without the "pb" prefix, so "pbMoveUp" becomes "MoveUp".
    // The order is that of the array, and the expected strings must follow it.
    QString enabledButtons()
    {
        QStringList out;
        for (const char *name : {"pbAdd", "pbEdit", "pbDelete", "pbMoveUp", "pbMoveDown"})
            if (button(name)->isEnabled())
                out << QLatin1String(name + 2);
        return out.join(QLatin1Char(' '));
    }

    MacroManageDialog dialog;
    QListWidget *list = nullptr;
};

// Each case starts a new dialog, performs one action and then checks three results together: the
// rows, the current row and the enabled buttons. Checking all three catches a move that reorders
// the rows but leaves the selection or the buttons behind.
TEST(MacroManageDialog, RowButtonsMovesAndEditsLeaveTheRowsAsTheOperatorMeant)
{
    // These strings are captured by reference in the lambdas below and must outlive the loop that
    // runs them.
    const QString lf = QStringLiteral("G0 X9\n");
    const QString bare = QStringLiteral("$H");
    const QString empty;
    // The expected rows use the "label|content" form of ManageBed::rows(). A current row of -1
    // means that no row is current, in which case only Add is offered.
    struct Case
    {
        const char *name;
        QList<DeviceMacro> start;
        std::function<void(ManageBed &)> act;
        QStringList rows;
        int current;
        QString enabled;
    };
    const QStringList three = {QStringLiteral("A|G0 X1\\n"), QStringLiteral("B|G0 X2\\n"), QStringLiteral("C|$H\\n")};
    const Case cases[] = {
        {"an empty list", {}, [](ManageBed &) {}, {}, -1, QStringLiteral("Add")},
        {"three rows, none current", kThree, [](ManageBed &b) { b.list->setCurrentRow(-1); }, three, -1,
         QStringLiteral("Add")},
        {"the first row current", kThree, [](ManageBed &b) { b.list->setCurrentRow(0); }, three, 0,
         QStringLiteral("Add Edit Delete MoveDown")},
        {"the last row current", kThree, [](ManageBed &b) { b.list->setCurrentRow(2); }, three, 2,
         QStringLiteral("Add Edit Delete MoveUp")},
        {"Move Down twice from row 0", kThree,
         [](ManageBed &b) {
             // The current row must travel with the moved macro: A, B, C becomes B, A, C and then
             // B, C, A. If the selection stayed at row 0, the second click would move B and
             // restore the start.
             b.list->setCurrentRow(0);
             b.click("pbMoveDown");
             b.click("pbMoveDown");
         },
         {QStringLiteral("B|G0 X2\\n"), QStringLiteral("C|$H\\n"), QStringLiteral("A|G0 X1\\n")}, 2,
         QStringLiteral("Add Edit Delete MoveUp")},
        {"Move Up from the last row", kThree,
         [](ManageBed &b) {
             b.list->setCurrentRow(2);
             b.click("pbMoveUp");
         },
         {QStringLiteral("A|G0 X1\\n"), QStringLiteral("C|$H\\n"), QStringLiteral("B|G0 X2\\n")}, 1,
         QStringLiteral("Add Edit Delete MoveUp MoveDown")},
        {"a row dragged from the top to the end", kThree,
         [](ManageBed &b) {
             b.list->setCurrentRow(0);
             // What the list's internal-move drop does with the dragged row.
             ASSERT_TRUE(b.list->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
         },
         {QStringLiteral("B|G0 X2\\n"), QStringLiteral("C|$H\\n"), QStringLiteral("A|G0 X1\\n")}, 2,
         QStringLiteral("Add Edit Delete MoveUp")},
        {"swapping with a row outside the list", kThree,
         [](ManageBed &b) {
             // Valid rows are 0 to 2. The two calls step just past the end and just before the
             // start, and both must leave rows and selection alone.
             b.list->setCurrentRow(1);
             b.dialog.swapRows(1, 3);
             b.dialog.swapRows(-1, 1);
         },
         three, 1, QStringLiteral("Add Edit Delete MoveUp MoveDown")},
        {"Add, a label with blanks and content without a line feed, OK", kThree,
         [&](ManageBed &b) {
             // The blanks around " Home " are dropped and "$H" gains its line feed. The new row
             // goes to the end and becomes current, hence row 3.
             b.click("pbAdd");
             ASSERT_TRUE(b.editor());
             EXPECT_EQ(b.editor()->windowTitle(), QStringLiteral("New Macro"));
             b.finishEditor(QStringLiteral(" Home "), &bare, true);
         },
         three + QStringList{QStringLiteral("Home|$H\\n")}, 3, QStringLiteral("Add Edit Delete MoveUp")},
        {"Add, then Cancel", kThree,
         [&](ManageBed &b) {
             // A row is made current first, to show that a cancelled Add leaves the selection
             // where it was.
             b.list->setCurrentRow(1);
             b.click("pbAdd");
             b.finishEditor(QStringLiteral("Home"), &bare, false);
         },
         three, 1, QStringLiteral("Add Edit Delete MoveUp MoveDown")},
        {"Edit with content ending in a line feed", kThree,
         [&](ManageBed &b) {
             // The typed "2" is appended to the label "B", giving "B2". The new content already
             // ends in a line feed and must not get a second one.
             b.list->setCurrentRow(1);
             b.click("pbEdit");
             ASSERT_TRUE(b.editor());
             EXPECT_EQ(b.editor()->windowTitle(), QStringLiteral("Edit Macro"));
             b.finishEditor(QStringLiteral("2"), &lf, true);
         },
         {QStringLiteral("A|G0 X1\\n"), QStringLiteral("B2|G0 X9\\n"), QStringLiteral("C|$H\\n")}, 1,
         QStringLiteral("Add Edit Delete MoveUp MoveDown")},
        {"Edit emptying the content", kThree,
         [&](ManageBed &b) {
             // Emptied content is stored as a single line feed, not as an empty string.
             b.list->setCurrentRow(0);
             b.click("pbEdit");
             b.finishEditor(QString(), &empty, true);
         },
         {QStringLiteral("A|\\n"), QStringLiteral("B|G0 X2\\n"), QStringLiteral("C|$H\\n")}, 0,
         QStringLiteral("Add Edit Delete MoveDown")},
        {"a double click edits the row", kThree,
         [&](ManageBed &b) {
             b.list->setCurrentRow(2);
             QListWidgetItem *item = b.list->item(2);
             const QRect place = b.list->visualItemRect(item);
             // An empty rectangle would mean the row has not been laid out, and the clicks would
             // miss it.
             ASSERT_FALSE(place.isEmpty());
             const QPoint at = place.center();
             QTest::mouseClick(b.list->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(b.list->viewport(), Qt::LeftButton, {}, at);
             // Null content leaves "$H\n" as loaded, so this also shows that stored content passes
             // through the editor unchanged.
             b.finishEditor(QStringLiteral("!"), nullptr, true);
         },
         {QStringLiteral("A|G0 X1\\n"), QStringLiteral("B|G0 X2\\n"), QStringLiteral("C!|$H\\n")}, 2,
         QStringLiteral("Add Edit Delete MoveUp")},
        {"Edit, then Cancel", kThree,
         [&](ManageBed &b) {
             // Both fields are altered before Cancel, so a change to either one reaching the list
             // would show.
             b.list->setCurrentRow(0);
             b.click("pbEdit");
             b.finishEditor(QStringLiteral("x"), &empty, false);
         },
         three, 0, QStringLiteral("Add Edit Delete MoveDown")},
        {"deleting the only row", {{QStringLiteral("A"), QStringLiteral("G0\n")}},
         [](ManageBed &b) {
             // With the last row gone nothing can be current, and the buttons fall back to Add
             // alone.
             b.list->setCurrentRow(0);
             b.click("pbDelete");
         },
         {}, -1, QStringLiteral("Add")},
        {"deleting the middle row", kThree,
         [](ManageBed &b) {
             // C moves up into row 1 and becomes current. It is now the last row, so Move Down is
             // not offered.
             b.list->setCurrentRow(1);
             b.click("pbDelete");
         },
         {QStringLiteral("A|G0 X1\\n"), QStringLiteral("C|$H\\n")}, 1, QStringLiteral("Add Edit Delete MoveUp")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ManageBed bed(c.start);
        // The actions use the list pointer unchecked, so a failed lookup has to stop the test
        // here.
        ASSERT_TRUE(bed.list);
        EXPECT_EQ(bed.dialog.windowTitle(), QStringLiteral("Manage Macros"));
        c.act(bed);
        EXPECT_EQ(bed.rows(), c.rows);
        EXPECT_EQ(bed.list->currentRow(), c.current);
        EXPECT_EQ(bed.enabledButtons(), c.enabled);
        // A row's content is its user-role data.
        if (!c.rows.isEmpty())
            EXPECT_EQ(bed.list->item(0)->data(Qt::UserRole).toString(), bed.dialog.rowMacro(0).Content);
    }
}

TEST(MacroManageDialog, TheListIsSingleSelectionAndReorderedByDragging)
{
    MacroManageDialog dialog(kThree);
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lwMacros"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    // The drag case above imitates the drop of this mode with a model move, so its result depends
    // on the mode staying as it is.
    EXPECT_EQ(list->dragDropMode(), QAbstractItemView::InternalMove);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("C"));
    EXPECT_EQ(list->item(2)->data(Qt::UserRole).toString(), QStringLiteral("$H\n"));
}

// The steps build on one another in the same field: empty, three blanks, "   a", "   a ", back to
// three blanks after two backspaces, then "   b". OK therefore has to switch off again as well as
// on.
TEST(MacroEditDialog, OkIsOfferedExactlyForALabelWithMoreThanBlanks)
{
    struct Step
    {
        const char *typed; // appended with keys; "\b" is a backspace
        bool ok;
    };
    const Step steps[] = {{"", false}, {"   ", false}, {"a", true}, {" ", true}, {"\b\b", false}, {"b", true}};
    MacroEditDialog dialog(DeviceMacro{});
    dialog.show();
    auto *label = dialog.findChild<QLineEdit *>(QStringLiteral("leLabel"));
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.typed);
        for (const char *p = s.typed; *p; ++p) {
            // A backspace has to be sent as a key of its own, since it deletes and is not text to
            // be typed.
            if (*p == '\b')
                QTest::keyClick(label, Qt::Key_Backspace);
            else
                QTest::keyClicks(label, QString(QLatin1Char(*p)));
        }
        EXPECT_EQ(ok->isEnabled(), s.ok) << label->text().toStdString();
    }

    // A macro with a label opens with OK offered.
    MacroEditDialog named(DeviceMacro{QStringLiteral("Home"), QStringLiteral("$H\n")});
    named.show();
    EXPECT_TRUE(named.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
}

// Reads the fields through macro() without pressing OK, which allows a label that OK would refuse.
// An empty field then leaves the macro's label as it was. Only an absent final line feed is added:
// "$H" becomes "$H\n", while "G0\n\n" keeps both of its own.
TEST(MacroEditDialog, TheMacroTakesTheTrimmedLabelAndContentEndingInOneLineFeed)
{
    struct Case
    {
        const char *name;
        QString label;   // the field's text when read
        QString content; // the content field's text
        QString wantLabel;
        QString wantContent;
    };
    const Case cases[] = {
        {"blanks around the label", QStringLiteral("  Home \t"), QStringLiteral("$H"), QStringLiteral("Home"), QStringLiteral("$H\n")},
        {"an empty field keeps the label", QString(), QStringLiteral("G0\n"), QStringLiteral("Old"), QStringLiteral("G0\n")},
        {"content ending in a line feed", QStringLiteral("L"), QStringLiteral("G0 X1\nG0 Y1\n"), QStringLiteral("L"), QStringLiteral("G0 X1\nG0 Y1\n")},
        {"empty content", QStringLiteral("L"), QString(), QStringLiteral("L"), QStringLiteral("\n")},
        {"a blank last line stays", QStringLiteral("L"), QStringLiteral("G0\n\n"), QStringLiteral("L"), QStringLiteral("G0\n\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MacroEditDialog dialog(DeviceMacro{QStringLiteral("Old"), QStringLiteral("old")});
        dialog.findChild<QLineEdit *>(QStringLiteral("leLabel"))->setText(c.label);
        auto *content = dialog.findChild<QTextEdit *>(QStringLiteral("teContent"));
        // With rich text refused, pasted formatting arrives as plain text.
        EXPECT_FALSE(content->acceptRichText());
        content->setPlainText(c.content);
        // Starts with the old values, because macro() writes into the object it is given and a
        // kept label shows only if one was there.
        DeviceMacro macro{QStringLiteral("Old"), QStringLiteral("old")};
        dialog.macro(macro);
        EXPECT_EQ(macro.Label, c.wantLabel);
        EXPECT_EQ(macro.Content, c.wantContent);
    }
}

} // namespace
