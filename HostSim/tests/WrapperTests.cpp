// The host SDK's C++ wrappers against the simulated host's Unicode String, File Path and Context suites.
#include "HostSDK/AIFilePath.h"
#include "HostSDK/AIUnicodeString.h"
#include "HostSDK/AppContext.h"
#include "HostSim/FilePaths.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"
#include "HostSim/Strings.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Nimbrel::HostSim;

namespace {

// Plug-in entry point that returns kNoErr for every call and does nothing; loadPlugin below needs
// one.
ASErr noPlugin(char*, char*, void*) { return kNoErr; }

// A host inside a message, with the wrappers' suite pointers acquired; released again at the end.
class Wrappers : public ::testing::Test {
protected:
    Wrappers()
    {
        // A failed acquire is recorded as a test failure and leaves that pointer null.
        sAIUnicodeString = acquire<AIUnicodeStringSuite>(kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion);
        sAIFilePath = acquire<AIFilePathSuite>(kAIFilePathSuite, kAIFilePathSuiteVersion);
        sAIAppContext = acquire<AIContextSuite>(kAIContextSuite, kAIContextSuiteVersion);
    }
    ~Wrappers() override
    {
        // These are shared globals used by the wrappers, so they are cleared before the host that
        // owns the suites goes away.
        sAIUnicodeString = nullptr;
        sAIFilePath = nullptr;
        sAIAppContext = nullptr;
    }

    // This uses EXPECT_EQ because the function returns a value; on failure it returns a null
    // pointer.
    template <typename Suite>
    Suite const* acquire(char const* name, ASInt32 version)
    {
        void const* table = nullptr;
        EXPECT_EQ(host.basicSuite()->AcquireSuite(name, version, &table), kNoErr);
        return static_cast<Suite const*>(table);
    }

    Host host;
    // Members are built in declaration order, so the message scope opens after the host exists and
    // closes before the host is destroyed.
    Host::MessageScope scope{host};
};

} // namespace

TEST_F(Wrappers, UnicodeStringsRoundTripNonASCIITextAndRefuseBrokenUTF8)
{
    // The literal is split so that the hex escape "\xBC" stops there; otherwise "b" and "e" would
    // be read as further hex digits.
    std::string const text = "Ebene \xC3\xBC" "ber \xF0\x9F\x98\x80";
    {
        ai::UnicodeString const string(text);
        EXPECT_EQ(string.as_UTF8(), text);
        // "Ebene über " is 11 units, the emoji a surrogate pair.
        EXPECT_EQ(string.length(), 13u);
        ai::UnicodeString copy = string;
        EXPECT_TRUE(copy == string);
        copy = ai::UnicodeString("other");
        EXPECT_FALSE(copy == string);
        EXPECT_TRUE(ai::UnicodeString().empty());
        // Only string and copy are alive here. The temporary "other" and the empty string have
        // already given back their host strings.
        EXPECT_EQ(host.service<Strings>().getLiveCount(), 2u);
    }
    EXPECT_EQ(host.service<Strings>().getLiveCount(), 0u);

    try {
        // 0xC3 starts a two-byte UTF-8 sequence, but "(" is not a continuation byte.
        ai::UnicodeString const broken("\xC3(");
        ADD_FAILURE() << "broken UTF-8 accepted";
    } catch (ai::Error const& error) {
        EXPECT_EQ(error.getCode(), kBadParameterErr);
    }
    try {
        ai::UnicodeString const otherEncoding("x", 2);
        ADD_FAILURE() << "unknown encoding accepted";
    } catch (ai::Error const& error) {
        EXPECT_EQ(error.getCode(), kBadParameterErr);
    }
}

TEST_F(Wrappers, FilePathsReadAndWriteFileURLs)
{
    // The percent escapes decode into the platform path: %20 becomes a space and %C3%BC becomes
    // two raw bytes. getAsURL encodes the path back to the same URL.
    ai::FilePath const path = ai::FilePath::fromURL(ai::UnicodeString("file:///tmp/a%20b/%C3%BC.ai"));
    EXPECT_EQ(std::string(path.getPlatformSpecification().path), "/tmp/a b/\xC3\xBC.ai");
    EXPECT_EQ(path.getAsURL().as_UTF8(), "file:///tmp/a%20b/%C3%BC.ai");
    EXPECT_FALSE(path.isEmpty());
    EXPECT_TRUE(ai::FilePath().isEmpty());
    // An existing folder reads with a closing "/".
    SPPlatformFileSpecification folder{};
    // folder is zero-initialised and copy writes no terminator. The path therefore ends in a zero
    // byte only while it is shorter than the array.
    std::string const temporary = std::filesystem::temp_directory_path().string();
    temporary.copy(folder.path, temporary.size());
    EXPECT_EQ(ai::FilePath(folder).getAsURL().as_UTF8().back(), '/');
    // Copies are equal and independent handles.
    ai::FilePath const copy(path);
    EXPECT_TRUE(copy == path);
    EXPECT_NE(copy.getRef(), path.getRef());

    // The refused inputs are, in order: a non-file scheme, a bare path, a truncated escape, and an
    // escape that decodes to a zero byte.
    for (char const* refused : {"http://server/x", "/tmp/plain", "file:///bad%2", "file:///nul%00x"}) {
        try {
            ai::FilePath::fromURL(ai::UnicodeString(refused));
            ADD_FAILURE() << refused << " accepted";
        } catch (ai::Error const& error) {
            EXPECT_EQ(error.getCode(), kBadParameterErr) << refused;
        }
    }
}

TEST_F(Wrappers, AppContextPushesForItsScope)
{
    // An empty path is enough, since noPlugin is never asked for anything.
    LoadedPlugin& plugin = host.loadPlugin("P", noPlugin, "");
    {
        // The context stays pushed while the object lives, and its destructor pops it again.
        AppContext const context(plugin.getRef());
        EXPECT_TRUE(context.isPushed());
        EXPECT_EQ(host.contextDepth(), 1);
    }
    EXPECT_EQ(host.contextDepth(), 0);
    // A reference the host does not know pushes nothing.
    AppContext const refused(nullptr);
    EXPECT_FALSE(refused.isPushed());
    EXPECT_EQ(host.contextDepth(), 0);
}
