#pragma once
// The listener of a QXYControl: told once for each field the user commits.

class QXYControl;

class QXYControlChange
{
public:
    virtual ~QXYControlChange() = default;
    // `isX` says which of the two fields was committed; `value` is in the field's unit.
    virtual void xyControlChanged(QXYControl *sender, bool isX, float value) = 0;
};
