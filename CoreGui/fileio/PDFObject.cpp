/*
 * Looks up dictionary entries by key as the file stored them: set moves ownership into the map,
 * and the typed readers go through get and check the kind first, so a reference never passes for
 * the value it points to.
 */
#include "fileio/PDFObject.h"

PDFObject::~PDFObject() = default;

PDFObject *PDFObject_Dictionary::get(const QByteArray &key) const
{
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : it->second.get();
}

void PDFObject_Dictionary::set(const QByteArray &key, std::unique_ptr<PDFObject> value)
{
    entries[key] = std::move(value);
}

bool PDFObject_Dictionary::hasNameValue(const QByteArray &key, const QByteArray &name) const
{
    const PDFObject *v = get(key);
    return v && v->kind == Name && static_cast<const PDFObject_Name *>(v)->value == name;
}

bool PDFObject_Dictionary::intValue(const QByteArray &key, int32_t *out) const
{
    const PDFObject *v = get(key);
    if (!v || v->kind != Int)
        return false;
    *out = static_cast<const PDFObject_Int *>(v)->value;
    return true;
}
