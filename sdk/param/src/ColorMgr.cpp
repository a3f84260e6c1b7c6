#include "param/ColorMgr.h"

#include "param/SeriArray.h"
#include "param/SeriObject.h"
#include "param/SeriSteps.h"

#include "utils/log/Logger.h"

#include <cstdlib>
#include <new>
#include <string>
#include <utility>

namespace {

constexpr const char *kModule = "Param";

std::shared_ptr<ColorMgr> &singleton()
{
    static std::shared_ptr<ColorMgr> manager;
    return manager;
}

std::int32_t keyOf(std::size_t index)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(index));
}

std::size_t channelsOf(std::uint8_t mode)
{
    switch (static_cast<utils::color_modes>(mode)) {
    case utils::color_modes::Gray:
        return 1;
    case utils::color_modes::RGB:
    case utils::color_modes::CMY:
        return 3;
    default:
        return 4;
    }
}

// The colour of one "color" member, false when it is not an array of channel bytes.
bool readColor(const SeriObject &table, const std::string &key, std::uint8_t mode, utils::Color &color)
{
    SeriArray channels(utils::JsonLoad::instance);
    if (table.getSeriArray(key.c_str(), channels) != SdkError::Success)
        return false;
    utils::color_values values;
    const std::size_t count = std::min<std::uint64_t>(channelsOf(mode), channels.size());
    for (std::size_t i = 0; i < count; ++i)
        if (channels.get(i, values.bytes[i]) != SdkError::Success)
            return false;
    color = utils::Color(static_cast<utils::color_modes>(mode), values);
    return true;
}

} // namespace

SdkError ColorMgr::load(param::InitParam)
{
    if (!singleton()) {
        std::shared_ptr<ColorMgr> manager(new (std::nothrow) ColorMgr());
        if (!manager) {
            Logger(LogLevel::Error, kModule, "not enough memory to initialize colorMgr");
            return SdkError::OutOfMemory;
        }
        singleton() = std::move(manager);
    }
    Logger(LogLevel::Debug, kModule, "colorMgr loaded.");
    return SdkError::Success;
}

void ColorMgr::unload()
{
    singleton().reset();
    Logger(LogLevel::Debug, kModule, "colorMgr unloaded.");
}

std::shared_ptr<ColorMgr> ColorMgr::instance()
{
    if (!singleton())
        Logger(LogLevel::Error, kModule, "please call ColorMgr::load() first");
    return singleton();
}

ColorMgr::ColorMgr() = default;
ColorMgr::ColorMgr(const ColorMgr &other) = default;
ColorMgr::ColorMgr(ColorMgr &&other) noexcept = default;
ColorMgr &ColorMgr::operator=(const ColorMgr &other) = default;
ColorMgr &ColorMgr::operator=(ColorMgr &&other) noexcept = default;
ColorMgr::~ColorMgr() = default;

SdkError ColorMgr::load(const SeriObject &obj)
{
    const std::uint8_t mode = obj.load("mode", std::uint8_t{3});
    SeriObject table(utils::JsonLoad::instance);
    const SdkError code = obj.getSeriObject("color", table);
    if (code != SdkError::Success)
        return askErrorHandler(code) == utils::ErrorResponseType::Abort ? code : SdkError::Success;
    if (mode < 1 || mode > 7) {
        Logger(LogLevel::Warning, kModule, "error color mode: %u", static_cast<unsigned>(mode));
        return SdkError::ParseFailed;
    }

    const std::vector<std::string> keys = table.keys();
    std::unordered_map<std::int32_t, utils::Color> colors(keys.size());
    for (const std::string &key : keys) {
        utils::Color color;
        if (readColor(table, key, mode, color))
            colors[static_cast<std::int32_t>(std::atoi(key.c_str()))] = color;
    }
    m_colors = std::move(colors);
    return SdkError::Success;
}

SdkError ColorMgr::save(SeriObject &obj) const
{
    SeriObject table(utils::JsonSave::instance);
    for (const auto &[index, color] : m_colors) {
        const utils::rgba_t rgba = color.rgbaValue();
        SeriArray channels(utils::JsonSave::instance);
        channels.add(rgba.r);
        channels.add(rgba.g);
        channels.add(rgba.b);
        channels.add(rgba.a);
        table.setSeriArray(std::to_string(index).c_str(), std::move(channels));
    }
    return SeriSaveSteps(obj)
        .run([&] { return obj.setSeriObject("color", std::move(table)); })
        .value("mode", std::uint8_t{3})
        .result();
}

std::shared_ptr<ColorMgr> ColorMgr::clone() const
{
    return std::make_shared<ColorMgr>(*this);
}

void ColorMgr::reset()
{
    m_colors.clear();
}

utils::Color &ColorMgr::at(std::size_t index)
{
    return m_colors.try_emplace(keyOf(index), utils::Color::Transparent).first->second;
}

utils::Color &ColorMgr::operator[](std::size_t index)
{
    return at(index);
}

const utils::Color &ColorMgr::at(std::size_t index) const
{
    const auto found = m_colors.find(keyOf(index));
    return found == m_colors.end() ? utils::Color::Transparent : found->second;
}

const utils::Color &ColorMgr::operator[](std::size_t index) const
{
    return at(index);
}
