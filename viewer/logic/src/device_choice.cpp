/*
 * Keeps the chosen output device of channels 2 and 3 in step with device.cfg and with the outputs
 * present. Choices go through DeviceChosen, which records the choice, rewrites both lines of
 * device.cfg and sets the player's device; RestoreDevices replays the stored descriptions through
 * it at start-up, and OutputsChanged rebuilds both lists from the outputs present without touching
 * the file. A wanted description that matches no entry is held in missing, so the file keeps
 * naming it and it is chosen again once it is present.
 */
#include "quenmoor/viewer/device_choice.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/text_lines.h"

#include <exception>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// Descriptions are short; more than this of device.cfg can only be junk.
constexpr std::size_t kDeviceConfigReadLimit = 64 * 1024;

// Chooses each entry equal to the stored line, in order: with entries {"A","B","A"} and stored
// "A", DeviceChosen runs for 0 and then 2, and entry 2 stays chosen; when nothing matches, the
// description is kept as missing and the device is set to 0.
void restoreOne(DeviceLists& lists, int channel, const std::string& stored, const fs::path& file,
                const SetDeviceFn& setDevice, const MessageFn& message) {
    DeviceList& list = lists.of(channel);
    // An empty line means that no device was chosen, even if some device has no description.
    if (!stored.empty()) {
        for (std::size_t i = 0; i < list.entries.size(); ++i) {
            // An entry already chosen is not chosen again, so device.cfg is not rewritten for it.
            if (list.entries[i] != stored || list.chosen == static_cast<int>(i)) continue;
            DeviceChosen(lists, channel, static_cast<int>(i), file, setDevice, message);
        }
        if (list.chosen < 0) list.missing = stored;
    }
    if (setDevice) setDevice(channel, list.chosen + 1);
}

} // namespace

std::string wantedDevice(const DeviceList& list) {
    // A choice outside the entries counts as none and falls back to the missing description.
    if (list.chosen < 0 || list.chosen >= static_cast<int>(list.entries.size())) return list.missing;
    return list.entries[static_cast<std::size_t>(list.chosen)];
}

DeviceList followOutputs(const DeviceList& list, const std::vector<std::string>& present) {
    DeviceList next;
    next.entries = present;
    const std::string wanted = wantedDevice(list);
    // An empty description names no device (an empty line of device.cfg means no choice).
    if (wanted.empty()) return next;
    for (std::size_t i = 0; i < present.size(); ++i)
        if (present[i] == wanted) next.chosen = static_cast<int>(i);
    if (next.chosen < 0) next.missing = wanted;
    return next;
}

std::string deviceNotice(const DeviceList& list, bool fallenBack) {
    if (!list.missing.empty()) return "Default output: \"" + list.missing + "\" is not present.";
    if (fallenBack) return "Default output: the chosen output has gone.";
    return {};
}

std::string shortDeviceNotice(const std::string& missing, bool fallenBack) {
    if (!missing.empty()) return "Default output: \"" + missing + "\" gone";
    if (fallenBack) return "Default output: chosen output gone";
    return {};
}

void OutputsChanged(DeviceLists& lists, const std::vector<std::string>& present,
                    const SetDeviceFn& setDevice) {
    for (const int channel : {2, 3}) {
        DeviceList& list = lists.of(channel);
        list = followOutputs(list, present);
        if (setDevice) setDevice(channel, list.chosen + 1);
    }
}

DeviceConfig readDeviceConfig(const fs::path& file, const MessageFn& message) {
    DeviceConfig config;
    std::vector<std::string> lines;
    try {
        // A read that throws leaves both descriptions empty after the message, so the restore
        // chooses nothing.
        lines = readTextLines(file, kDeviceConfigReadLimit);
    } catch (const std::exception& e) {
        showMessage(message, std::string("The stored device choice could not be read: ") + e.what());
        return config;
    }
    if (!lines.empty()) config.secondary = lines[0];
    if (lines.size() > 1) config.tertiary = lines[1];
    return config;
}

void writeDeviceConfig(const fs::path& file, const DeviceLists& lists) {
    // A device that is away keeps its line, so that the other list's choice does not erase it.
    const std::string text = wantedDevice(lists.secondary) + "\r\n" + wantedDevice(lists.tertiary) + "\r\n";
    // Lines end in CR LF, e.g. "Speakers\r\n\r\n" when only the secondary list wants a device.
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    writeWholeFile(file, bytes);
}

void createDeviceConfigIfMissing(const fs::path& file) {
    std::error_code ec;
    if (fs::exists(file, ec)) return;
    // Two CR LF pairs: two empty lines, read back as no choice for either channel.
    const std::vector<std::uint8_t> bytes{'\r', '\n', '\r', '\n'};
    writeWholeFile(file, bytes);
}

void DeviceChosen(DeviceLists& lists, int channel, int index, const fs::path& file,
                  const SetDeviceFn& setDevice, const MessageFn& message) {
    DeviceList& list = lists.of(channel);
    // An index outside -1..size-1 becomes -1, so the device is set to 0, the default output.
    if (index < -1 || index >= static_cast<int>(list.entries.size())) index = -1;
    list.chosen = index;
    list.missing.clear();
    try {
        writeDeviceConfig(file, lists);
    } catch (const std::exception& e) {
        showMessage(message, std::string("The device choice could not be stored: ") + e.what());
    }
    if (setDevice) setDevice(channel, index + 1);
}

void RestoreDevices(DeviceLists& lists, const fs::path& file, const SetDeviceFn& setDevice,
                    const MessageFn& message) {
    const DeviceConfig stored = readDeviceConfig(file, message);
    restoreOne(lists, 2, stored.secondary, file, setDevice, message);
    restoreOne(lists, 3, stored.tertiary, file, setDevice, message);
}

} // namespace quenmoor
