// What a written PDF says about its layers, read back with qpdf.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Nimbrel::Testing {

// "name: group|type|colorant" (a missing key as "-") or "name: no metadata" for every optional-content group
// of the file, in the file's group order.
std::vector<std::string> groupSteps(std::filesystem::path const& file);
// The names of the optional-content groups the file's default configuration switches off, in its order.
std::vector<std::string> hiddenGroups(std::filesystem::path const& file);

} // namespace Nimbrel::Testing
