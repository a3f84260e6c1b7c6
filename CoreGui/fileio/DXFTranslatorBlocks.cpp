// Block definitions and their inserts: every block is read into a group of its own, and every
// INSERT becomes a placed copy of it. Inserts inside a definition wait as placeholders until
// the block they name is complete.
#include "fileio/DXFTranslator.h"

#include "core/LogHandler.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeIterator.h"

#include <QDebug>
#include <QHash>

#include <cmath>
#include <set>

namespace {

const char kLogPrefix[] = "DXF:";

constexpr double kPi = 3.14159265358979323846;
// A MINSERT grid larger than this is no drawing anyone made; the copies' budget would stop it
// long before, but only after walking its empty cells.
constexpr qint64 kMaxGridCopies = 1 << 20;

// Shapes plus path vertices of the tree: what one copy of it allocates, near enough.
qint64 copyCostOf(Shape *root)
{
    qint64 cost = 0;
    ShapeIterator it(root);
    const Shape *stop = root->nextShape(); // the walk would go on to root's later siblings
    for (Shape *s = it.current(); s && s != stop; s = it.next(true) ? it.current() : nullptr) {
        ++cost;
        if (s->kind() == ShapeKind::Path)
            cost += static_cast<PathShape *>(s)->vertCount();
    }
    return cost;
}

bool isFinite(const Matrix2x3 &m)
{
    return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m21) && std::isfinite(m.m22)
        && std::isfinite(m.dx) && std::isfinite(m.dy);
}

// A detached copy of the tree. Built without notifying: every insert into a group marks its
// whole subtree changed, which made each nested copy cost its size times its child count.
// The caller's setTransform marks the finished copy once.
Shape *cloneTree(Shape *source)
{
    if (source->kind() != ShapeKind::Group)
        return source->clone(nullptr);
    auto *copy = new GroupShape;
    copy->copyBaseFrom(*source);
    for (Shape *child = static_cast<GroupShape *>(source)->firstChild(); child; child = child->nextShape())
        copy->addChild(cloneTree(child), false);
    return copy;
}

void removePlaceholder(const DxfInsertRef &ref)
{
    ref.parent->removeChild(ref.placeholder, false);
    delete ref.placeholder;
}

} // namespace

void DXFTranslator::beginBlock()
{
    int code = 0;
    QByteArray value;
    if (m_inBlock) {
        // A definition that never ended; its shapes stay with the block already open.
        if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << "BLOCK inside block" << m_block->name << "ignored";
        while (peekCode(code) && code != 0 && readPair(code, value)) {
        }
        return;
    }
    m_basePoint = {0.0f, 0.0f};
    bool named = false;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 2:
            // A second name in one record would open a second block over the first.
            if (named)
                break;
            named = true;
            m_block = std::make_unique<DxfBlock>();
            m_block->name = value;
            m_block->group = std::make_unique<GroupShape>();
            m_parent = m_block->group.get();
            m_inBlock = true;
            if (fileLoggingOn)
                qDebug().noquote() << kLogPrefix << " " << value;
            break;
        case 10: m_basePoint.x = mapX(toReal(value)); break;
        case 20: m_basePoint.y = mapY(toReal(value)); break;
        default: break;
        }
    }
}

void DXFTranslator::endBlock()
{
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
    }
    if (!m_inBlock)
        return;
    std::unique_ptr<DxfBlock> block = std::move(m_block);
    m_inBlock = false;
    m_parent = nullptr;
    if (block->name.isEmpty() || !block->group->firstChild()) {
        m_emptyBlocks.insert(block->name);
        dropBlock(std::move(block));
        return;
    }
    m_emptyBlocks.remove(block->name);
    block->group->translate({-m_basePoint.x, -m_basePoint.y});
    auto found = blocks.find(block->name);
    if (found != blocks.end()) {
        // The placeholders in the group it replaces go with it.
        std::unique_ptr<DxfBlock> old = std::move(found->second);
        blocks.erase(found);
        const QByteArray name = block->name;
        blocks.emplace(name, std::move(block));
        old->name.clear();
        dropBlock(std::move(old));
        return;
    }
    const QByteArray name = block->name;
    blocks.emplace(name, std::move(block));
}

void DXFTranslator::dropInsertsOf(const QByteArray &name)
{
    auto found = pendingInserts.find(name);
    if (found == pendingInserts.end())
        return;
    for (const DxfInsertRef &ref : *found)
        removePlaceholder(ref);
    pendingInserts.erase(found);
}

void DXFTranslator::forgetBlock(const QByteArray &name)
{
    dropInsertsOf(name);
    // Inserts of a dropped block make nothing, so no block needs to wait for it.
    const QString text = QString::fromUtf8(name);
    for (auto &entry : blocks)
        entry.second->dependencies.remove(text);
    if (m_block)
        m_block->dependencies.remove(text);
}

void DXFTranslator::dropBlock(std::unique_ptr<DxfBlock> block)
{
    // An empty name is a block being replaced: inserts of its name now mean its successor.
    if (!block->name.isEmpty())
        forgetBlock(block->name);
    GroupShape *group = block->group.get();
    for (auto it = pendingInserts.begin(); it != pendingInserts.end();) {
        it->removeIf([group](const DxfInsertRef &ref) { return ref.parent == group; });
        it = it->isEmpty() ? pendingInserts.erase(it) : std::next(it);
    }
    // Every leaf, not only the direct children: the colour map must hold no shape that dies
    // with the group.
    for (Shape *leaf : group->leafShapes())
        colorMap().removeShape(leaf);
}

void DXFTranslator::importInsert()
{
    QByteArray name;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
    double extrusionZ = 1.0, columnSpacing = 0, rowSpacing = 0;
    int columns = 1, rows = 1;
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 2: name = value; break;
        case 10: x = toReal(value); break;
        case 20: y = toReal(value); break;
        case 41: scaleX = toReal(value); break;
        case 42: scaleY = toReal(value); break;
        case 44: columnSpacing = toReal(value); break;
        case 45: rowSpacing = toReal(value); break;
        case 50: rotation = toReal(value); break;
        case 70: columns = toInt(value); break;
        case 71: rows = toInt(value); break;
        case 230: extrusionZ = toReal(value); break;
        default: break;
        }
    }
    if (name.isEmpty())
        return;
    if (fileLoggingOn)
        qDebug().noquote() << kLogPrefix << " " << name;
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    if (qint64(columns) * rows > kMaxGridCopies) {
        qWarning().noquote() << kLogPrefix << "insert of block" << QString::fromUtf8(name) << "skipped:" << columns
                             << "x" << rows << "copies are more than" << kMaxGridCopies;
        return;
    }
    // Under extrusion (0, 0, -1) the entity's own x axis is the drawing's -x (the arbitrary
    // axis rule): its point and its copy are mirrored as CAD draws them.
    const bool mirrored = extrusionZ < 0;
    const double axisX = mirrored ? -1.0 : 1.0;
    const auto sx = float(scaleX), sy = float(scaleY);
    // Angles are only ever taken modulo a turn; a huge one would leave a float no precision.
    const auto angle = float(std::fmod(rotation, 360.0));
    const double radians = double(angle) * kPi / 180.0;
    const double cosA = std::cos(radians), sinA = std::sin(radians);

    const auto found = blocks.find(name);
    if (!m_inBlock && (!m_parent || found == blocks.end()))
        return;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The grid runs along the insert's own rotated axes.
            const double gx = column * columnSpacing, gy = row * rowSpacing;
            const double ox = x + gx * cosA - gy * sinA;
            const double oy = y + gx * sinA + gy * cosA;
            const Point2 at{mapX(axisX * ox), mapY(oy)};
            if (m_inBlock) {
                m_block->dependencies.insert(QString::fromUtf8(name));
                auto *placeholder = new PathShape;
                placeholder->shapeIndex = nextImportIndex++;
                m_parent->addChild(placeholder, false);
                pendingInserts[name].append(DxfInsertRef{QString::fromUtf8(name), placeholder, m_parent, at.x, at.y,
                                                         sx, sy, angle, mirrored});
                continue;
            }
            const int32_t index = nextImportIndex++;
            Shape *copy = copyOfBlock(*found->second, at, sx, sy, angle, mirrored);
            if (!copy)
                return;
            copy->shapeIndex = index;
            m_parent->addChild(copy, false);
            colorMap().addCopiedShape(copy);
        }
    }
}

Shape *DXFTranslator::copyOfBlock(DxfBlock &block, Point2 at, float scaleX, float scaleY, float rotation,
                                  bool mirrored)
{
    if (block.copyCost < 0)
        block.copyCost = copyCostOf(block.group.get());
    if (block.copyCost > kMaxCopiedUnits - m_copiedUnits) {
        qWarning().noquote() << kLogPrefix << "insert of block" << QString::fromUtf8(block.name) << "skipped:"
                             << block.copyCost << "shapes and vertices would take the import's copies past"
                             << kMaxCopiedUnits;
        return nullptr;
    }
    Matrix2x3 m = block.group->transform;
    m.scaleByPoint({scaleX, scaleY});
    m.rotate(float(-double(rotation) * kPi / 180.0));
    if (mirrored)
        m.scaleByPoint({-1.0f, 1.0f});
    m.translate(at);
    if (!isFinite(m)) {
        qWarning().noquote() << kLogPrefix << "insert of block" << QString::fromUtf8(block.name)
                             << "skipped: its placement is out of range";
        return nullptr;
    }
    m_copiedUnits += block.copyCost;
    Shape *copy = cloneTree(block.group.get());
    copy->setTransform(m);
    return copy;
}

void DXFTranslator::resolveBlockInserts()
{
    // An empty block dropped before the inserts of it were read.
    for (const QByteArray &name : std::as_const(m_emptyBlocks))
        if (blocks.find(name) == blocks.end())
            forgetBlock(name);
    // The pending names whose block exists and waits for nothing, smallest first: the one a
    // scan in ascending order would take next. Kept up to date instead of scanned for, and
    // each block is told only of the names it waits for, so that a drawing with thousands of
    // blocks does not cost their number squared.
    std::set<QByteArray> ready;
    QHash<QString, QList<DxfBlock *>> waiting;
    for (auto &entry : blocks)
        for (const QString &name : std::as_const(entry.second->dependencies))
            waiting[name].append(entry.second.get());
    for (auto it = pendingInserts.cbegin(); it != pendingInserts.cend(); ++it) {
        const auto found = blocks.find(it.key());
        if (found != blocks.end() && found->second->dependencies.isEmpty())
            ready.insert(it.key());
    }
    while (!ready.empty()) {
        const QByteArray name = *ready.begin();
        ready.erase(ready.begin());
        const auto it = pendingInserts.find(name);
        if (it == pendingInserts.end())
            continue;
        DxfBlock &block = *blocks.find(name)->second;
        // Copies of the blocks it waited for have just grown the group; from now on it stays
        // as it is, and so does its count.
        block.copyCost = -1;
        const QList<DxfInsertRef> refs = *it;
        for (const DxfInsertRef &ref : refs) {
            Shape *copy = copyOfBlock(block, {ref.x, ref.y}, ref.scaleX, ref.scaleY, ref.rotation, ref.mirrored);
            if (copy) {
                copy->shapeIndex = ref.placeholder->shapeIndex;
                ref.parent->insertChildAfter(copy, ref.placeholder, false);
                colorMap().addCopiedShape(copy);
            }
            // Without notification: a block's group never reaches the document, and marking
            // it would walk everything it holds once per insert.
            ref.parent->removeChild(ref.placeholder, false);
            delete ref.placeholder;
        }
        pendingInserts.erase(it);
        const QString text = QString::fromUtf8(name);
        for (DxfBlock *b : waiting.value(text)) {
            b->dependencies.remove(text);
            if (b->dependencies.isEmpty() && pendingInserts.contains(b->name))
                ready.insert(b->name);
        }
    }
    if (pendingInserts.isEmpty())
        return;
    qWarning().noquote() << "Not all block insert references could be fixed - possible circular?";
    for (const QList<DxfInsertRef> &refs : std::as_const(pendingInserts))
        for (const DxfInsertRef &ref : refs) {
            qWarning().noquote() << "=> " + ref.name;
            removePlaceholder(ref);
        }
    pendingInserts.clear();
}
