#pragma once

// The library's colour table: colours by a signed 32-bit index, with a JSON form of its own
// ("color": index text to channel array, "mode": the model of the arrays). One table lives
// between ColorMgr::load and ColorMgr::unload.

#include "param_export.h"

#include "param/Param.h"

#include "utils/Color.h"
#include "utils/functional/SdkError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

class SeriObject;

class PARAM_EXPORT ColorMgr
{
public:
    static SdkError load(param::InitParam init);
    static void unload();
    // Empty, with an Error line, before load.
    static std::shared_ptr<ColorMgr> instance();

    ColorMgr();
    ColorMgr(const ColorMgr &other);
    ColorMgr(ColorMgr &&other) noexcept;
    ColorMgr &operator=(const ColorMgr &other);
    ColorMgr &operator=(ColorMgr &&other) noexcept;
    ~ColorMgr();

    // Replaces the table with the entries of "color" read in the model "mode" (RGBA when it is
    // missing); entries that do not read are skipped. ParseFailed, table unchanged, for an
    // unknown model.
    SdkError load(const SeriObject &obj);
    // Every entry as r, g, b and alpha percent, with "mode" 3.
    SdkError save(SeriObject &obj) const;
    std::shared_ptr<ColorMgr> clone() const;
    void reset();

    // The low 32 bits of the index are the key. A missing entry is added as Transparent.
    utils::Color &at(std::size_t index);
    utils::Color &operator[](std::size_t index);
    // A missing entry answers Transparent and is not added.
    const utils::Color &at(std::size_t index) const;
    const utils::Color &operator[](std::size_t index) const;

    std::size_t size() const { return m_colors.size(); }

private:
    std::unordered_map<std::int32_t, utils::Color> m_colors;
};
