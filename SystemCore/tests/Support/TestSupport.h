// Checks and fixtures shared by the test programs of every module.
// Everything here is for tests only; nothing in a product target links it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::Testing {

// A fresh folder under the system's temporary folder, removed with everything in it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(TemporaryFolder const&) = delete;
    TemporaryFolder& operator=(TemporaryFolder const&) = delete;

    std::filesystem::path const& path() const { return mPath; }
    // The path of `name` inside the folder (not created).
    std::filesystem::path operator/(std::string const& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

// Sets (or, with std::nullopt, unsets) an environment variable for a scope and restores the old value after.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, std::optional<std::string> const& value);
    ~ScopedEnvironment();
    ScopedEnvironment(ScopedEnvironment const&) = delete;
    ScopedEnvironment& operator=(ScopedEnvironment const&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};

// Limits the size of files this process writes to `bytes` for a scope, with SIGXFSZ ignored, so that a write
// past the limit fails as on a full disk; restores both after. The limit must be set: check isSet().
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(unsigned long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(ScopedFileSizeLimit const&) = delete;
    ScopedFileSizeLimit& operator=(ScopedFileSizeLimit const&) = delete;

    bool isSet() const { return mSet; }

private:
    rlimit mSaved{};
    bool mSaveRead = false;
    void (*mPreviousHandler)(int) = SIG_DFL;
    bool mSet = false;
};

// The shared PDF corpus folder, or nothing when the shared data is not beside the checkout.
std::optional<std::filesystem::path> corpusFolder();

// Whole contents of a file as bytes; throws std::runtime_error when it cannot be read.
std::string readFileBytes(std::filesystem::path const& path);
// Writes bytes to a file, replacing it; throws std::runtime_error on failure.
void writeFileBytes(std::filesystem::path const& path, std::string const& bytes);

// `xml`, an XML document in UTF-8 whose declaration names UTF-8, as the same document in UTF-16 of the given byte
// order, its declaration naming `encoding` instead, behind a byte-order mark when `byteOrderMark`. Converted by
// the C library, not by the system's own code; throws std::runtime_error when it cannot be.
std::string inUTF16(std::string const& xml, bool bigEndian, bool byteOrderMark, std::string const& encoding = "UTF-16");

// The case of the hex digits of a percent-escape, as the format at hand writes them.
enum class HexDigits { kUpperCase, kLowerCase };

// `path` as the path of a file URL writes it (RFC 3986): letters, digits, "-", ".", "_", "~" and "/" as they
// are, every other byte as "%" and two hex digits in the case `digits` (the system's own file URLs write them in
// lower case, a freedesktop trash entry's Path in upper case). For tests that put a local path into a URL or
// expect one there.
std::string urlPath(std::string const& path, HexDigits digits);

// Today's date in the local time zone, written as a log file name pattern's %d{yyyy-MM-dd} writes it.
std::string today();

// A text (a path, say) written into a log configuration so that log4cxx reads it back as it is: as an XML attribute
// value ("&", "<", ">", quotes, tab and line ends as references), as the value of a properties file (backslashes
// and line ends as escapes, a blank, "=", ":", "#" or "!" escaped at its start), as a literal part of a rolling
// policy's file name pattern ("%" doubled). log4cxx substitutes every "${" of a configuration: a text that holds
// one cannot be written (NIMBREL_REQUIRE_LOG4CXX_CAN_NAME).
std::string inXMLAttribute(std::string const& text);
std::string inPropertiesValue(std::string const& text);
std::string inFileNamePattern(std::string const& text);
// `text` with every backslash doubled: log4cxx halves the backslashes of an appender's file name only when every one
// of them is doubled, so a name that holds one written doubled ("fi\\fo" for "fi\fo") needs the rest doubled too.
std::string backslashesDoubled(std::string const& text);

// Runs `work` in a child process as the user `uid` of the group `gid` and the `groups` besides, in `folder`, which
// the child enters only as that user; answers whether it could and `work` answered true without throwing. Only the
// superuser may. A test first requires the user to reach what it hands over (NIMBREL_REQUIRE_USER_REACHES).
bool asUser(uid_t uid, gid_t gid, std::vector<gid_t> const& groups, std::filesystem::path const& folder,
            std::function<bool()> const& work);

// A path that a test hands to another user, and how the user must be able to use it, as the access(2) `mode`.
struct UserNeed {
    std::filesystem::path path;
    int mode;
};

// Why the user `uid` of the group `gid` and the `groups` besides cannot use every path of `needs` as it asks, found
// as that user in a child process: "user U cannot reach P: a folder above it, F, is closed to others" when a folder
// on the way keeps the user out, else "user U cannot reach P: " and the system's reason. Nothing when the user can.
// The folders above the build tree or the temporary folder may be closed to others. Only the superuser may ask.
std::optional<std::string> whyUserCannotReach(uid_t uid, gid_t gid, std::vector<gid_t> const& groups,
                                              std::vector<UserNeed> const& needs);

// A folder named `name` in `folder`, with `mode`, open to other users as far as `folder` is: the folders above
// it may still keep them out (whyUserCannotReach tells).
std::filesystem::path folderForOthers(TemporaryFolder const& folder, std::string const& name,
                                      std::filesystem::perms mode);

} // namespace Nimbrel::Testing

// Skips the current test with a notice when the shared PDF corpus is absent; else binds `var` to its folder.
#define NIMBREL_REQUIRE_CORPUS(var)                                                          \
    auto var##_opt = ::Nimbrel::Testing::corpusFolder();                                     \
    if (!var##_opt) GTEST_SKIP() << "shared PDF corpus not found beside the checkout";       \
    std::filesystem::path const var = *var##_opt

// Skips the current test with the notice of whyUserCannotReach(arguments) when the user cannot reach all it needs.
// A loop whose body leaves the test rather than an if, so that it takes no else that follows it.
#define NIMBREL_REQUIRE_USER_REACHES(...)                                                    \
    for (auto const nimbrelWhyNot = ::Nimbrel::Testing::whyUserCannotReach(__VA_ARGS__);     \
         nimbrelWhyNot;)                                                                     \
        GTEST_SKIP() << *nimbrelWhyNot

// Skips the current test with a notice when `path` holds "${", which no log configuration can name.
// A loop whose body leaves the test, as NIMBREL_REQUIRE_USER_REACHES.
#define NIMBREL_REQUIRE_LOG4CXX_CAN_NAME(path)                                               \
    for (std::string const nimbrelPath = (path); nimbrelPath.find("${") != std::string::npos;) \
        GTEST_SKIP() << "the path " << nimbrelPath << " holds \"${\", which a log configuration substitutes"

// Expects `statement` to throw `type` whose what() equals `text` (works for std and system exceptions).
#define EXPECT_THROW_WITH_TEXT(statement, type, text)                                        \
    do {                                                                                     \
        bool nimbrelThrown = false;                                                          \
        try {                                                                                \
            statement;                                                                       \
        } catch (type const& nimbrelError) {                                                 \
            nimbrelThrown = true;                                                            \
            EXPECT_EQ(std::string(nimbrelError.what()), std::string(text));                  \
        }                                                                                    \
        EXPECT_TRUE(nimbrelThrown) << "expected " #type " from " #statement;                 \
    } while (false)
