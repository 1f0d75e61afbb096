/*
 * Exercises the simulated host's suite registry through its basic suite. Every suite named by the
 * interface's X-macro lists must acquire and release cleanly, leaving no held count and two log
 * entries each. Stub tables answer kNotImplementedByHostErr and record each call. Unknown names
 * and versions, null out-pointers, refused suites and surplus releases are rejected. A real
 * implementation supersedes a stub and any later stub, but a second real registration throws.
 */
#include "HostSDK/AllSuites.h"
#include "HostSim/Host.h"
#include "HostSim/StubSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Nimbrel::HostSim;

namespace {

// Drops the Suite and pointer arguments, so each list entry becomes just {name, version}.
#define NAME_AND_VERSION(Suite, pointer, name, version) {name, version},
// Stringizes the bare name token, so an entry X with version v becomes {"ATE X Suite", v}.
#define ATE_NAME_AND_VERSION(name, version) {"ATE " #name " Suite", version},
std::vector<std::pair<std::string, ASInt32>> const kEveryInterfaceSuite = {
    HOSTSDK_BASIC_SUITES(NAME_AND_VERSION) HOSTSDK_AI_SUITES(NAME_AND_VERSION)
        HOSTSDK_ATE_SUITES(ATE_NAME_AND_VERSION)};

} // namespace

TEST(SuiteRegistry, EverySuiteOfTheInterfaceCanBeAcquiredAndReleased)
{
    // Seven basic suites and the 121 others.
    ASSERT_EQ(kEveryInterfaceSuite.size(), 7u + 121u);
    Host host;
    Host::MessageScope const scope(host);
    // Each suite is acquired once and released once, so its count goes to 1 and back. That is why
    // totalCount ends at 0 and the log holds exactly two entries per suite.
    for (auto const& [name, version] : kEveryInterfaceSuite) {
        void const* table = nullptr;
        EXPECT_EQ(host.basicSuite()->AcquireSuite(name.c_str(), version, &table), kNoErr) << name;
        EXPECT_NE(table, nullptr) << name;
        EXPECT_EQ(host.suites().count(name, version), 1) << name;
        EXPECT_EQ(host.basicSuite()->ReleaseSuite(name.c_str(), version), kNoErr) << name;
    }
    EXPECT_EQ(host.suites().totalCount(), 0);
    EXPECT_EQ(host.suites().log().size(), 2 * kEveryInterfaceSuite.size());
}

// A suite of the test's own, written like every suite of the interface.
#define TestStubSuite_FUNCTIONS(X)                                                                       \
    X(First, (ASInt32 value))                                                                            \
    X(Second, (char const* text, ASInt32* out))
// Builds TestStubSuite from the X-list above, giving it the callable members First and Second that
// the test below uses.
HOSTSDK_DEFINE_SUITE(TestStubSuite)

TEST(SuiteRegistry, StubFunctionsAnswerNotImplementedAndAreRecorded)
{
    Host host;
    Host::MessageScope const scope(host);
    // The stub table answers every function with kNotImplementedByHostErr and records
    // "Suite/Function" in call order, so Second, called first, is logged first.
    host.suites().addStub("Test Stub Suite", 1, HOSTSIM_STUB_TABLE(TestStubSuite, "Test Stub Suite"));
    ASSERT_TRUE(host.suites().isStub("Test Stub Suite", 1));
    void const* table = nullptr;
    ASSERT_EQ(host.basicSuite()->AcquireSuite("Test Stub Suite", 1, &table), kNoErr);
    auto const* suite = static_cast<TestStubSuite const*>(table);
    ASInt32 value = 7;
    EXPECT_EQ(suite->Second("x", &value), kNotImplementedByHostErr);
    // A stub must leave its out-parameter untouched.
    EXPECT_EQ(value, 7);
    EXPECT_EQ(suite->First(1), kNotImplementedByHostErr);
    EXPECT_EQ(host.notImplementedCalls(),
              (std::vector<std::string>{"Test Stub Suite/Second", "Test Stub Suite/First"}));
}

TEST(SuiteRegistry, RefusesUnknownRefusedAndUnheldSuites)
{
    Host host;
    Host::MessageScope const scope(host);
    SPBasicSuite const& basic = *host.basicSuite();
    void const* table = nullptr;
    // A version one newer than the registered one is not found.
    EXPECT_EQ(basic.AcquireSuite(kAINotifierSuite, kAINotifierSuiteVersion + 1, &table), kSuiteNotFoundErr);
    EXPECT_EQ(basic.AcquireSuite("No Such Suite", 1, &table), kSuiteNotFoundErr);
    // A null out-pointer is a bad parameter. table is still nullptr after all three failures.
    EXPECT_EQ(basic.AcquireSuite(kAINotifierSuite, kAINotifierSuiteVersion, nullptr), kBadParameterErr);
    EXPECT_EQ(table, nullptr);

    // refuse hides a registered suite from AcquireSuite until allow restores it.
    host.suites().refuse(kAINotifierSuite, kAINotifierSuiteVersion);
    EXPECT_EQ(basic.AcquireSuite(kAINotifierSuite, kAINotifierSuiteVersion, &table), kSuiteNotFoundErr);
    host.suites().allow(kAINotifierSuite, kAINotifierSuiteVersion);
    EXPECT_EQ(basic.AcquireSuite(kAINotifierSuite, kAINotifierSuiteVersion, &table), kNoErr);

    // One acquisition, so only one release succeeds.
    EXPECT_EQ(basic.ReleaseSuite(kAINotifierSuite, kAINotifierSuiteVersion), kNoErr);
    EXPECT_EQ(basic.ReleaseSuite(kAINotifierSuite, kAINotifierSuiteVersion), kBadParameterErr);
    EXPECT_EQ(host.suites().totalCount(), 0);

    auto const& log = host.suites().log();
    // Failed calls are logged too: three failures above, then the refused acquire make indices
    // 0–3. The successful acquire is index 4, the first release is 5, and the surplus release is
    // 6.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[4].kind, SuiteRegistry::LogEntry::kAcquire);
    EXPECT_EQ(log[4].result, kNoErr);
    EXPECT_EQ(log[6].kind, SuiteRegistry::LogEntry::kRelease);
    EXPECT_EQ(log[6].result, kBadParameterErr);
}

// Uses a bare SuiteRegistry without a Host. The addStub after add does not replace the real table,
// a second add throws logic_error, and acquire must hand back &real.
TEST(SuiteRegistry, AnImplementationReplacesTheStubOnlyOnce)
{
    SuiteRegistry registry;
    int stub = 0;
    int real = 0;
    registry.addStub("S", 1, &stub);
    registry.add("S", 1, &real);
    registry.addStub("S", 1, &stub);
    EXPECT_FALSE(registry.isStub("S", 1));
    EXPECT_THROW(registry.add("S", 1, &real), std::logic_error);
    void const* table = nullptr;
    ASSERT_EQ(registry.acquire("S", 1, &table), kNoErr);
    EXPECT_EQ(table, &real);
}
