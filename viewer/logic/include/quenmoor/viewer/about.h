#pragma once

#include "quenmoor/platform/root_folder.h"

#include <string>

namespace quenmoor {

// The licence as the package's copyright file states it.
inline constexpr const char* kLicenceText =
    "Copyright 2026 The Quenmoor developers. All rights reserved. No licence to copy, change or "
    "redistribute Quenmoor has been granted yet; the project's licence will be named here once chosen.";

// The text of "About Quenmoor": the version line as --version prints it (name, version and commit),
// what the program is, the licence, and where the files live: the root folder, each of its folders
// with what it holds, and the settings file.
std::string aboutText(const std::string& versionLine, const RootFolder& root);

} // namespace quenmoor
