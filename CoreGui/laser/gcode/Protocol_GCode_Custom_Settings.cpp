// The extra device settings of a custom G-code device, as the protocol settings panel shows
// them: output format, laser options, and the tool and accessory groups of spindle machines.
#include "laser/gcode/Protocol_GCode_Custom.h"


namespace {

// Fills only the five fields that every setting has. Parent, value type, option lists, character
// limits, default index and enabledBy keep whatever ProtocolSettingDef itself starts with, so a
// setting that needs one of them is held in a local, completed, and only then appended. QByteArray
// copies the key text, so the pointer need not outlive the call.
ProtocolSettingDef definition(int32_t machineKind, const char *key, int32_t kind,
                              const QString &title, const QString &help)
{
    ProtocolSettingDef def;
    def.machineKind = machineKind;
    def.key = QByteArray(key);
    def.kind = kind;
    def.title = title;
    def.help = help;
    return def;
}

// Works on its own copy and returns it, so it can wrap a definition() call directly inside
// append(). The parent text has to equal the key of a group box letter for letter; nothing here
// checks that the group exists.
ProtocolSettingDef inGroup(ProtocolSettingDef def, const char *parent)
{
    def.parent = QByteArray(parent);
    return def;
}

// Letters and digits only: the extension becomes part of a file name.
QString extensionChars()
{
    // Ends up with 62 characters: 26 lower case, 26 upper case and 10 digits. The dot is not among
    // them, which matches the help text: "nc" fits the set, ".nc" does not.
    QString chars;
    for (char c = 'a'; c <= 'z'; ++c)
        chars += QLatin1Char(c);
    for (char c = 'A'; c <= 'Z'; ++c)
        chars += QLatin1Char(c);
    for (char c = '0'; c <= '9'; ++c)
        chars += QLatin1Char(c);
    return chars;
}

// Room for one start and one end character: "()" uses both places, ";" just one.
constexpr int32_t kCommentCharsLength = 2;
// The help text of SaveFileExtension spells out the same 8, in a translated string, so a new limit
// has to be changed in both places.
constexpr int32_t kExtensionLength = 8;
// Zero-based position in the dwell option lists, where 0 is seconds and 1 is milliseconds.
// Reordering those lists means changing this too.
constexpr int32_t kMillisecondsIndex = 1;

} // namespace

// Titles and help texts are translated in this class's context.
QList<ProtocolSettingDef> Protocol_GCode_Custom::GetCustomSettingDefs()
{
    using D = ProtocolSettingDef;
    QList<ProtocolSettingDef> defs;

    // The unit changes the number itself: for a 250 ms delay, DwellFireCommand writes the value
    // 250 when DwellIsMilliseconds() is true, but divides by 1000 and writes 0.25 when it is
    // false.
    ProtocolSettingDef dwell =
        definition(D::kAnyMachine, "DwellIsMilliseconds", D::kComboBox, tr("Dwell Units"),
                   tr("Should dwell times be output as seconds or milliseconds?"));
    dwell.valueType = D::kBoolValue;
    // Labels and values are paired by position, so both lists need the same length and order.
    // Index 1 pairs "milliseconds" with true, which keeps the stored value in line with the key's
    // wording.
    dwell.optionLabels = {tr("seconds"), tr("milliseconds")};
    dwell.optionValues = {QVariant(false), QVariant(true)};
    dwell.defaultIndex = kMillisecondsIndex;
    // The list takes a copy, so fields have to be set before this point; a later change to the
    // local would not reach the list.
    defs.append(dwell);

    ProtocolSettingDef comments =
        definition(D::kAnyMachine, "CommentChars", D::kTextEntry, tr("Comment Characters"),
                   tr("Specify the start and end comment characters, such as ; or ()\n"
                      "Only the following are valid: ;()!@#%^&"));
    // The same nine characters are listed in the help text above; keep the two in step.
    comments.allowedChars = QStringLiteral(";()!@#%^&");
    comments.maxLength = kCommentCharsLength;
    defs.append(comments);

    defs.append(definition(D::kAnyMachine, "SuppressComments", D::kCheckBox,
                           tr("Suppress Comments"),
                           tr("Check this box to remove all comments from the GCode output")));
    defs.append(definition(D::kAnyMachine, "VerboseOutput", D::kCheckBox, tr("Verbose Output"),
                           tr("Check this box to output all modal GCode states such as G0/G1")));

    ProtocolSettingDef extension = definition(
        D::kAnyMachine, "SaveFileExtension", D::kTextEntry, tr("Save File Extension"),
        tr("Custom or default file extension to use (without the .) when saving gcode files. "
           "Max length: 8 characters"));
    extension.allowedChars = extensionChars();
    extension.maxLength = kExtensionLength;
    defs.append(extension);

    defs.append(definition(D::kAnyMachine, "SaveSingleFile", D::kCheckBox,
                           tr("Save to Single File"),
                           tr("Check this box to always output all operations to a single GCode "
                              "file.\nOtherwise export dialog will be shown.")));
    defs.append(definition(D::kLaserMachine, "ToolStateIsAutomatic", D::kCheckBox,
                           tr("Tool State Automatic"),
                           tr("Check this box if the device automatically enables/disables the "
                              "tool based on movement")));
    defs.append(definition(D::kLaserMachine, "VariableLaserPower", D::kCheckBox,
                           tr("Variable Laser Power"),
                           tr("Check this box if the device supports variable laser power")));
    defs.append(definition(D::kLaserMachine, "EnableQPulse", D::kCheckBox,
                           tr("Enable Q-Pulse Options"),
                           tr("Check this box if the device supports Q-Pulse and Frequency "
                              "options for the laser source")));

    // The group box comes before its members in the list, and its key is the text they pass to
    // inGroup(). Renaming the key means renaming it in each member. The members also carry the
    // same machine kind as the box.
    defs.append(definition(D::kSpindleMachine, "ToolManagement", D::kGroupBox,
                           tr("Tool Management"),
                           tr("Options for controlling how tool changes are handled.")));
    defs.append(inGroup(
        definition(D::kSpindleMachine, "OutputToolChange", D::kCheckBox, tr("Output Tool Change"),
                   tr("Check this box if the machine supports tool change commands.\nThis "
                      "includes manual tool change pauses.\nThey will be suppressed entirely if "
                      "not.")),
        "ToolManagement"));
    defs.append(inGroup(
        definition(D::kSpindleMachine, "HasATC", D::kCheckBox, tr("Has Automatic Tool Changer"),
                   tr("Check this box if the machine has an automatic tool changer.")),
        "ToolManagement"));
    defs.append(inGroup(
        definition(D::kSpindleMachine, "HasToolLengthProbe", D::kCheckBox,
                   tr("Has Tool Length Probe"),
                   tr("Check this box if the machine has a tool length probe and the "
                      "corresponding GCode should be emitted after a tool change.")),
        "ToolManagement"));
    // Not passed through inGroup(), so it stays outside the tool group although it follows
    // directly after it.
    defs.append(definition(D::kSpindleMachine, "SpindleManualCtrl", D::kCheckBox,
                           tr("Spindle Manual Start / Stop"),
                           tr("The spindle is not controlled by the device and must be started "
                              "and stopped manually.")));

    defs.append(definition(D::kSpindleMachine, "AccessoryGroup", D::kGroupBox, tr("Accessories"),
                           tr("Optional features that can be enabled/disabled during a job")));
    defs.append(inGroup(definition(D::kSpindleMachine, "HasVacuum", D::kCheckBox,
                                   tr("Has Vacuum"),
                                   tr("Machine has a vacuum that can be controlled")),
                        "AccessoryGroup"));
    defs.append(inGroup(definition(D::kSpindleMachine, "HasCoolant", D::kCheckBox,
                                   tr("Has Coolant"),
                                   tr("Machine has a coolant (mist or flood) option.")),
                        "AccessoryGroup"));

    defs.append(definition(D::kSpindleMachine, "AbortAuxGroup", D::kGroupBox,
                           tr("When Cancelling (Stopping) a Job"),
                           tr("Options to send vacuum and coolant stop commands when aborting a "
                              "cnc job.")));
    // Two separate links are set on this entry: parent places it in AbortAuxGroup, while enabledBy
    // names a setting from another group, AccessoryGroup.
    ProtocolSettingDef vacuumOff = inGroup(
        definition(D::kSpindleMachine, "AbortVacOff", D::kCheckBox, tr("Stop Vacuum"),
                   tr("Turn off vacuum when job is stopped by the user")),
        "AbortAuxGroup");
    // Has to match the key of the vacuum check box above exactly; enabledBy is a list, here with a
    // single entry.
    vacuumOff.enabledBy = {QStringLiteral("HasVacuum")};
    defs.append(vacuumOff);
    ProtocolSettingDef coolantOff = inGroup(
        definition(D::kSpindleMachine, "AbortCoolantOff", D::kCheckBox, tr("Stop Coolant"),
                   tr("Turn off coolant when job is stopped by the user")),
        "AbortAuxGroup");
    coolantOff.enabledBy = {QStringLiteral("HasCoolant")};
    defs.append(coolantOff);

    // The second argument of tr() is a disambiguation for translators, not shown text. Qt uses it
    // in the lookup together with the source string, so editing it detaches existing translations.
    defs.append(definition(
        D::kLaserMachine, "SupportsG53", D::kCheckBox,
        tr("Supports G53 command",
           "G53 is a machine command that may or may not be recognized and the label indicates "
           "whether to toggle it."),
        tr("Control whether to allow the sending of a G53 command to the machine.",
           "Verbose tooltip description of a feature to disable sending the G53 machine "
           "command")));
    defs.append(definition(D::kAnyMachine, "AllowSettingsFetch", D::kCheckBox,
                           tr("Fetch configuration on connect", ""),
                           tr("For GRBL machines this issues a $$ on connect to read machine "
                              "settings. Disable if $$ isn't supported.",
                              "")));
    // The list is built anew on each call and tr() runs during it, so the texts are in the
    // language active at that moment. A list kept across a language change still holds the old
    // ones.
    return defs;
}
