// main() of every test program: a private home for the tests, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void setDefault(char const* name, std::string const& value, bool overwrite)
{
    ::setenv(name, value.c_str(), overwrite ? 1 : 0);
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path const home = NIMBREL_TEST_HOME;
    std::filesystem::create_directories(home);
    // Every per-user base folder points into the build tree, whatever the caller's environment says.
    setDefault("HOME", home.string(), true);
    setDefault("XDG_DATA_HOME", (home / "data").string(), true);
    setDefault("XDG_CONFIG_HOME", (home / "config").string(), true);
    setDefault("XDG_STATE_HOME", (home / "state").string(), true);
    setDefault("XDG_CACHE_HOME", (home / "cache").string(), true);
    // The shared data folder may be named by the caller; else it is the one beside the checkout.
    setDefault("NIMBREL_SHARED_DIR", NIMBREL_DEFAULT_SHARED_DIR, false);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
