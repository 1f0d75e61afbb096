#include "SystemCore/tests/Support/NativeTemporaryFolder.h"

#include "SystemCore/tests/FileTestPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace Nimbrel::Testing {

namespace {

// Records the skip; GTEST_SKIP leaves only the function it is written in.
void recordSkip(std::string const& notice)
{
    GTEST_SKIP() << notice;
}

} // namespace

void requireNativePath(std::filesystem::path const& path)
{
    std::filesystem::path const absolute = std::filesystem::absolute(path);
    if (folderPath(absolute).isValid()) return;
    // The first folder on the way that the layer cannot name is the one to tell of.
    std::filesystem::path above;
    std::string refused = absolute.filename().string();
    for (auto const& part : absolute) {
        above /= part;
        if (!folderPath(above).isValid()) {
            refused = part.string();
            break;
        }
    }
    std::string const notice =
        "the native path layer cannot name " + absolute.string() + ": its folder \"" + refused + "\" " +
        (refused.find(':') != std::string::npos ? "holds a \":\"" : "breaks the layer's name rules");
    recordSkip(notice);
    throw ::testing::AssertionException(
        ::testing::TestPartResult(::testing::TestPartResult::kSkip, __FILE__, __LINE__, notice.c_str()));
}

NativeTemporaryFolder::NativeTemporaryFolder()
{
    requireNativePath(path());
}

} // namespace Nimbrel::Testing
