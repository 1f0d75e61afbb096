// Temporary folders for cases that reach their files through the native path layer (OSFilePath and what is built
// on it). The layer names no folder whose name its rules refuse, one holding a ":" say: under a system temporary
// folder whose path leads through such a name, those cases cannot work there and skip, saying which name.
#pragma once

#include "SystemCore/tests/Support/TestSupport.h"

#include <filesystem>

namespace Nimbrel::Testing {

// Skips the current case and leaves it when the native path layer cannot name the folder `path`, with the notice
// "the native path layer cannot name <path>: its folder "<name>" holds a ":"" (or breaks the layer's name rules
// otherwise). The case is left from whatever function calls this, by GoogleTest's AssertionException, which
// GoogleTest takes for a result already reported; called while a fixture is made, the case is skipped before its
// SetUp. Call it outside a try block that catches std::exception and outside EXPECT_THROW and its kin, which would
// take the exception for a failure; with --gtest_catch_exceptions=0 the program ends there, printing the notice.
void requireNativePath(std::filesystem::path const& path);

// A TemporaryFolder whose path the native path layer must name (requireNativePath).
class NativeTemporaryFolder : public TemporaryFolder {
public:
    NativeTemporaryFolder();
};

} // namespace Nimbrel::Testing
