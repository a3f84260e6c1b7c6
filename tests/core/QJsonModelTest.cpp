/*
 * Drives a JSON tree model through the item-model interface: text goes in through loadJson, and
 * rows, cells, flags and signals are read back by index. The tests cover the order and nesting of
 * rows, which cells can be edited, what headers and roles answer, and what a failed load leaves
 * behind. Every test builds its own model, so no state passes between them. A successful load
 * replaces the tree, so an index is taken after the load it belongs to.
 */
#include "core/QJsonModel.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

// Reads through DisplayRole as text, so a cell without a value and a cell with empty text both
// come back as "".
QString cell(const QAbstractItemModel &model, const QModelIndex &parent, int row, int column)
{
    return model.data(model.index(row, column, parent), Qt::DisplayRole).toString();
}

TEST(QJsonModel, ObjectMembersComeInKeyOrderWithTheirChildren)
{
    QJsonModel model;
    ASSERT_TRUE(model.loadJson(R"({"b": 1, "a": [true, "x"]})"));

    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(cell(model, {}, 0, 0), "a");
    // A container shows no text of its own; its content appears as child rows.
    EXPECT_EQ(cell(model, {}, 0, 1), "");
    EXPECT_EQ(cell(model, {}, 1, 0), "b");
    EXPECT_EQ(cell(model, {}, 1, 1), "1");

    const QModelIndex a = model.index(0, 0);
    ASSERT_EQ(model.rowCount(a), 2);
    EXPECT_EQ(cell(model, a, 0, 0), "0");
    EXPECT_EQ(cell(model, a, 0, 1), "true");
    EXPECT_EQ(cell(model, a, 1, 0), "1");
    EXPECT_EQ(cell(model, a, 1, 1), "x");
    EXPECT_EQ(model.parent(model.index(1, 0, a)), a);
    EXPECT_FALSE(model.parent(a).isValid());
    EXPECT_EQ(model.rowCount(model.index(0, 1)), 0) << "only column 0 has children";
}

TEST(QJsonModel, TopLevelArrayIsKeyedByPosition)
{
    QJsonModel model;
    ASSERT_TRUE(model.loadJson(R"([null, 2.5, {"k": "v"}])"));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(model, {}, 0, 0), "0");
    // A null shows the same empty text as a container; the flags tell them apart, since a null can
    // be edited.
    EXPECT_EQ(cell(model, {}, 0, 1), "");
    EXPECT_EQ(cell(model, {}, 1, 0), "1");
    EXPECT_EQ(cell(model, {}, 1, 1), "2.5");
    EXPECT_EQ(cell(model, {}, 2, 0), "2");
    EXPECT_EQ(cell(model, model.index(2, 0), 0, 1), "v");
}

TEST(QJsonModel, OnlyScalarValuesAreEditable)
{
    QJsonModel model;
    ASSERT_TRUE(model.loadJson(R"({"arr": [1], "obj": {"x": 0}, "num": 3, "str": "s", "nul": null, "yes": false})"));
    struct Case {
        const char *key;
        bool editable;
    };
    // The row number indexes this table, so it needs one entry per member, in key order and not in
    // the order of the text above.
    const Case cases[] = {{"arr", false}, {"nul", true}, {"num", true}, {"obj", false}, {"str", true}, {"yes", true}};
    for (int row = 0; row < model.rowCount(); ++row) {
        const Case &c = cases[row];
        SCOPED_TRACE(c.key);
        ASSERT_EQ(cell(model, {}, row, 0), c.key);
        EXPECT_EQ(bool(model.flags(model.index(row, 1)) & Qt::ItemIsEditable), c.editable);
        EXPECT_FALSE(model.flags(model.index(row, 0)) & Qt::ItemIsEditable);
    }
}

TEST(QJsonModel, EditingChangesOnlyTheNodeText)
{
    const QByteArray json = R"({"name": "old", "n": 1})";
    QJsonModel model;
    ASSERT_TRUE(model.loadJson(json));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // "n" sorts before "name", so "name" is row 1; column 1 holds its value.
    const QModelIndex value = model.index(1, 1);
    EXPECT_TRUE(model.setData(value, QStringLiteral("new"), Qt::EditRole));
    EXPECT_EQ(model.data(value, Qt::DisplayRole).toString(), "new");
    EXPECT_EQ(model.data(value, Qt::EditRole).toString(), "new");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), value);
    // The third argument of dataChanged lists the changed roles, here EditRole alone.
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{Qt::EditRole});

    EXPECT_FALSE(model.setData(model.index(1, 0), QStringLiteral("key"), Qt::EditRole));
    EXPECT_FALSE(model.setData(value, QStringLiteral("x"), Qt::DisplayRole));
    // Still the one signal from the accepted edit: a refused edit announces nothing.
    EXPECT_EQ(changed.count(), 1);

    EXPECT_EQ(json, R"({"name": "old", "n": 1})");
    // Loading the same bytes again brings "old" back, so the edit lived in the tree alone.
    ASSERT_TRUE(model.loadJson(json));
    EXPECT_EQ(cell(model, {}, 1, 1), "old");
}

TEST(QJsonModel, HeadersAndRolesOutsideTheColumns)
{
    QJsonModel model;
    struct Case {
        int section;
        QString text;
    };
    const Case cases[] = {{0, "key"}, {1, "value"}, {2, ""}, {-1, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section);
        const QVariant header = model.headerData(c.section, Qt::Horizontal, Qt::DisplayRole);
        // A horizontal section outside the two columns gives a valid but empty text, while another
        // orientation or role gives an invalid variant.
        EXPECT_TRUE(header.isValid());
        EXPECT_EQ(header.toString(), c.text);
    }
    EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    ASSERT_TRUE(model.loadJson(R"({"a": 1})"));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::EditRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::ToolTipRole).isValid());
}

TEST(QJsonModel, UnparsableJsonKeepsTheOldTree)
{
    QJsonModel model;
    ASSERT_TRUE(model.loadJson(R"({"keep": 1})"));
    // Made after the first load, so a count of 0 at the end means that no failed load announced a
    // reset.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    testsupport::LogCapture log;
    for (const QByteArray &bad : {QByteArray(), QByteArray("{\"a\":"), QByteArray("not json")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(model.loadJson(bad));
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(cell(model, {}, 0, 0), "keep");
    }
    EXPECT_EQ(reset.count(), 0);
    EXPECT_TRUE(log.contains("QJsonModel::loadJson"));
    EXPECT_TRUE(log.contains("cannot load json"));
}

TEST(QJsonModel, PassesTheItemModelTester)
{
    QJsonModel model;
    testsupport::LogCapture log;
    {
        // In Warning mode the tester logs what it finds instead of aborting, which lets the log
        // capture collect it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        ASSERT_TRUE(model.loadJson(R"({"b": {"c": [1, [2, 3], {"d": null}]}, "a": [], "e": "x"})"));
        ASSERT_TRUE(model.loadJson(R"([[[]], {"k": true}, 7])"));
        // Row 2 is the 7 of the second document, a scalar and therefore editable.
        EXPECT_TRUE(model.setData(model.index(2, 1), QStringLiteral("8")));
        EXPECT_FALSE(model.loadJson("broken"));
        ASSERT_TRUE(model.loadJson("{}"));
    }
    // The failed load above logs its own message, which is expected; whatever else was logged
    // counts as a failure.
    for (const QString &m : log.messages()) {
        if (!m.contains("cannot load json"))
            ADD_FAILURE() << m.toStdString();
    }
}

} // namespace
