#pragma once

// The library's default parameters: a parameter document whose top-level keys are record type
// names ("struct AnchorPoint", ...) and whose values are those records' default objects. It is
// read at param::load and written back, base64-encoded, whenever a default changes. Records
// that take defaults look their type name up in their constructor (takeDefaults).

#include "param_export.h"

#include "param/Param.h"
#include "param/SeriDocument.h"

#include "utils/functional/SdkError.h"

#include <memory>
#include <string>

class PARAM_EXPORT DefaultParamMgr : public SeriDocument
{
public:
    static SdkError load(param::InitParam init);
    static void unload();
    // Empty, with an Error line, before load.
    static std::shared_ptr<DefaultParamMgr> instance();

    explicit DefaultParamMgr(const std::string &extension = std::string());

    SdkError load(const utils::path &path);
    SdkError save(const utils::path &path) const;

    // out becomes a view of the default stored under name: NotFound when there is none,
    // TypeMismatch when it is not an object.
    SdkError getDefaultValue(const char *name, SeriObject &out) const;
    // Stores the value under name (replacing an earlier one) and writes the document to the
    // path param::load was given. The value stays stored when the write fails; the answer is
    // then the write's code.
    SdkError setDefaultValue(const char *name, SeriObject &&value);

    // The record's load runs on the default stored under its type name, when the manager
    // exists and holds one; otherwise the record keeps what it has. Nothing is reported.
    template <typename Record>
    static void takeDefaults(const char *typeName, Record &record)
    {
        const std::shared_ptr<DefaultParamMgr> manager = instance();
        if (!manager)
            return;
        SeriObject view(utils::JsonLoad::instance);
        if (manager->getDefaultValue(typeName, view) == SdkError::Success)
            record.load(view);
    }
};
