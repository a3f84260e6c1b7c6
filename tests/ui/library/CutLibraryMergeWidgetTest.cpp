// The library merge dialog: every policy against each kind of pair, what the result list
// shows, and the saved result counted by an outside XML tool.
#include "ui/library/CutLibraryMergeWidget.h"

#include "core/AppGlobals.h"
#include "document/library/CutLibrary.h"
#include "document/library/CutLibraryEntry.h"
#include "support/LibraryFixtures.h"
#include "support/Oracle.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/library/Ui_CutLibraryMergeWidget.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

using testsupport::InstalledMessageBoxes;
using testsupport::FixtureEntry;
using testsupport::ScriptedMessageBoxes;
using testsupport::writeLibraryFile;

namespace {

// Merges pairs of small library files through the merge dialog and compares the result in three
// places: the coloured list, the merged library in memory and the saved file. A case combines one
// of these kinds of pair with one of four policies and names the rows it should give. For each
// case both files are written and opened, the policy's radio button is clicked, the list is read
// back, and Save is answered with a scripted file name. The saved file is then read by xmlstarlet,
// so the check does not rest on the program's own reader. A second test covers a cancelled and a
// failed save.
enum Pair { OnlyYours, OnlyNew, Identical, Different, DifferentLocked };

// A result row: its material and its background ('-' none, 'Y' yours won, 'N' new won,
// 'n' new only).
struct Row
{
    QString material;
    char colour;
    // Lets whole lists of rows be compared at once.
    bool operator==(const Row &) const = default;
};

// GoogleTest prints rows with this when lists differ. It sits in the same namespace as Row, where
// argument-dependent lookup finds it.
std::ostream &operator<<(std::ostream &os, const Row &r)
{
    return os << r.material.toStdString() << ':' << r.colour;
}

char colourCode(const QBrush &brush)
{
    // Tested before the colour, because a brush that was not set still reports one.
    if (brush.style() == Qt::NoBrush)
        return '-';
    const QColor c = brush.color();
    if (c == QColor(192, 255, 192))
        return 'Y';
    if (c == QColor(255, 192, 192))
        return 'N';
    if (c == QColor(224, 255, 224))
        return 'n';
    // Matches no expected row, so an unforeseen colour fails the comparison.
    return '?';
}

QString xmlstarlet(const QStringList &args)
{
    const testsupport::ToolResult r = testsupport::runTool(QStringLiteral("xmlstarlet"), args);
    // A failure is recorded without stopping the test; the output, perhaps empty, is returned all
    // the same.
    EXPECT_TRUE(r.started && r.exitCode == 0) << r.err.toStdString();
    return QString::fromUtf8(r.out).trimmed();
}

} // namespace

TEST(CutLibraryMergeWidget, PoliciesAgainstEveryKindOfPair)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xmlstarlet")).isEmpty())
        GTEST_SKIP() << "xmlstarlet is not installed (scripts/install-deps.sh)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);

    const FixtureEntry mine{QStringLiteral("Ply"), 3.0f, QStringLiteral("Cut"), 100.0f};
    const FixtureEntry theirsSame = mine;
    // Same material, thickness and title as mine; the last value, 250 against 100, is what makes
    // the two differ.
    const FixtureEntry theirsOther{QStringLiteral("Ply"), 3.0f, QStringLiteral("Cut"), 250.0f};
    auto locked = [](FixtureEntry e) {
        e.locked = true;
        return e;
    };
    struct Case
    {
        Pair pair;
        int policy;
        QList<Row> rows; // sorted by display path
    };
    const QList<Row> yoursOnly{{"Ply", '-'}};
    const QList<Row> newOnly{{"Ply", 'n'}};
    const QList<Row> newWon{{"Ply", 'N'}};
    QList<Case> cases;
    // For these four kinds the policy makes no difference, which gives 16 cases. When both sides
    // are locked and differ, the new entry wins even under the policies that favour the original.
    for (int policy = 0; policy < 4; ++policy) {
        cases.append({OnlyYours, policy, yoursOnly});
        cases.append({OnlyNew, policy, newOnly});
        cases.append({Identical, policy, yoursOnly});
        cases.append({DifferentLocked, policy, newWon});
    }
    // Unlocked entries that differ are where the policy decides. Policies 0 and 2 keep one entry,
    // the new or the original; 1 and 3 keep both and rename the new one to Ply_New or the original
    // to Ply_Orig.
    cases.append({Different, 0, newWon});
    cases.append({Different, 1, {{"Ply", '-'}, {"Ply_New", 'N'}}});
    cases.append({Different, 2, {{"Ply", 'Y'}}});
    cases.append({Different, 3, {{"Ply", 'n'}, {"Ply_Orig", 'Y'}}});

    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "pair " << int(c.pair) << " policy " << c.policy);
        const QString yours = dir.filePath(QStringLiteral("yours%1.clb").arg(n));
        const QString theirs = dir.filePath(QStringLiteral("theirs%1.clb").arg(n));
        const QString saved = dir.filePath(QStringLiteral("merged%1.clb").arg(n));
        // Numbered file names keep each case from reading or overwriting another's files.
        ++n;
        // Birch is in your library alone, so every result also holds an entry the merge should
        // pass through unchanged.
        QList<FixtureEntry> yourEntries{{QStringLiteral("Birch"), 6.0f, QStringLiteral("Keep")}};
        QList<FixtureEntry> newEntries;
        switch (c.pair) {
        case OnlyYours: yourEntries << mine; break;
        case OnlyNew: newEntries << theirsOther; break;
        case Identical: yourEntries << mine; newEntries << theirsSame; break;
        case Different: yourEntries << mine; newEntries << theirsOther; break;
        case DifferentLocked: yourEntries << locked(mine); newEntries << locked(theirsOther); break;
        }
        ASSERT_TRUE(writeLibraryFile(yours, yourEntries));
        ASSERT_TRUE(writeLibraryFile(theirs, newEntries));

        CutLibraryMergeWidget dialog;
        ASSERT_TRUE(dialog.mergeState.open(yours, theirs));
        // Save proposes its folder and file name from this path, so it is set before the button is
        // pressed.
        dialog.path = yours;
        dialog.DoMerge();
        // Indexed by policy number, so this order has to match the dialog's: keep new, rename new,
        // keep original, rename original.
        QRadioButton *radios[] = {dialog.ui->rbKeepNew, dialog.ui->rbRenameNew, dialog.ui->rbKeepOriginal,
                                  dialog.ui->rbRenameOriginal};
        // The merge has already run once; the click must set the policy and bring the list up to
        // date, since the rows are read straight afterwards.
        radios[c.policy]->click();
        EXPECT_EQ(dialog.policy, c.policy);

        // The list: one row per result entry, sorted, coloured by origin.
        QList<Row> rows{{"Birch", '-'}};
        rows << c.rows;
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.material < b.material; });
        QTreeWidget *list = dialog.ui->twLibrary;
        QList<Row> shown;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            const QString text = item->text(0);
            // The row's text begins with the material and " > ", so the first section is the name,
            // for example Ply_New.
            shown.append({text.section(QStringLiteral(" > "), 0, 0), colourCode(item->background(0))});
            // Capital and small N both mark rows taken from the new library; '-' and 'Y' belong to
            // yours.
            const bool fromNew = shown.last().colour == 'N' || shown.last().colour == 'n';
            EXPECT_EQ(item->toolTip(0), fromNew ? "This is a material from the new library"
                                                : "This is a material from your library");
            // Strictly ascending, so two equal rows in a row fail as well.
            if (i > 0)
                EXPECT_LT(list->topLevelItem(i - 1)->text(0), text);
        }
        EXPECT_EQ(shown, rows);
        // Counts Birch too: a different pair under policy 1 gives three entries, Birch, Ply and
        // Ply_New.
        EXPECT_EQ(dialog.mergeState.result->entries().size(), size_t(rows.size()));

        // Save asks for the file next to the active library and writes the result there.
        boxes.fileAnswers = {{saved}};
        dialog.ui->buttonBox->button(QDialogButtonBox::Save)->click();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        // After a successful save the dialog's path is the merged file, no longer your library.
        EXPECT_EQ(dialog.path, saved);
        const auto &request = boxes.fileRequests.last();
        EXPECT_EQ(request.caption, "Save Merged Cut Library");
        EXPECT_EQ(request.folder, dir.path());
        // The proposed name is your library's without its suffix, such as yours0 for yours0.clb.
        EXPECT_EQ(request.fileName, QFileInfo(yours).completeBaseName());
        EXPECT_EQ(request.suffix, "clb");

        EXPECT_EQ(xmlstarlet({"sel", "-t", "-v", "count(//Entry)", saved}).toInt(), rows.size());
        // Prints one line per entry with the name held by its parent element, so a material with
        // two entries would appear twice.
        QStringList materials = xmlstarlet({"sel", "-t", "-m", "//Entry", "-v", "../@name", "-n", saved})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Sorted because the order of materials in the file is not part of the check.
        materials.sort();
        QStringList expected;
        for (const Row &r : rows)
            expected << r.material;
        EXPECT_EQ(materials, expected);
    }
}

TEST(CutLibraryMergeWidget, CancelledOrFailedSaveKeepsTheDialogOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    const QString yours = dir.filePath(QStringLiteral("yours.clb"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.clb"));
    ASSERT_TRUE(writeLibraryFile(yours, {{"Ply", 3.0f, "Cut"}}));
    ASSERT_TRUE(writeLibraryFile(theirs, {{"Oak", 3.0f, "Cut"}}));

    CutLibraryMergeWidget dialog;
    ASSERT_TRUE(dialog.mergeState.open(yours, theirs));
    dialog.path = yours;
    // Shown, unlike in the test above, because isVisible is how staying open is checked here.
    dialog.show();
    dialog.DoMerge();
    QPushButton *save = dialog.ui->buttonBox->button(QDialogButtonBox::Save);
    // An empty answer is a cancelled file dialog: no message appears and the merge dialog stays.
    boxes.fileAnswers = {{}};
    save->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(boxes.shown.isEmpty());
    // New files cannot be created under /proc, so the save fails whatever the user's rights.
    boxes.fileAnswers = {{QStringLiteral("/proc/kerfora-merge-dialog-test.clb")}};
    save->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, "Library save failed");
    EXPECT_EQ(boxes.shown.first().text, "The library failed to save");
    // A failed save must not take over the chosen name.
    EXPECT_EQ(dialog.path, yours);
    dialog.ui->buttonBox->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}
