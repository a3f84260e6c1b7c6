// The two job-selection choices of a project, kept in the project and in the preferences.

#include "document/UIPrefs.h"

#include "document/DocumentPrefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Pairs a choice's setter and getter with a direct read of its field, so one test body can tell
// the combined answer from what a single place stores.
struct Choice
{
    const char *name;
    std::function<void(UIPrefs &, bool)> set;
    std::function<bool(const UIPrefs &)> get;
    std::function<bool(const UIPrefs &)> field;
};

} // namespace

TEST(UIPrefsChoices, EitherTheProjectOrThePreferencesHoldingTrueAnswersTrue)
{
    const Choice choices[] = {
        {"cut selected", [](UIPrefs &p, bool v) { p.setCutSelected(v); },
         [](const UIPrefs &p) { return p.cutSelected(); },
         [](const UIPrefs &p) { return p.Optimize_CutSelected; }},
        {"use selected origin", [](UIPrefs &p, bool v) { p.setUseSelectedOrigin(v); },
         [](const UIPrefs &p) { return p.useSelectedOrigin(); },
         [](const UIPrefs &p) { return p.Optimize_UseSelectedOrigin; }},
    };
    for (const Choice &c : choices) {
        SCOPED_TRACE(c.name);
        // The preferences are shared by all projects, so a true left by the previous row would
        // make the first getter check fail.
        DocumentPrefs::resetProjectPrefs();
        UIPrefs project;
        EXPECT_FALSE(c.get(project));
        c.set(project, true);
        EXPECT_TRUE(c.field(project));
        EXPECT_TRUE(c.field(DocumentPrefs::optimizePrefs()));
        EXPECT_TRUE(c.get(project));

        // The project's own choice cleared: the preferences still say true.
        UIPrefs cleared = project;
        if (c.field(project)) {
            // The field accessor returns a plain bool and cannot write, so the name selects which
            // member to clear, bypassing the setter that would also change the preferences.
            if (std::string(c.name) == "cut selected")
                cleared.Optimize_CutSelected = false;
            else
                cleared.Optimize_UseSelectedOrigin = false;
        }
        EXPECT_TRUE(c.get(cleared));
        // A fresh project sees the preferences' choice too.
        EXPECT_TRUE(c.get(UIPrefs()));

        // Since one true is enough for the getter, false has to reach both the project and the
        // preferences.
        c.set(project, false);
        EXPECT_FALSE(c.get(project));
        EXPECT_FALSE(c.field(DocumentPrefs::optimizePrefs()));
    }
    // Leaves no choice behind for tests that run later in the same process.
    DocumentPrefs::resetProjectPrefs();
}
