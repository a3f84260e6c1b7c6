#include "param/legacy/SriBase.h"

#include "param/legacy/SriFile.h"
#include "param/legacy/SriMemory.h"
#include "param/legacy/SriProxy.h"
#include "param/legacy/SriWchar.h"

#include <stdexcept>

SriBase::SriBase() = default;

SriBase::SriBase(const SriBase &) {}

SriBase &SriBase::operator=(const SriBase &)
{
    return *this;
}

SriBase::~SriBase()
{
    SetEmpty();
}

void SriBase::AddProps() {}

void SriBase::CheckName(const char *name) const
{
    if (props.count(name != nullptr ? name : "") != 0) throw std::logic_error("name already exists");
}

void SriBase::add(const char *name, std::unique_ptr<SriBase> property)
{
    props.emplace(name != nullptr ? name : "", std::move(property));
}

void SriBase::AddProp(const char *name, bool *field) { AddProp(name, field, sizeof *field); }
void SriBase::AddProp(const char *name, char *field) { AddProp(name, field, sizeof *field); }
void SriBase::AddProp(const char *name, unsigned char *field) { AddProp(name, field, sizeof *field); }
void SriBase::AddProp(const char *name, short *field) { AddProp(name, field, sizeof *field); }
void SriBase::AddProp(const char *name, unsigned short *field) { AddProp(name, field, sizeof *field); }
void SriBase::AddProp(const char *name, int *field) { AddProp(name, field, sizeof *field); }
void SriBase::AddProp(const char *name, unsigned int *field) { AddProp(name, field, sizeof *field); }
void SriBase::AddProp(const char *name, float *field) { AddProp(name, field, sizeof *field); }
void SriBase::AddProp(const char *name, long long *field) { AddProp(name, field, sizeof *field); }
void SriBase::AddProp(const char *name, unsigned long long *field) { AddProp(name, field, sizeof *field); }
void SriBase::AddProp(const char *name, double *field) { AddProp(name, field, sizeof *field); }

void SriBase::AddProp(const char *name, void *block, std::size_t len)
{
    CheckName(name);
    add(name, std::make_unique<SriMemory>(block, len));
}

void SriBase::AddWchar(const char *name, char16_t *buffer, std::size_t count)
{
    CheckName(name);
    add(name, std::make_unique<SriWchar>(buffer, count));
}

void SriBase::AddProp(const char *name, SriBase *object)
{
    CheckName(name);
    add(name, std::make_unique<SriProxy>(object, false));
}

void SriBase::AddPropEx(const char *name, SriBase *object)
{
    CheckName(name);
    if (object == nullptr)
        add(name, std::make_unique<SriProxy>(nullptr, false));
    else
        add(name, std::unique_ptr<SriBase>(object));
}

void SriBase::SetEmpty()
{
    // Moved out first: a property's destructor may not reach back into a half-cleared map.
    auto gone = std::move(props);
    props.clear();
    gone.clear();
}

void SriBase::Read(SriFile *file)
{
    if (file == nullptr) return;
    if (props.empty()) AddProps();
    file->ReadStart();
    if (!file->IsOk()) {
        file->WriteErr("ReadStart err");
        return;
    }
    for (;;) {
        // Copied: a nested object reads its own blocks into the same buffer.
        const std::string name = file->ReadString();
        if (!file->IsOk()) {
            file->WriteErr(("strIndex: " + name).c_str());
            return;
        }
        const auto found = props.find(name);
        if (found != props.end()) {
            found->second->Read(file);
            if (!file->IsOk()) {
                file->WriteErr(("Value: " + name).c_str());
                return;
            }
        } else {
            file->MoveToDataEnd();
            if (!file->IsOk()) {
                file->WriteErr(("MoveToDataEnd: " + name).c_str());
                return;
            }
        }
        const int split = file->ReadSplit();
        if (split == 2) return;
        if (split != 1) {
            file->WriteErr("ReadSplit error");
            return;
        }
    }
}
