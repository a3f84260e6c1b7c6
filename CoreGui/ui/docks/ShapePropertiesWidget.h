#pragma once
// The shape-properties dock: the selected shapes' position, size and rotation, the numbered
// properties their kind offers (corner radius, sides, power scale, image settings, ...) and,
// for texts, font and height, in a property tree. Each edit is one undo step. The main window
// creates and owns it and hands it the selection and shape-property events. GUI thread only.

#include <QDockWidget>
#include <QHash>
#include <QList>

class PropertyTreeEditor;
class PropertyTreeItem;
class Shape;
class QVariant;

class ShapePropertiesWidget : public QDockWidget
{
    Q_OBJECT
public:
    explicit ShapePropertiesWidget(QWidget *parent = nullptr);

    void retranslate();
    PropertyTreeEditor *tree() const { return editor; }
    // The row of the named property; null when the selection shows none.
    PropertyTreeItem *itemNamed(const QString &name) const;

    // The rows that are no numbered shape property.
    enum Field : int { PositionX = -1, PositionY = -2, Width = -3, Height = -4, Rotation = -5, Font = -6,
                       TextHeight = -7 };

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Rebuilds after the current event: an edit's own events arrive while its editor is still
    // inside its signal.
    void scheduleRefresh();
    void refresh();
    void rebuild();
    void showValues();
    void valueEdited(PropertyTreeItem *item, const QVariant &value);
    void applyGeometry(int field, double value);
    void applyProperty(int id, const QVariant &value);
    void applyText(int field, const QVariant &value);

    PropertyTreeEditor *editor = nullptr;
    QHash<PropertyTreeItem *, int> fields;
    QList<Shape *> shown;
    QList<QString> fontNames;
    bool refreshPending = false;
    bool filling = false;
};
