#pragma once

#include "quenmoor/analysis/messages.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quenmoor {

// The output-device list of a rendering channel (Devices2 or Devices3): the descriptions the
// channel's sound player reports, in its order, and the chosen entry (-1 for none).
struct DeviceList {
    std::vector<std::string> entries;
    int chosen = -1;
    // The description device.cfg named when no entry matched it at start-up: that device has gone
    // and the channel plays on the default output. Cleared by the next choice.
    std::string missing;
};

struct DeviceLists {
    DeviceList secondary; // Devices2
    DeviceList tertiary;  // Devices3
    DeviceList& of(int channel) { return channel == 3 ? tertiary : secondary; }
};

// DSSetDevice on the player of channel 2 or 3: device 1 to n, 0 for none.
using SetDeviceFn = std::function<void(int channel, int device)>;

// The two lines of device.cfg: the description chosen for the secondary and the tertiary channel.
struct DeviceConfig {
    std::string secondary;
    std::string tertiary;
};

// Reads line 1 and, when the file has more, line 2 (else empty). A missing, empty or unreadable
// file gives two empty lines, an unreadable one reported through message; lines end at CR LF, LF or
// CR, and only the file's start is read, so a file of junk costs nothing and simply matches no device.
DeviceConfig readDeviceConfig(const std::filesystem::path& file, const MessageFn& message = {});
// Writes the descriptions chosen in both lists (an empty line for a list without a choice).
void writeDeviceConfig(const std::filesystem::path& file, const DeviceLists& lists);
// Creates device.cfg with two empty lines when it does not exist.
void createDeviceConfigIfMissing(const std::filesystem::path& file);

// The choice handler of Devices2 (channel 2) and Devices3 (channel 3): makes entry index the
// chosen one, rewrites device.cfg from both lists and sets the channel's device to index + 1. A
// device.cfg that cannot be written is reported through message; the device is set all the same.
void DeviceChosen(DeviceLists& lists, int channel, int index, const std::filesystem::path& file,
                  const SetDeviceFn& setDevice, const MessageFn& message = {});

// Restores both lists from device.cfg at start-up. Every entry equal to the stored description is
// chosen in turn (so a later equal entry wins), each choice running the choice handler; then the
// channel's device is set to the chosen entry + 1, or 0 when nothing matched. The tertiary
// description comes from the copy read before the secondary handler rewrote the file.
void RestoreDevices(DeviceLists& lists, const std::filesystem::path& file, const SetDeviceFn& setDevice,
                    const MessageFn& message = {});

} // namespace quenmoor
