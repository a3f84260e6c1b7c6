#pragma once
// Replaces a project's cut-optimisation values (the order criteria and their switches) in one
// step; the job-selection and job-origin choices of the same record are left alone. The
// document is not owned and outlives the command (the stack is cleared with the project).

#include "document/UIPrefs.h"
#include "document/undo/UndoNode.h"

class LaserDocument;

// The cut-optimisation values of a record (the criteria ranks, the switches and the overlap
// distance), without its job-selection and job-origin choices.
void copyOptimization(const UIPrefs &from, UIPrefs &to);
bool sameOptimization(const UIPrefs &a, const UIPrefs &b);

class UndoChangeOptimizationSettings final : public UndoNode
{
public:
    UndoChangeOptimizationSettings(LaserDocument *document, const UIPrefs &values);

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    LaserDocument *document; // not owned
    UIPrefs before;
    UIPrefs after;
};
