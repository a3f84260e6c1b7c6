#pragma once
// The listener of a QNumEdit: told when the user has changed the value.

class QNumEdit;

class QNumEditChange
{
public:
    virtual ~QNumEditChange() = default;
    virtual void numEditChanged(QNumEdit *sender, float value) = 0;
};
