#pragma once
// The step a trial-and-keep dialog recorded on the program's undo history: the dialog notes the
// newest step before an attempt, keeps what the attempt recorded, and takes it back only while
// that step is still the newest one, so a step someone else recorded is never undone in its
// name. Held by the dialog; GUI thread only.

class MinNode;

class TrialUndoStep
{
public:
    // Before an attempt: the newest step now is not this attempt's.
    void begin();
    // After the attempt: true when it recorded a step, which becomes the one held.
    bool end();
    // True while the step held is the newest of the history.
    bool isNewest() const;
    // Undoes the step held when it is the newest; in every case none is held after. True when
    // it undid.
    bool undo();

private:
    const MinNode *before = nullptr;
    int beforeCount = 0;
    const MinNode *held = nullptr;
};
