#include "core/AppGlobals.h"
#include "ui/ControlWidgetBase.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CountingPanel : public ControlWidgetBase
{
public:
    void toolModelUpdated(QObject *) override { ++refreshes; }
    int refreshes = 0;
};

} // namespace

// The panels reach the global tool model only through its view interface; a destroyed
// panel must drop out, or the next refresh would call into freed memory.
TEST(ControlWidgetBase, RefreshedByTheGlobalToolModelWhileItExists)
{
    CountingPanel kept;
    auto gone = std::make_unique<CountingPanel>();
    appGlobals.toolModel.notifyViews(nullptr);
    EXPECT_EQ(kept.refreshes, 1);
    EXPECT_EQ(gone->refreshes, 1);

    gone.reset();
    appGlobals.toolModel.notifyViews(&kept);
    EXPECT_EQ(kept.refreshes, 2);
}
