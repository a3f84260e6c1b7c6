#pragma once
// What target validation asks of the main window: showing which targets are set on its two
// checkable actions, and running its reset command. The main window implements it; the
// default does nothing, for a program without one.

class PrintAndCutHost
{
public:
    virtual ~PrintAndCutHost() = default;

    // The "first target" and "second target" actions checked as the targets are set.
    virtual void showTargetsSet(bool first, bool second)
    {
        (void)first;
        (void)second;
    }
    // The main window's "Reset Print and Cut" command, which also clears both actions and
    // redraws the view.
    virtual void resetPrintAndCut() {}
};
