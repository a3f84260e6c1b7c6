/*
 * Holds a JSON object of its own that is stored under one fixed key of a parent record. Copies are
 * made by cloning the content, and load and save clone as well, so the parent and the Variant each
 * keep their own object.
 */
#include "param/Variant.h"

#include "param/SeriSteps.h"

#include <utility>

namespace {
constexpr const char *kVariantKey = "variant";
}

Variant::Variant()
    : SeriObject(utils::JsonSave::instance)
{
}

Variant::Variant(const Variant &other)
    : SeriObject(other.clone())
{
}

Variant &Variant::operator=(const Variant &other)
{
    if (this != &other) {
        // The clone is complete before the swap, and the old content goes away with copy.
        SeriObject copy = other.clone();
        swap(copy);
    }
    return *this;
}

Variant::Variant(Variant &&other) noexcept = default;
Variant &Variant::operator=(Variant &&other) noexcept = default;
Variant::~Variant() = default;

SdkError Variant::load(const SeriObject &parent)
{
    SeriObject view(utils::JsonLoad::instance);
    const SdkError code = parent.getSeriObject(kVariantKey, view);
    if (code != SdkError::Success)
        return SeriLoadSteps(parent).step(code).result();
    // The copy carries the parent's header along with the content.
    SeriObject copy = view.clone();
    // Reached only after a successful read, so a failed load leaves the old content in place.
    swap(copy);
    return SdkError::Success;
}

SdkError Variant::save(SeriObject &parent) const
{
    return SeriSaveSteps(parent).step(parent.setSeriObject(kVariantKey, clone())).result();
}
