#pragma once

#include "quenmoor/analysis/messages.h"
#include "quenmoor/platform/root_folder.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenmoor {

// One JSON object of facts about a voicing, its keys in the order they were added. Each part of the
// viewer adds its own keys from its own file (see buildVoicingReport).
class VoicingReport {
  public:
    void addString(std::string key, std::string_view value);
    // Compact UTF-8 JSON on one line, without a line end.
    std::string json() const;

  private:
    std::vector<std::pair<std::string, std::string>> fields_; // key, value as JSON text
};

// What a report is made from.
struct ReportInput {
    RootFolder root;
    std::string voicing;
    MessageFn notice; // a file that is missing or short, named as loading names it
};

// True when the voicing's folder is in the Matrices folder.
bool voicingExists(const RootFolder& root, const std::string& voicing);

// "voicing", "ratio" and "norm": the name and the two figures-of-merit captions loading shows.
void addLoadingFigures(VoicingReport& report, const ReportInput& input);

// The whole report of an existing voicing: each part's keys in turn.
VoicingReport buildVoicingReport(const ReportInput& input);

} // namespace quenmoor
