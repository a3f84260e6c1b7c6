#pragma once
// The flavours of custom G-code devices: their keys and names, the profile settings and default
// blocks each flavour brings (read from two built-in files, each flavour inheriting from
// another), and the compiling of the current flavour's blocks with the device's own texts.
// Made by its owner (the custom driver, the block editor, the new-device set-up) together with
// the CustomGCodeBlocks it compiles into, which it does not own; used from one thread.

#include "laser/gcode/CustomGCodeBlocks.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

// The nine profile settings of one flavour, copied into a new device's settings of the same
// names.
struct FlavorSettings
{
    bool AllowComms = true;
    bool DwellIsMilliseconds = false;
    bool UseHardwareFlow = false;
    bool EnableDTR = false;
    bool IsTextBased = false;
    int32_t S_Scale = 0;
    int32_t BaudRate = 0;
    int32_t TransferMode = 0;
    int32_t TargetBufferSize = 0;

    bool operator==(const FlavorSettings &) const = default;
};

class CustomGCodeProfiles
{
public:
    static constexpr int32_t kBaseFlavor = 0;

    // Binds the blocks, builds the flavour tables and reads the profiles file (or, when given,
    // that text instead) into the settings of every flavour.
    explicit CustomGCodeProfiles(CustomGCodeBlocks &blocks,
                                 std::optional<QByteArray> profilesText = std::nullopt);
    // Names and settings only: nothing to compile into, so loadDefaultsForFlavor does nothing.
    explicit CustomGCodeProfiles(const CustomGCodeBlocks &blocks,
                                 std::optional<QByteArray> profilesText = std::nullopt);

    // The key and display name of flavours 1 to 10; empty for any other index.
    QString flavorName(int32_t index) const;
    QString flavorDisplayName(int32_t index) const;
    // The flavour index of a key (case-sensitive); 0, the base, for a text no flavour has.
    int flavorIndex(const QString &key) const;

    // The record of that index, else base's, else the built-in one (communication allowed,
    // every other value off or 0).
    FlavorSettings flavorSettings(int32_t index) const;

    int32_t flavor() const { return m_flavor; }
    // Also tells the blocks, whose output depends on it.
    void setFlavor(int32_t index);

    // The device's own block texts by key (its "GCodeBlocks"), filled by the owner before
    // loadDefaultsForFlavor.
    QMap<QString, QVariant> &deviceBlocks() { return m_deviceBlocks; }
    const QMap<QString, QVariant> &deviceBlocks() const { return m_deviceBlocks; }

    // Read a configuration file (by default the built-in one) into the raw entries. The
    // defaults must be read before loadDefaultsForFlavor; the profiles are read at
    // construction. False when the text is no JSON document (logged; nothing read).
    bool loadCustomGCodeDefaults(std::optional<QByteArray> text = std::nullopt);
    bool loadCustomGCodeProfiles(std::optional<QByteArray> text = std::nullopt);
    // Whether the last profiles read found a JSON document; without one every flavour's
    // settings are all off and 0.
    bool profilesLoaded() const { return m_profilesLoaded; }

    // Compiles the current flavour's default blocks, each replaced by the device's own text
    // for that key unless defaultsOnly. Without base defaults the compiled blocks stay.
    void loadDefaultsForFlavor(bool defaultsOnly = false);

    // The resolved default blocks of a flavour (base's when it has none), as the last
    // loadDefaultsForFlavor resolved them.
    QMap<QString, QString> defaultBlocks(int32_t index) const;

private:
    struct BlockEntry
    {
        int32_t parent = kBaseFlavor;
        QMap<QString, QString> blocks;
    };
    struct ProfileEntry
    {
        int32_t parent = kBaseFlavor;
        QMap<QString, QVariant> settings;
    };

    void buildTables();
    void computeSettings();
    QString flavorKey(int32_t index) const;
    int32_t parentOf(const QVariant &inherits) const;

    void resolveDefaultBlocks(int32_t index);
    void resolveProfile(int32_t index);

    CustomGCodeBlocks *m_blocks = nullptr;
    QMap<QString, QVariant> m_deviceBlocks;

    QMap<int32_t, BlockEntry> m_rawDefaults;
    QMap<int32_t, BlockEntry> m_resolvedDefaults;
    QSet<int32_t> m_defaultsResolved;
    QMap<int32_t, ProfileEntry> m_rawProfiles;
    QMap<int32_t, ProfileEntry> m_resolvedProfiles;
    QSet<int32_t> m_profilesResolved;
    // Indexes whose chain is being resolved: meeting one again is a cycle.
    QSet<int32_t> m_inProgress;

    QMap<QString, int32_t> m_keyIndex;
    QMap<int32_t, QString> m_displayNames;
    QMap<int32_t, QString> m_keys;
    QMap<int32_t, FlavorSettings> m_settings;
    int32_t m_flavor = kBaseFlavor;
    bool m_profilesLoaded = false;
};

// Whether the flavour can vary the laser power along a cut.
bool flavorSupportsVariablePower(const CustomGCodeBlocks &blocks, int index);
