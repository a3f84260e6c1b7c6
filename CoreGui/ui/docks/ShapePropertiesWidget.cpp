/*
 * Turns the current selection into rows of a property tree, and edits of those rows into steps on
 * the undo stack. Laser events and showing the dock schedule a refresh, which rebuilds the rows
 * when the selection differs from `shown` and otherwise just rewrites their values. `fields` ties
 * each editable row to a number, negative for the dock's own rows and zero or above for a numbered
 * shape property, and valueEdited picks the apply method by it. Lengths are multiplied by the
 * display factor on the way into the tree.
 */
#include "ui/docks/ShapePropertiesWidget.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapes/PrimitiveShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/TextShape.h"
#include "document/text/FontRegistry.h"
#include "document/undo/UndoChangeShapeProperties.h"
#include "document/undo/UndoChangeTextProperty.h"
#include "document/undo/UndoMoveShapes.h"
#include "document/undo/UndoRotateShapes.h"
#include "document/undo/UndoScaleShapes.h"
#include "document/undo/UndoShapeLEEvents.h"
#include "document/undo/UndoStack.h"
#include "ui/widgets/PropertyTreeEditor.h"

#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
// Sizes below this would collapse the shapes; the row shows the size again instead.
constexpr double kSmallestSize = 0.001;
constexpr double kLargestCoordinate = 100000.0;
constexpr int kLengthDecimals = 3;
constexpr int kAngleDecimals = 2;
constexpr int kFloatDecimals = 3;

// The reference is to the live selection list, so a caller that needs to notice a later change
// must keep a copy, as `shown` does.
const QList<Shape *> &selectedShapes()
{
    // Static, because a reference to it is returned when there is no selection object.
    static const QList<Shape *> none;
    return appGlobals.selection ? appGlobals.selection->shapes : none;
}

// Display units per document unit: with a factor of 0.5 a stored 8 is shown as 4, and a typed 4 is
// stored as 8.
float lengthFactor()
{
    const float f = appGlobals.displayUnits.lengthFactor;
    // Edits divide by this value, so a zero or negative factor is replaced by 1.
    return f > 0.0f ? f : 1.0f;
}

// The numbered properties every listed shape offers, described by the first one's kind.
QList<ShapePropertyInfo> sharedProperties(const QList<Shape *> &shapes)
{
    QList<ShapePropertyInfo> out;
    if (shapes.isEmpty())
        return out;
    Shape *first = shapes.first();
    bool sameKind = true;
    for (Shape *s : shapes)
        sameKind = sameKind && s->kind() == first->kind();
    // Shapes of different kinds are compared only on the ids below kFirstKindProperty; the higher
    // ids are tried only when all kinds are equal.
    const int count = sameKind ? first->propertyCount() : ShapeProperty::kFirstKindProperty;
    for (int id = 0; id < count; ++id) {
        ShapePropertyInfo info;
        bool everyOne = true;
        for (Shape *s : shapes) {
            ShapePropertyInfo other;
            // Just the yes or no counts here; what the other shapes report about the property is
            // dropped. Once one shape declines, the rest are not asked.
            everyOne = everyOne && s->propertyInfo(id, other);
        }
        // Name, range and step come from the first shape, even if another shape reports different
        // ones.
        if (everyOne && first->propertyInfo(id, info))
            out.append(info);
    }
    return out;
}

// The selection as texts, or an empty list as soon as one shape is something else, so the text
// rows appear only for a selection made of texts alone. The kind check is what makes the
// static_cast valid.
QList<TextShape *> texts(const QList<Shape *> &shapes)
{
    QList<TextShape *> out;
    for (Shape *s : shapes) {
        if (s->kind() != ShapeKind::Text)
            return {};
        out.append(static_cast<TextShape *>(s));
    }
    return out;
}

// The angle is in radians; the other parts of the decomposition are needed only as places to write
// to.
float rotationOf(Shape *shape)
{
    float angle = 0.0f;
    Point2 translation;
    Point2 scale;
    float skew = 0.0f;
    shape->worldTransform().decompose(&angle, &translation, &scale, &skew);
    return angle;
}

} // namespace

ShapePropertiesWidget::ShapePropertiesWidget(QWidget *parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("shapePropertiesDock"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    editor = new PropertyTreeEditor(this);
    editor->setObjectName(QStringLiteral("shapePropertyTree"));
    setWidget(editor);
    connect(editor, &PropertyTreeEditor::valueChanged, this, &ShapePropertiesWidget::valueEdited);
    retranslate();
}

void ShapePropertiesWidget::retranslate()
{
    setWindowTitle(tr("Shape Properties"));
    // Row names are translated when the rows are built. An empty `shown` differs from a selection
    // with shapes in it, so the next refresh builds them anew; until then valueEdited ignores
    // edits.
    shown.clear();
    scheduleRefresh();
}

PropertyTreeItem *ShapePropertiesWidget::itemNamed(const QString &name) const
{
    // Group headings are not in `fields`, so they are never found here. The search goes by the
    // displayed, translated name.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it.key()->name() == name)
            return it.key();
    }
    return nullptr;
}

bool ShapePropertiesWidget::event(QEvent *event)
{
    const int type = int(event->type());
    if (type == int(LaserEventType::SelectionChanged) || type == int(LaserEventType::ShapePropertiesChanged)
        || type == int(LaserEventType::UndoApplied)) {
        scheduleRefresh();
        // These events end here and do not reach QDockWidget.
        return true;
    }
    return QDockWidget::event(event);
}

void ShapePropertiesWidget::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    // refresh() does nothing while the dock is hidden, so changes made in that time are caught up
    // with now.
    scheduleRefresh();
}

void ShapePropertiesWidget::scheduleRefresh()
{
    // Several requests before the timer fires share one refresh: an edit that raises two events
    // and then asks for a refresh itself still causes just one.
    if (refreshPending)
        return;
    refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a request made during refresh() starts a timer of its own instead
        // of being lost.
        refreshPending = false;
        refresh();
    });
}

void ShapePropertiesWidget::refresh()
{
    if (!isVisible())
        return;
    // The lists are compared shape by shape and in order. Order matters because the first shape
    // supplies the names, ranges and values of the property rows.
    if (selectedShapes() != shown)
        rebuild();
    else
        showValues();
}

void ShapePropertiesWidget::rebuild()
{
    // Filling the tree must not look like an edit. The blocker silences the editor's signals and
    // `filling` makes valueEdited ignore any call that still arrives; each way out of this method
    // has to reset the flag.
    const QSignalBlocker block(editor);
    filling = true;
    editor->clear();
    fields.clear();
    shown = selectedShapes();
    if (shown.isEmpty()) {
        filling = false;
        return;
    }

    // Creates a row, puts it into its group, sets its attributes and records its number in
    // `fields`. A row missing from `fields` would get no value from showValues, and its edits
    // would be dropped.
    const auto add = [this](PropertyTreeItem::Kind kind, const QString &name, PropertyTreeItem *group, int field,
                            const QVariantMap &attributes, const QString &tip = QString()) {
        PropertyTreeItem *item = editor->createItem(kind, name);
        if (!tip.isEmpty())
            item->setToolTip(0, tip);
        editor->addItem(item, group);
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            editor->setAttribute(item, it.key(), it.value());
        fields.insert(item, field);
        return item;
    };
    const QString unit = appGlobals.displayUnits.lengthAbbrev;
    const QVariantMap lengthRange{{QStringLiteral("minimum"), -kLargestCoordinate},
                                  {QStringLiteral("maximum"), kLargestCoordinate},
                                  {QStringLiteral("decimals"), kLengthDecimals},
                                  {QStringLiteral("singleStep"), 1.0}};
    // Zero is allowed so that a flat shape can show its true size, though applyGeometry takes no
    // size below kSmallestSize.
    const QVariantMap sizeRange{{QStringLiteral("minimum"), 0.0},
                                {QStringLiteral("maximum"), kLargestCoordinate},
                                {QStringLiteral("decimals"), kLengthDecimals},
                                {QStringLiteral("singleStep"), 1.0}};
    const QVariantMap angleRange{{QStringLiteral("minimum"), -360.0},
                                 {QStringLiteral("maximum"), 360.0},
                                 {QStringLiteral("decimals"), kAngleDecimals},
                                 {QStringLiteral("singleStep"), 1.0}};

    const QString title = shown.size() == 1 ? shown.first()->typeName() : tr("%n shape(s)", nullptr, int(shown.size()));
    PropertyTreeItem *placement = editor->createItem(PropertyTreeItem::Group, title);
    editor->addItem(placement);
    add(PropertyTreeItem::Double, tr("X Position"), placement, PositionX, lengthRange, unit);
    add(PropertyTreeItem::Double, tr("Y Position"), placement, PositionY, lengthRange, unit);
    // A kind with a width and height of its own (the primitives) shows those, not the bounds.
    const QList<ShapePropertyInfo> infos = sharedProperties(shown);
    bool ownSize = false;
    // WidthProperty is a number of PrimitiveShape, and the same number may mean something else in
    // another class, so the type is tested before the ids are searched.
    if (dynamic_cast<PrimitiveShape *>(shown.first())) {
        for (const ShapePropertyInfo &info : infos)
            ownSize = ownSize || info.id == PrimitiveShape::WidthProperty;
    }
    if (!ownSize) {
        add(PropertyTreeItem::Double, tr("Width"), placement, Width, sizeRange, unit);
        add(PropertyTreeItem::Double, tr("Height"), placement, Height, sizeRange, unit);
    }
    // An angle belongs to one shape; a selection of several has no common one to show.
    if (shown.size() == 1)
        add(PropertyTreeItem::Double, tr("Rotation"), placement, Rotation, angleRange);

    const QList<TextShape *> textShapes = texts(shown);
    if (!textShapes.isEmpty()) {
        PropertyTreeItem *text = editor->createItem(PropertyTreeItem::Group, tr("Text"));
        editor->addItem(text);
        fontNames.clear();
        if (globalFontRegistry) {
            for (const KFFont &f : globalFontRegistry->fonts())
                fontNames.append(f.name);
        }
        // A text can use a font the registry does not list. With A and B registered and a text in
        // C, the entries become C, A, B, so the row can show the font in use.
        if (!fontNames.contains(textShapes.first()->font.name))
            fontNames.prepend(textShapes.first()->font.name);
        add(PropertyTreeItem::Enum, tr("Font"), text, Font, {{QStringLiteral("enumNames"), QStringList(fontNames)}});
        add(PropertyTreeItem::Double, tr("Text Height"), text, TextHeight, sizeRange, unit);
    }

    if (!infos.isEmpty()) {
        PropertyTreeItem *group = editor->createItem(PropertyTreeItem::Group, tr("Properties"));
        editor->addItem(group);
        for (const ShapePropertyInfo &info : infos) {
            if (info.type == PropertyType::Bool) {
                add(PropertyTreeItem::Bool, info.name, group, info.id, {}, info.description);
            } else if (info.type == PropertyType::Int) {
                add(PropertyTreeItem::Int, info.name, group, info.id,
                    {{QStringLiteral("minimum"), info.minInt},
                     {QStringLiteral("maximum"), info.maxInt},
                     {QStringLiteral("singleStep"), info.stepInt > 0 ? info.stepInt : 1}},
                    info.description);
            } else {
                const bool length = info.type == PropertyType::Length;
                // Range and step are scaled like the value itself: a length from 1 to 100 with
                // step 2 is offered as 0.5 to 50 with step 1 at a factor of 0.5. Other numbers
                // keep a factor of 1. A step that is not positive becomes 1.
                const double f = length ? lengthFactor() : 1.0;
                add(PropertyTreeItem::Double, info.name, group, info.id,
                    {{QStringLiteral("minimum"), double(info.minFloat) * f},
                     {QStringLiteral("maximum"), double(info.maxFloat) * f},
                     {QStringLiteral("decimals"), length ? kLengthDecimals : kFloatDecimals},
                     {QStringLiteral("singleStep"), info.stepFloat > 0.0f ? double(info.stepFloat) * f : 1.0}},
                    info.description);
            }
        }
    }
    filling = false;
    // showValues sets its own blocker and flag. When its blocker ends it restores the blocked
    // state it found, so the editor stays silent until this method returns.
    showValues();
}

void ShapePropertiesWidget::showValues()
{
    if (shown.isEmpty())
        return;
    const QSignalBlocker block(editor);
    filling = true;
    // Position and size describe the box around the whole selection, and the position is its
    // centre: shapes reaching from x 10 to x 50 show X 30 and width 40 at a factor of 1.
    const Rect2 bounds = boundsOfShapes(shown);
    const double f = lengthFactor();
    Shape *first = shown.first();
    const QList<TextShape *> textShapes = texts(shown);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        PropertyTreeItem *item = it.key();
        const int field = it.value();
        switch (field) {
        case PositionX:
            editor->setValue(item, bounds.center().x * f);
            break;
        case PositionY:
            editor->setValue(item, bounds.center().y * f);
            break;
        case Width:
            editor->setValue(item, bounds.width * f);
            break;
        case Height:
            editor->setValue(item, bounds.height * f);
            break;
        case Rotation:
            editor->setValue(item, rotationOf(first) * kDegreesPerRadian);
            break;
        case Font:
            if (!textShapes.isEmpty())
                editor->setValue(item, std::max(0, int(fontNames.indexOf(textShapes.first()->font.name))));
            break;
        case TextHeight:
            if (!textShapes.isEmpty())
                editor->setValue(item, textShapes.first()->height * f);
            break;
        // Numbers from zero up are shape properties. The value shown is the first shape's, even
        // when the others differ.
        default: {
            ShapePropertyInfo info;
            first->propertyInfo(field, info);
            // The row's kind chooses the getter. Bool rows share the integer one, with zero for
            // off.
            if (item->kind() == PropertyTreeItem::Double) {
                float v = 0.0f;
                first->getFloatProperty(field, v);
                editor->setValue(item, double(v) * (info.type == PropertyType::Length ? f : 1.0));
            } else {
                int v = 0;
                first->getIntProperty(field, v);
                editor->setValue(item, v);
            }
            break;
        }
        }
    }
    filling = false;
}

void ShapePropertiesWidget::valueEdited(PropertyTreeItem *item, const QVariant &value)
{
    // The last test drops an edit that arrives after the selection changed but before the
    // scheduled refresh, which would otherwise go to shapes that are no longer selected.
    if (filling || !appGlobals.document || shown.isEmpty() || shown != selectedShapes())
        return;
    const int field = fields.value(item, 0);
    // Zero is a valid property id, so the default returned by value() cannot tell an unknown row
    // from property 0.
    if (!fields.contains(item))
        return;
    // Font and TextHeight are negative too, so they must be picked out before the test for
    // geometry rows.
    if (field == Font || field == TextHeight)
        applyText(field, value);
    else if (field < 0)
        applyGeometry(field, value.toDouble() / lengthFactor());
    else
        applyProperty(field, value);
    // Runs even when the edit was refused, so the row goes back to the value the shapes really
    // have.
    scheduleRefresh();
}

void ShapePropertiesWidget::applyGeometry(int field, double value)
{
    const Rect2 bounds = boundsOfShapes(shown);
    const Point2 centre = bounds.center();
    UndoNode *step = nullptr;
    switch (field) {
    case PositionX:
        // Moves are relative: with the centre at x 10, a typed 25 shifts all shapes by 15 and
        // keeps their distances to each other.
        if (value != double(centre.x))
            step = new UndoMoveShapes(shown, Point2(float(value) - centre.x, 0.0f));
        break;
    case PositionY:
        if (value != double(centre.y))
            step = new UndoMoveShapes(shown, Point2(0.0f, float(value) - centre.y));
        break;
    case Width:
    case Height: {
        const float extent = field == Width ? bounds.width : bounds.height;
        // The extent is the divisor below, and a horizontal line, for one, has a height of 0.
        // Leaving without a step makes the row show the old size again.
        if (value < kSmallestSize || extent <= 0.0f || float(value) == extent)
            break;
        // A width of 40 changed to 60 gives a factor of 1.5 in x and 1 in y. Scaling about the
        // centre keeps the position rows unchanged.
        const float factor = float(value) / extent;
        step = new UndoScaleShapes(shown, field == Width ? Point2(factor, 1.0f) : Point2(1.0f, factor), centre);
        break;
    }
    case Rotation: {
        // The row shows degrees; the turn is the difference to the shape's present angle.
        const double turn = value / kDegreesPerRadian - double(rotationOf(shown.first()));
        if (std::abs(turn) > 1e-6)
            step = new UndoRotateShapes(shown, float(turn), centre);
        break;
    }
    default:
        break;
    }
    // An edit that changes nothing leaves no entry on the undo stack and sends no events.
    if (!step)
        return;
    appGlobals.undoStack.push(step);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
    sendLaserEvent(LaserEventType::ShapePropertiesChanged);
}

void ShapePropertiesWidget::applyProperty(int id, const QVariant &value)
{
    // The first shape's description supplies the type, and with it the field of `v` to fill and
    // whether the number is a length.
    ShapePropertyInfo info;
    if (!shown.first()->propertyInfo(id, info))
        return;
    ShapePropertyValue v;
    v.type = info.type;
    if (info.type == PropertyType::Bool || info.type == PropertyType::Int) {
        v.intValue = value.toInt();
    } else {
        v.floatValue = float(value.toDouble() / (info.type == PropertyType::Length ? lengthFactor() : 1.0));
    }
    UndoStack &stack = appGlobals.undoStack;
    // Each shape gets a step of its own, and the group lets one undo take them all back. Nothing
    // may return between beginGroup and endGroup, or the group would stay open.
    stack.beginGroup();
    stack.setGroupName(tr("Change %1").arg(info.name));
    for (Shape *s : std::as_const(shown))
        stack.push(new UndoChangeShapeProperties(s, id, v, false));
    stack.push(new UndoShapeLEEvents);
    stack.endGroup();
}

void ShapePropertiesWidget::applyText(int field, const QVariant &value)
{
    const QList<TextShape *> textShapes = texts(shown);
    if (textShapes.isEmpty())
        return;
    if (field == Font) {
        // The row delivers a position in `fontNames`, which therefore has to stay as it was when
        // the row was built.
        const int index = value.toInt();
        if (index < 0 || index >= fontNames.size() || !globalFontRegistry)
            return;
        const KFFont font = globalFontRegistry->findFont(fontNames.at(index));
        // An empty name means the registry had no such font, and the texts keep theirs.
        if (font.name.isEmpty() || font.name == textShapes.first()->font.name)
            return;
        appGlobals.undoStack.push(new UndoChangeTextProperty(textShapes, font));
        return;
    }
    const float height = float(value.toDouble() / lengthFactor());
    // The height is already in document units here, so the limit does not depend on the display
    // unit.
    if (height < kSmallestSize || height == textShapes.first()->height)
        return;
    appGlobals.undoStack.push(new UndoChangeTextProperty(textShapes, height, TextPropertyKind::Height));
}
