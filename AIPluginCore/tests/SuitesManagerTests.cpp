// The suite manager's tables and its shared hold on the suites.
#include "AIPluginCore/SuitesManager.h"
#include "AIPluginCore/tests/PluginTestSupport.h"
#include "HostSDK/AllSuites.h"

#include <string>

using namespace Nimbrel;
using namespace Nimbrel::AIPluginCore;
using namespace Nimbrel::Testing;

namespace {

// The host's basic suite inside a message, as the entry point would set it.
class Suites : public PluginInHost {
protected:
    // Sets the global basic-suite pointer that the suite manager reads, and the destructor clears
    // it so no later test sees this host's suite.
    Suites() { sSPBasic = host.basicSuite(); }
    ~Suites() override { sSPBasic = nullptr; }

    HostSim::Host::MessageScope scope{host};
};

} // namespace

TEST(ImportSuites, TheTableHoldsTheSuitesOfThePluginInOrder)
{
    std::size_t count = 0;
    while (gImportSuites[count].name != nullptr) ++count;
    ASSERT_EQ(count, 121u);
    EXPECT_EQ(gImportSuites[count].version, 0u);
    struct Row {
        std::size_t index;
        char const* name;
        ASUInt32 version;
    };
    // Spot checks of index, name and version across the table, from its first entry to its last at
    // index 120.
    for (Row const& row : {Row{0, "AI Annotator Suite", 1006}, Row{10, "AI Blend Style Suite", 1005},
                           Row{32, "AI Unicode String Suite", 1009}, Row{33, "SP Blocks Suite", 2},
                           Row{34, "ATE ApplicationPaint Suite", 1}, Row{40, "ATE GlyphRun Suite", 2},
                           Row{44, "ATE TextFrame Suite", 101}, Row{89, "ATE CharFeatures Suite", 102},
                           Row{120, "ATE ArrayComposerEngine Suite", 1}}) {
        EXPECT_EQ(std::string(gImportSuites[row.index].name), row.name) << row.index;
        EXPECT_EQ(gImportSuites[row.index].version, row.version) << row.name;
    }
}

TEST_F(Suites, ASecondManagerSharesTheSuitesAndOnlyTheLastReleasesThem)
{
    auto first = std::make_unique<SuitesManager>();
    ASSERT_EQ(first->getLastError(), kNoErr);
    // sAcquiredCount counts the live managers that hold the suites.
    EXPECT_EQ(SuitesManager::sAcquiredCount, 1);
    int const held = host.suites().totalCount();
    EXPECT_EQ(held, 7 + 121);
    {
        SuitesManager second;
        EXPECT_EQ(SuitesManager::sAcquiredCount, 2);
        // A second manager only raises the count: the host's hold count does not grow, and its
        // destruction releases nothing.
        EXPECT_EQ(host.suites().totalCount(), held);
    }
    EXPECT_EQ(host.suites().totalCount(), held);
    EXPECT_NE(sAIMenu, nullptr);
    // Destroying the last manager releases every suite and nulls the global suite pointers such as
    // sAIMenu.
    first.reset();
    EXPECT_EQ(host.suites().totalCount(), 0);
    EXPECT_EQ(sAIMenu, nullptr);
    EXPECT_TRUE(first == nullptr);
    SuitesManager checker;
    // checkRegisteredSuite is true only for a name and version the host has; a wrong version of a
    // known suite is false.
    EXPECT_TRUE(checker.checkRegisteredSuite("AI Folders Suite", 1005));
    EXPECT_TRUE(checker.checkRegisteredSuite("ATE Spell Suite", 102));
    EXPECT_FALSE(checker.checkRegisteredSuite("ATE Spell Suite", 1));
    EXPECT_FALSE(checker.checkRegisteredOptionalSuite("No Suite", 1));
}

TEST_F(Suites, AMissingBasicSuiteReleasesTheOnesBeforeItAndAcquiresNoImport)
{
    // The host refuses this suite, so the manager stops acquiring there.
    host.suites().refuse(kAIFoldersSuite, kAIFoldersSuiteVersion);
    {
        SuitesManager manager;
        EXPECT_EQ(manager.getLastError(), kSuiteNotFoundErr);
        EXPECT_EQ(SuitesManager::sAcquiredCount, 0);
        // The six suites acquired before the refused one stay held while the manager lives, and no
        // import such as the annotator suite was acquired.
        EXPECT_EQ(host.suites().totalCount(), 6);
        EXPECT_EQ(sAIAnnotator, nullptr);
        manager.initializeRefCount();
    }
    // The manager's destruction releases those six.
    EXPECT_EQ(host.suites().totalCount(), 0);
    EXPECT_EQ(sSPAccess, nullptr);
}

TEST_F(Suites, EntriesWithoutAPointerAreSkipped)
{
    SuitesManager manager;
    // A null pointer field marks an entry to skip, so acquire and release both return kNoErr.
    ImportSuite entry{"No Such Suite", 1, nullptr};
    EXPECT_EQ(manager.acquireSuite(entry), kNoErr);
    EXPECT_EQ(manager.releaseSuite(entry), kNoErr);
    void const* pointer = nullptr;
    ImportSuite refused{"No Such Suite", 1, &pointer};
    // With a pointer to fill, an unknown suite name fails with kSuiteNotFoundErr.
    EXPECT_EQ(manager.acquireSuite(refused), kSuiteNotFoundErr);
}
