#pragma once
// A join of touching paths that cancels its progress dialog when the bar reaches a chosen value.

#include "document/shapeops/JoinShapes.h"

#include <QObject>
#include <QProgressBar>
#include <QProgressDialog>

#include <memory>
#include <vector>

namespace testsupport {

class CancellingJoin : public JoinShapes
{
public:
    int cancelAt = -1;
    bool cancelled = false;
    std::vector<int> seen; // every value the bar showed

protected:
    std::unique_ptr<QProgressDialog> createProgressDialog(int maximum) override
    {
        std::unique_ptr<QProgressDialog> d = JoinShapes::createProgressDialog(maximum);
        QProgressDialog *raw = d.get();
        QObject::connect(raw->findChild<QProgressBar *>(), &QProgressBar::valueChanged, raw, [this, raw](int v) {
            seen.push_back(v);
            if (v == cancelAt && !raw->wasCanceled()) {
                raw->cancel();
                cancelled = true;
            }
        });
        return d;
    }
};

} // namespace testsupport
