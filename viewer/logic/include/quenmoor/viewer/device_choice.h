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
    // The description the user chose whose device is not present, at start-up or since it went
    // away: the channel plays on the default output meanwhile, device.cfg keeps the description and
    // the device is chosen again when it returns. Cleared by the next choice.
    std::string missing;
};

// The device the user chose for a list: the chosen entry's description, or the missing one.
std::string wantedDevice(const DeviceList& list);

// The list once the outputs present are these: the new entries, and the choice kept on the same
// device by its description (the later of equal descriptions, as at start-up). A chosen device that
// has gone leaves the list without a choice and is remembered as missing; a missing one that is
// back is chosen again.
DeviceList followOutputs(const DeviceList& list, const std::vector<std::string>& present);

// What the device list shows when its channel plays on the default output in place of the chosen
// device: the missing description, or that the chosen output went away before the list caught up
// (fallenBack, the player's own report). Empty when the channel plays where the user chose. It
// starts with what is heard, since a narrow list shows only the start.
std::string deviceNotice(const DeviceList& list, bool fallenBack);
// The same in short, for a list too narrow for the whole notice: Default output: "<description>"
// gone, with the description as given (a caller may shorten it), or Default output: chosen output
// gone. Empty when deviceNotice is.
std::string shortDeviceNotice(const std::string& missing, bool fallenBack);

struct DeviceLists {
    DeviceList secondary; // Devices2
    DeviceList tertiary;  // Devices3
    DeviceList& of(int channel) { return channel == 3 ? tertiary : secondary; }
};

// setDevice on the player of channel 2 or 3: device 1 to n, 0 for none.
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
// Writes the device each list wants: the chosen description, else the missing one, else an empty
// line.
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

// The outputs present changed (a device plugged in or taken away): both lists follow them, and each
// channel's device is set again to its chosen entry + 1, or 0 (the default output) while its device
// is missing. device.cfg is not rewritten: it already names the devices wanted.
void OutputsChanged(DeviceLists& lists, const std::vector<std::string>& present,
                    const SetDeviceFn& setDevice);

} // namespace quenmoor
