// The plug-in's binding of the panel runtime, found through the simulated host's Folders suite.
#include "HostSDK/SDKPlugPlug.h"
#include "HostSim/Folders.h"
#include "HostSim/Host.h"
#include "HostSim/PanelRuntime.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

namespace Nimbrel::HostSim {
namespace {

// Fixture giving each test a fresh Host with an open message scope. The constructor acquires the
// FilePath and Folders suites into sAIFilePath and sAIFolders, then registers one panel extension,
// "com.test.panel", with the PanelRuntime. PanelRuntime is reached through get(), so both the
// constructor and the destructor reset it to keep one test's extensions and loads out of the next.
class SDKPlugPlugTest : public ::testing::Test {
protected:
    SDKPlugPlugTest()
    {
        // host and scope are members, so both are constructed before this body runs and the suites
        // can already be acquired through the host's basic suite.
        sAIFilePath = acquire<AIFilePathSuite>(kAIFilePathSuite, kAIFilePathSuiteVersion);
        sAIFolders = acquire<AIFoldersSuite>(kAIFoldersSuite, kAIFoldersSuiteVersion);
        PanelRuntime::get().reset();
        PanelRuntime::get().addExtension({"com.test.panel", PanelRuntime::Kind::kPanel, ""});
    }
    ~SDKPlugPlugTest() override
    {
        // The globals are cleared so nothing after this test reaches suite tables belonging to the
        // Host about to be destroyed.
        sAIFilePath = nullptr;
        sAIFolders = nullptr;
        PanelRuntime::get().reset();
    }

    // Uses EXPECT_EQ instead of ASSERT_EQ because gtest's ASSERT macros only work in functions
    // returning void. If the acquire fails, table stays nullptr and that is returned.
    template <typename Suite>
    Suite const* acquire(char const* name, ASInt32 version)
    {
        void const* table = nullptr;
        EXPECT_EQ(host.basicSuite()->AcquireSuite(name, version, &table), kNoErr);
        return static_cast<Suite const*>(table);
    }

    Host host;
    Host::MessageScope scope{host};
};

// Event listener that treats its context as an int counter and increments it once per delivered
// event.
void count(csxs::event::Event const*, void* context)
{
    ++*static_cast<int*>(context);
}

TEST_F(SDKPlugPlugTest, BindsTheRuntimeInTheFrameworksFolder)
{
    SDKPlugPlug binding;
    ASSERT_TRUE(binding.load(sAIFolders));
    // The second load must succeed without searching again; the single FindFolder call checked at
    // the end proves this.
    EXPECT_TRUE(binding.load(sAIFolders)) << "a second load keeps the binding";
    EXPECT_EQ(binding.loadExtension("com.test.panel"), kPlugPlugErrorCode_success);
    EXPECT_TRUE(PanelRuntime::get().isLoaded("com.test.panel"));
    EXPECT_EQ(binding.loadExtension("com.test.unknown"), kPlugPlugErrorCode_unknownExtension);

    int received = 0;
    EXPECT_EQ(binding.addEventListener("test.event", &count, &received), kPlugPlugErrorCode_success);
    csxs::event::Event const event{"test.event", csxs::event::kEventScope_Application, nullptr, nullptr, nullptr};
    EXPECT_EQ(binding.dispatchEvent(event), kPlugPlugErrorCode_success);
    // The listener count is checked only after pump(), which delivers the dispatched event to the
    // listener.
    PanelRuntime::get().pump();
    EXPECT_EQ(received, 1);
    EXPECT_EQ(binding.removeEventListener("test.event", &count, &received), kPlugPlugErrorCode_success);
    EXPECT_EQ(binding.unloadExtension("com.test.panel"), kPlugPlugErrorCode_success);
    // Once the extension is unloaded, unloading it again reports extensionNotLoaded instead of
    // success.
    EXPECT_EQ(binding.unloadExtension("com.test.panel"), kPlugPlugErrorCode_extensionNotLoaded);
    EXPECT_EQ(host.countCalls(kAIFoldersSuite, "FindFolder"), 1u);
}

// Each row removes one prerequisite in turn: no Folders suite, no frameworks folder entry, or a
// frameworks folder that is empty. In every case load fails, the binding stays unloaded, and calls
// answer runtimeNotLoaded without loading the panel.
TEST_F(SDKPlugPlugTest, StaysUnloadedWhenTheRuntimeCannotBeFound)
{
    Testing::TemporaryFolder empty;
    struct Row {
        char const* what;
        bool withSuite;
        std::optional<std::filesystem::path> folder;
    };
    for (Row const& row : {Row{"no Folders suite", false, std::nullopt}, Row{"no frameworks folder", true, std::nullopt},
                           Row{"no library in the folder", true, empty.path()}}) {
        // Every row either sets or erases the frameworks entry, so no row depends on what the
        // previous row left in the map.
        auto& folders = host.service<Folders>().folders;
        if (row.folder)
            folders[kAIApplicationFrameworksFolderType] = *row.folder;
        else
            folders.erase(kAIApplicationFrameworksFolderType);
        SDKPlugPlug binding;
        EXPECT_FALSE(binding.load(row.withSuite ? sAIFolders : nullptr)) << row.what;
        EXPECT_FALSE(binding.isLoaded()) << row.what;
        EXPECT_EQ(binding.loadExtension("com.test.panel"), kPlugPlugErrorCode_runtimeNotLoaded) << row.what;
        EXPECT_EQ(binding.dispatchEvent({"test.event", 1, nullptr, nullptr, nullptr}),
                  kPlugPlugErrorCode_runtimeNotLoaded);
        EXPECT_FALSE(PanelRuntime::get().isLoaded("com.test.panel"));
    }
}

} // namespace
} // namespace Nimbrel::HostSim
