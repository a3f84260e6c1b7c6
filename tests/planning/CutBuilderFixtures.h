#pragma once
// The pieces of a document the cut plan tests build: layers on their own palette slots, the
// ordering options put back after each test, the shapes a plan is built from, and a plan that
// cancels its own dialog.

#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/UIPrefs.h"
#include "document/shapes/Shape.h"
#include "planning/CutBuilder.h"

#include <QList>
#include <QObject>
#include <QProgressBar>
#include <QProgressDialog>
#include <QString>

#include <memory>
#include <vector>

namespace fixtures {

// A layer on its own palette slot. The slot index is a layer number (files hold a small one);
// the priority can be anything a file holds.
struct PlanLayer
{
    explicit PlanLayer(int priority = 0, int slotIndex = 0)
    {
        slot.owned = false;
        slot.index = slotIndex;
        setting.setPaletteEntry(&slot);
        setting.priority = priority;
        setting.name = QStringLiteral("C%1").arg(priority);
    }
    ~PlanLayer() { setting.setPaletteEntry(nullptr); }
    SubLayer &sub() { return setting.mainSubLayer(); }
    LayerPaletteEntry slot;
    CutSetting setting;
};

// The ordering options for one test, every grouping off unless the test sets it; the project
// options and the simple-mode switch are put back afterwards.
struct PlanPrefs
{
    UIPrefs p;
    PlanPrefs()
    {
        p.Optimize_ByLayer = -1;
        p.Optimize_ByGroup = -1;
        p.Optimize_ByPriority = -1;
    }
    void apply() const { DocumentPrefs::setOptimizePrefs(p); }
    ~PlanPrefs()
    {
        DocumentPrefs::resetProjectPrefs();
        DocumentPrefs::setSimpleMode(false);
    }
};

// The shapes of a document, owned here, in the order a plan is built from them.
struct PlanDoc
{
    std::vector<std::unique_ptr<Shape>> shapes;
    QList<Shape *> list() const
    {
        QList<Shape *> l;
        for (const auto &s : shapes)
            l.append(s.get());
        return l;
    }
    // Adds `shape` on `layer`; returns it.
    template <class T>
    T *add(std::unique_ptr<T> shape, CutSetting *layer)
    {
        shape->cutSetting = layer;
        T *raw = shape.get();
        shapes.push_back(std::move(shape));
        return raw;
    }
};

// A plan that cancels its dialog the first time a chosen label shows, with a chosen bar
// value if `cancelValue` is not negative.
class CancellingBuilder : public CutBuilder
{
public:
    QString cancelLabel;
    int cancelValue = -1;
    bool sawCancel = false;

protected:
    std::unique_ptr<QProgressDialog> createProgressDialog(int max) override
    {
        std::unique_ptr<QProgressDialog> d = CutBuilder::createProgressDialog(max);
        QProgressDialog *raw = d.get();
        QObject::connect(raw->findChild<QProgressBar *>(), &QProgressBar::valueChanged, raw,
                         [this, raw](int v) {
                             if (!cancelLabel.isEmpty() && raw->labelText() == cancelLabel
                                 && (cancelValue < 0 || v == cancelValue) && !raw->wasCanceled()) {
                                 raw->cancel();
                                 sawCancel = true;
                             }
                         });
        return d;
    }
};

} // namespace fixtures
