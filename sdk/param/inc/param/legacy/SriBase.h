#pragma once

// An object of a legacy property-map stream: a derived class declares, by name, where each
// value of its object goes (AddProps), and Read walks one object of the stream, fills the
// declared places and skips the rest. The property map owns its property objects.

#include "param_export.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

class SriFile;

class PARAM_EXPORT SriBase
{
public:
    SriBase();
    // A copy declares nothing: the properties point into the fields of the original.
    SriBase(const SriBase &other);
    SriBase &operator=(const SriBase &other);
    virtual ~SriBase();
    // Reads one object at the cursor. Failures leave their texts in the cursor's error text,
    // innermost object first; the values read before a failure stay in their fields.
    virtual void Read(SriFile *file);
    // Declares the properties; called by Read while none is declared.
    virtual void AddProps();

    // Each declaration throws std::logic_error("name already exists") for a name already
    // declared, and then adds nothing.
    void AddProp(const char *name, bool *field);
    void AddProp(const char *name, char *field);
    void AddProp(const char *name, unsigned char *field);
    void AddProp(const char *name, short *field);
    void AddProp(const char *name, unsigned short *field);
    void AddProp(const char *name, int *field);
    void AddProp(const char *name, unsigned int *field);
    void AddProp(const char *name, float *field);
    void AddProp(const char *name, long long *field);
    void AddProp(const char *name, unsigned long long *field);
    void AddProp(const char *name, double *field);
    // A raw block of len bytes.
    void AddProp(const char *name, void *block, std::size_t len);
    // A fixed-length UTF-16 text of count units.
    void AddWchar(const char *name, char16_t *buffer, std::size_t count);
    // A nested object the caller keeps owning.
    void AddProp(const char *name, SriBase *object);
    // A nested object the map takes over; when the name is refused the caller still owns it.
    void AddPropEx(const char *name, SriBase *object);

    bool IsPropMapEmpty() const { return props.empty(); }
    void SetEmpty();

protected:
    void CheckName(const char *name) const;

private:
    void add(const char *name, std::unique_ptr<SriBase> property);

    std::unordered_map<std::string, std::unique_ptr<SriBase>> props;
};
