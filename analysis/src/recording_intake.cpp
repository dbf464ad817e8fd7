#include "quenmoor/analysis/recording_intake.h"

namespace quenmoor {

// Placeholder until the stage is built.
WaveKind checkWaveFile(const std::filesystem::path&) { return WaveKind::Empty; }
std::string voicingNameOf(const std::string& fileName) { return fileName; }
std::vector<std::int16_t> ReadVoiceSamples(const std::filesystem::path&, WaveKind) { return {}; }
void PrepareVoicingFolder(ProcessingState&, const ProcessingHooks&) {}

} // namespace quenmoor
