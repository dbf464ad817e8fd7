#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quenmoor {

// Starts an outside program as a detached process with an argument list (no shell, so no argument
// can change what is run) and does not wait for it. A working folder, when given, becomes the
// program's current folder. Returns false when it could not be started.
bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& workingFolder = {});

} // namespace quenmoor
