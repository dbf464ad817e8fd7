#pragma once

#include "quenmoor/analysis/note_names.h"

#include <span>
#include <string>
#include <vector>

namespace quenmoor {

// Interleaved frames of several channels to one, by averaging them.
std::vector<float> mixedToMono(std::span<const float> interleaved, int channels);

// The hop of a pitch track given in milliseconds, in samples at the rate (at least one); 0 for a
// length that is not a positive finite number.
int hopSamples(double milliseconds, int sampleRate);

// The pitch track of a mono sound through the live analysis, as CSV (CR LF lines): the header
// time_s,hz,note,cents,clarity,level_db and one row a hop from time 0 until the sound ends. A frame
// without a pitch leaves hz, note and cents empty. hop 0 takes the live view's own.
std::string pitchTrackCsv(std::span<const float> mono, int sampleRate, int hop,
                          double referencePitch = kDefaultReferencePitch);

} // namespace quenmoor
