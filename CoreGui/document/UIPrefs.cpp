/*
 * Setters store a job-selection choice in both the project's record and the preferences, because
 * the getters combine the two with OR: a true left in either would outlast switching the option
 * off.
 */
#include "document/UIPrefs.h"

#include "document/DocumentPrefs.h"

void UIPrefs::setCutSelected(bool on)
{
    Optimize_CutSelected = on;
    // Fetching the whole record first keeps the other preferences unchanged.
    UIPrefs prefs = DocumentPrefs::optimizePrefs();
    prefs.Optimize_CutSelected = on;
    DocumentPrefs::setOptimizePrefs(prefs);
}

bool UIPrefs::cutSelected() const
{
    return Optimize_CutSelected || DocumentPrefs::optimizePrefs().Optimize_CutSelected;
}

void UIPrefs::setUseSelectedOrigin(bool on)
{
    Optimize_UseSelectedOrigin = on;
    UIPrefs prefs = DocumentPrefs::optimizePrefs();
    prefs.Optimize_UseSelectedOrigin = on;
    DocumentPrefs::setOptimizePrefs(prefs);
}

bool UIPrefs::useSelectedOrigin() const
{
    return Optimize_UseSelectedOrigin || DocumentPrefs::optimizePrefs().Optimize_UseSelectedOrigin;
}
