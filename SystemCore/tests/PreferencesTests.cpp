/*
 * Tests the preferences store: the keyword rule, typed getters and setters with defaults, how
 * group paths become flat JSON keys, sharing through the installed user preferences, and the POSIX
 * file backend. Most tests build a Preferences over a PreferencesImpl aimed at a file in a fresh
 * TemporaryFolder and change values through groups taken from getBaseGroup. They then call save
 * and compare the written JSON object with the expected keys, so the on-disk layout is checked as
 * well as the getters.
 */
#include "SystemCore/Exceptions.h"
#include "SystemCore/Preferences.h"
#include "SystemCore/PreferencesGroup.h"
#include "SystemCore/private/Posix/PreferencesImpl.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>

using namespace Nimbrel::SystemCore;
using Nimbrel::Testing::ScopedEnvironment;
using Nimbrel::Testing::TemporaryFolder;

namespace {

// Parses the whole file; content that is not JSON makes parse throw, which fails the test instead
// of comparing against some empty value.
nlohmann::json readJSON(std::filesystem::path const& file)
{
    return nlohmann::json::parse(Nimbrel::Testing::readFileBytes(file));
}

} // namespace

TEST(Preferences, KeywordRule)
{
    struct Case {
        std::string keyword;
        bool valid;
    };
    // Valid cases are the empty keyword, 31 characters, and letters, digits and spaces; invalid
    // are 32 characters, each of the punctuation marks shown, and bytes outside ASCII. So the
    // length limit lies between 31 and 32.
    Case const cases[] = {
        {"", true},
        {std::string(31, 'a'), true},
        {"Page Size 2", true},
        {std::string(32, 'a'), false},
        {"a_b", false},
        {"a-b", false},
        {"a.b", false},
        {"a/b", false},
        {"caf\xC3\xA9", false},
    };
    for (auto const& c : cases) {
        // isValidKeyword reports a bad keyword by throwing ParameterError rather than returning
        // false; streaming the keyword names the case that failed.
        if (c.valid)
            EXPECT_NO_THROW(Preferences::isValidKeyword(c.keyword)) << c.keyword;
        else
            EXPECT_THROW(Preferences::isValidKeyword(c.keyword), Exceptions::ParameterError) << c.keyword;
    }
}

TEST(PreferencesGroup, InvalidKeywordLeavesStoreUnchanged)
{
    TemporaryFolder folder;
    Preferences preferences(new Posix::PreferencesImpl(folder / "p.json"));
    auto base = preferences.getBaseGroup();
    // Each call throws before touching the store, including a getter that has a default, so the
    // save below must write an empty object with no half-made key or group.
    EXPECT_THROW(base.setString("a/b", "x"), Exceptions::ParameterError);
    EXPECT_THROW(base.getGroup("a.b"), Exceptions::ParameterError);
    EXPECT_THROW(base.getInteger(std::string(32, 'x'), 1), Exceptions::ParameterError);
    preferences.save();
    EXPECT_EQ(readJSON(folder / "p.json"), nlohmann::json::object());
}

TEST(PreferencesGroup, TypedValuesAndDefaults)
{
    TemporaryFolder folder;
    Preferences preferences(new Posix::PreferencesImpl(folder / "p.json"));
    auto base = preferences.getBaseGroup();
    EXPECT_EQ(base.getInteger("Count", 7), 7);
    base.setInteger("Count", 3);
    EXPECT_EQ(base.getInteger("Count", 7), 3);

    base.setString("Name", "Gr\xC3\xBC" "n");
    base.setDouble("Ratio", 0.25);
    base.setBool("On", true);
    EXPECT_EQ(base.getString("Name", ""), "Gr\xC3\xBC" "n");
    EXPECT_EQ(base.getDouble("Ratio", 1.0), 0.25);
    EXPECT_TRUE(base.getBool("On", false));

    // A value of another type counts as absent.
    EXPECT_EQ(base.getInteger("Name", -1), -1);
    EXPECT_EQ(base.getString("Count", "none"), "none");
    EXPECT_FALSE(base.getBool("Ratio", false));
    // A setter replaces the value, whatever its type was.
    base.setString("Count", "three");
    EXPECT_EQ(base.getString("Count", ""), "three");
    // Once Count holds a string, the integer getter gives its default 7 rather than the earlier 3.
    EXPECT_EQ(base.getInteger("Count", 7), 7);
}

TEST(PreferencesGroup, KeysFollowGroupPaths)
{
    TemporaryFolder folder;
    Preferences preferences(new Posix::PreferencesImpl(folder / "p.json"));
    auto base = preferences.getBaseGroup();
    base.setInteger("A", 1);
    auto g = base.getGroup("G");
    g.setInteger("A", 2);
    g.getGroup("Grid").setInteger("A", 3);
    base.getGroup("").setInteger("B", 4); // the empty keyword leads back to "/"
    g.getGroup("").setInteger("B", 5);    // ... and under G to "/G/"
    // An integer keyword is addressed by its decimal text, so 5ul becomes the key "/5".
    base.setString(5ul, "five");
    EXPECT_EQ(base.getString(5ul, ""), "five");
    EXPECT_EQ(base.getKeyword(), "");
    EXPECT_EQ(g.getKeyword(), "G");

    preferences.save();
    // Every value lies flat under its full path with "/" between segments. The empty keyword under
    // the base yields "/B", but under G it adds an empty segment, giving "/G//B".
    EXPECT_EQ(readJSON(folder / "p.json"),
              (nlohmann::json{{"/A", 1}, {"/G/A", 2}, {"/G/Grid/A", 3}, {"/B", 4}, {"/G//B", 5}, {"/5", "five"}}));
}

TEST(PreferencesGroup, GetGroupAndAddGroupAddressTheSameKeys)
{
    TemporaryFolder folder;
    Preferences preferences(new Posix::PreferencesImpl(folder / "p.json"));
    auto base = preferences.getBaseGroup();
    // addGroup and getGroup with the same keyword reach the same keys, and addGroup(2ul) matches
    // getGroup("2").
    base.addGroup("View").setDouble("Zoom", 1.5);
    EXPECT_EQ(base.getGroup("View").getDouble("Zoom", 0.0), 1.5);
    base.addGroup(2ul).setBool("X", true);
    EXPECT_TRUE(base.getGroup("2").getBool("X", false));
    // A group reports an empty preferences type; the user-preferences test shows this also holds
    // when the Preferences itself has one.
    EXPECT_EQ(base.getGroup("View").getPreferencesType(), "");
}

TEST(PreferencesGroup, IndexBeyondIntRangeIsRefusedByGetters)
{
    TemporaryFolder folder;
    Preferences preferences(new Posix::PreferencesImpl(folder / "p.json"));
    auto base = preferences.getBaseGroup();
    unsigned long const big = 4294967295ul; // written as -1
    base.setInteger(big, 1);                // setters do not check the keyword
    // The getter checks the keyword and refuses 4294967295, which does not fit in an int, although
    // the setter with the same index went through.
    EXPECT_THROW(base.getInteger(big, 0), Exceptions::ParameterError);
}

TEST(Preferences, UserPreferencesShareTheInstalledStorage)
{
    TemporaryFolder folder;
    Preferences mine(new Posix::PreferencesImpl(folder / "p.json"));
    mine.setPreferencesType("host");
    mine.setEncryptionSeed("seed");
    // After installing, getUserPreferences returns a Preferences over the same storage: type and
    // seed carry over, and a value written through `user` is read through `mine`.
    Preferences::setUserPreferences(mine);

    auto user = Preferences::getUserPreferences();
    EXPECT_EQ(user.getPreferencesType(), "host");
    EXPECT_EQ(user.getEncryptionSeed(), "seed");
    EXPECT_EQ(user.getBaseGroup().getPreferencesType(), "");
    user.getBaseGroup().setString("Shared", "yes");
    EXPECT_EQ(mine.getBaseGroup().getString("Shared", "no"), "yes");
}

TEST(PreferencesStore, SavesPrivatelyAndAtomicallyAndLoadsBack)
{
    TemporaryFolder folder;
    // For this test only, the default file becomes <config>/<program short name>/preferences.json,
    // and a Preferences built without an implementation uses it.
    ScopedEnvironment config("XDG_CONFIG_HOME", (folder / "config").string());
    auto const file = Posix::PreferencesImpl::getDefaultFile();
    EXPECT_EQ(file, folder / "config" / program_invocation_short_name / "preferences.json");

    Preferences preferences;
    preferences.getBaseGroup().getGroup("View").setInteger("Width", 640);
    preferences.save();

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Only the file itself is left in the folder (no temporary file).
    auto entries = std::distance(std::filesystem::directory_iterator(file.parent_path()), {});
    EXPECT_EQ(entries, 1);

    Preferences again;
    EXPECT_EQ(again.getBaseGroup().getGroup("View").getInteger("Width", 0), 640);
    // save replaces the file; load reads it anew.
    again.getBaseGroup().setBool("Dark", true);
    again.save();
    // load reads the file that `again` just replaced, so `preferences` sees Dark although it never
    // set it.
    preferences.load();
    EXPECT_TRUE(preferences.getBaseGroup().getBool("Dark", false));
}

TEST(PreferencesStore, FileLiesInTheUsersConfigurationFolder)
{
    struct Case {
        std::optional<std::string> config;
        std::optional<std::string> home;
        std::string expected;
    };
    std::string const program = program_invocation_short_name;
    // An absolute XDG_CONFIG_HOME is used directly. An unset or relative one falls back to
    // HOME/.config, and with neither variable set the path is empty.
    Case const cases[] = {
        {"/cfg", "/home/u", "/cfg/" + program + "/preferences.json"},
        {std::nullopt, "/home/u", "/home/u/.config/" + program + "/preferences.json"},
        {"relative", "/home/u", "/home/u/.config/" + program + "/preferences.json"},
        {std::nullopt, std::nullopt, ""},
    };
    for (auto const& c : cases) {
        // The guards are scoped to each iteration, so each case sets or removes both variables and
        // restores them before the next case.
        ScopedEnvironment config("XDG_CONFIG_HOME", c.config);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(Posix::PreferencesImpl::getDefaultFile().string(), c.expected);
    }
}

TEST(PreferencesStore, UnreadableFileGivesAnEmptyStore)
{
    TemporaryFolder folder;
    // Truncated JSON: building the store must not throw, and the getter returns its default 9, so
    // an unreadable file acts as an empty store.
    Nimbrel::Testing::writeFileBytes(folder / "p.json", "[1, 2");
    Preferences preferences(new Posix::PreferencesImpl(folder / "p.json"));
    EXPECT_EQ(preferences.getBaseGroup().getInteger("A", 9), 9);
}
