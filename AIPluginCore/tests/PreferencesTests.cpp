// The host-backed preferences against the simulated host's preference file.
#include "AIPluginCore/Preferences.h"
#include "AIPluginCore/tests/PluginTestSupport.h"
#include "HostSDK/AIPreferenceSuite.h"
#include "HostSim/User.h"

using namespace Nimbrel;
using namespace Nimbrel::Testing;

namespace {

class HostPreferences : public PluginInHost {
protected:
    // EXPECT is used, not ASSERT, because gtest's fatal assertions cannot be used in a
    // constructor.
    HostPreferences() { EXPECT_EQ(plugin.startup(), kNoErr); }

    // Looks up the value the host stored under the prefix "Nimbrel" and a slash-joined key, and
    // gives null when there is none.
    HostSim::Preferences::Value const* stored(std::string const& key)
    {
        auto const& values = host.service<HostSim::Preferences>().values;
        auto it = values.find({"Nimbrel", key});
        return it == values.end() ? nullptr : &it->second;
    }

    HostSim::Host::MessageScope scope{host};
};

} // namespace

TEST_F(HostPreferences, ValuesOfEveryTypeRoundTripUnderTheirGroupPath)
{
    // Start-up installed the host-backed store as the user preferences.
    SystemCore::PreferencesGroup base = SystemCore::Preferences::getUserPreferences().getBaseGroup();
    SystemCore::PreferencesGroup inner = base.getGroup("A").addGroup("B");
    // The text carries non-ASCII UTF-8 bytes, so the round trip checks that they survive
    // unchanged.
    std::string const text = "Ebene \xC3\xBC" "ber \xF0\x9F\x98\x80";
    base.setString("top", text);
    inner.setString("text", text);
    inner.setInteger("count", -7);
    inner.setDouble("ratio", 0.25);
    inner.setBool("flag", true);

    // Keys are the group path joined with "/": the base group gives "top", and group A/B gives
    // "A/B/text".
    ASSERT_NE(stored("top"), nullptr);
    EXPECT_EQ(std::get<std::string>(*stored("top")), text);
    ASSERT_NE(stored("A/B/text"), nullptr);
    EXPECT_EQ(std::get<ASInt32>(*stored("A/B/count")), -7);

    // Fresh group objects read the values back, so they come from the host store and not from the
    // groups that wrote them.
    SystemCore::PreferencesGroup again = base.getGroup("A").getGroup("B");
    EXPECT_EQ(again.getString("text", ""), text);
    EXPECT_EQ(again.getInteger("count", 0), -7);
    EXPECT_EQ(again.getDouble("ratio", 0), 0.25);
    EXPECT_TRUE(again.getBool("flag", false));
    EXPECT_EQ(base.getString("top", ""), text);
}

TEST_F(HostPreferences, MissingValuesAndRefusedCallsLeaveTheCallersValue)
{
    AIPluginCore::PreferencesGroupImpl const never("Nimbrel", "Never", "Written");
    // The path joins the last two arguments with "/"; with an empty middle argument, as below, the
    // path is just "G".
    EXPECT_EQ(never.getPath(), "Never/Written");
    int integer = 42;
    // A failed get answers false and leaves the caller's variable as it was.
    EXPECT_FALSE(never.getInteger("count", integer));
    EXPECT_EQ(integer, 42);
    std::string text = "kept";
    EXPECT_FALSE(never.getString("text", text));
    EXPECT_EQ(text, "kept");

    // A value of another type is no value of this one.
    AIPluginCore::PreferencesGroupImpl group("Nimbrel", "", "G");
    group.setBool("flag", true);
    double real = 1.5;
    // A bool stored under "flag" is not read back as a double.
    EXPECT_FALSE(group.getDouble("flag", real));
    EXPECT_EQ(real, 1.5);

    // A refused write stores nothing and reports nothing.
    host.failNext(kAIPreferenceSuite, "PutIntegerPreference", kRefusedErr);
    group.setInteger("count", 3);
    EXPECT_EQ(stored("G/count"), nullptr);
}
