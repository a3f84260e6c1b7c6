#pragma once

// The base of the extension parameters a marking run or a pen carries. Their JSON form has no
// mark of their kind, so a holder must already hold an object of the right class to load one.
// Exported whole: the board driver tests the dynamic type of a held parameter in its own
// library, which needs the same type information.

#include "param_export.h"

#include "utils/functional/SdkError.h"

class SeriObject;

struct PARAM_EXPORT ExtParam
{
    ExtParam() = default;
    ExtParam(const ExtParam &) = default;
    // A base has nothing to copy; a derived class copies its own fields.
    ExtParam &operator=(const ExtParam &) { return *this; }
    virtual ~ExtParam();

    // A new heap copy of the whole object, owned by the caller.
    virtual ExtParam *clone() const = 0;
    virtual SdkError load(const SeriObject &obj);
    virtual SdkError save(SeriObject &obj) const;
};
