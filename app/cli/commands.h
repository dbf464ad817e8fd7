#pragma once

#include "cli.h"

#include "quenmoor/analysis/sung_pitch.h"

#include <optional>
#include <string>
#include <vector>

namespace quenmoor::cli {

// One function per subcommand, each in its own file.

// process [--root DIR]: processes every recording waiting in the Waves folder.
int processCommand(const std::vector<std::string>& args, CliContext& context);

// report VOICING [--pitch HZ] [--root DIR]: one JSON object with what the main window shows of the voicing.
int reportCommand(const std::vector<std::string>& args, CliContext& context);

// render VOICING D DI [--letter a|b|c] [--out DIR] [--root DIR]: a channel's rendering set.
int renderCommand(const std::vector<std::string>& args, CliContext& context);

// harmonics VOICING ROOTBIN [--out FILE] [--csv FILE] [--pitch HZ] [--root DIR]: writes the harmonic series
// table of a bin.
int harmonicsCommand(const std::vector<std::string>& args, CliContext& context);

// export VOICING [--csv FILE] [--octave-chart FILE] [--pitch HZ] [--root DIR]: the spectrum and the
// octave chart as CSV.
int exportCommand(const std::vector<std::string>& args, CliContext& context);

// pitch VOICING... [--pitch HZ] [--root DIR]: the sung pitch of each voicing, a tab-separated line each.
int pitchCommand(const std::vector<std::string>& args, CliContext& context);
// The fields after the voicing's name in a pitch line: hz, note, cents, clarity.
std::string sungPitchFields(const std::optional<SungPitch>& pitch);

// import FILE... [--root DIR]: takes sound files into the Waves folder as new recordings.
int importCommand(const std::vector<std::string>& args, CliContext& context);

// pitch-track FILE... [--hop MS] [--pitch HZ] [--csv FILE]: the pitch of sound files hop by hop, as
// CSV.
int pitchTrackCommand(const std::vector<std::string>& args, CliContext& context);

// rename VOICING NEWNAME [--root DIR]: renames a voicing's folder and files together.
int renameCommand(const std::vector<std::string>& args, CliContext& context);

// delete VOICING [--for-good] [--root DIR]: a voicing to the trash, or deleted for good.
int deleteCommand(const std::vector<std::string>& args, CliContext& context);

} // namespace quenmoor::cli
