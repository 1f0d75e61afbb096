/*
 * Checks LocalizationSetup as a value: whether its language list and context are defined apart
 * from what they hold, its strict ordering, merging, equality of copies and the language-list
 * digest. The second half feeds the POSIX selector a lookup function over a map instead of the
 * real environment, so each row fixes exactly which locale variables are set and which language
 * list results. One case reads the process environment through scoped overrides.
 */
#include "SystemCore/LocalizationSetup.h"
#include "SystemCore/LocalizationSetupSelector.h"
#include "SystemCore/private/Posix/LocalizationSetupSelector.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using Nimbrel::SystemCore::LocalizationSetup;
using Strings = std::vector<std::string>;

TEST(LocalizationSetup, DefinednessIsSeparateFromContent)
{
    // Three setups: nothing defined, an empty list only, an empty context only.
    LocalizationSetup const none;
    LocalizationSetup const emptyList{Strings()};
    LocalizationSetup const emptyContext{std::string()};
    EXPECT_FALSE(none.isLanguageListDefined());
    EXPECT_FALSE(none.isContextDefined());
    EXPECT_TRUE(emptyList.isLanguageListDefined());
    EXPECT_FALSE(emptyList.isContextDefined());
    EXPECT_TRUE(emptyContext.isContextDefined());
    // A defined but empty part makes the setup unequal to one that leaves the part undefined, and
    // the undefined list orders first.
    EXPECT_NE(none, emptyList);
    EXPECT_NE(none, emptyContext);
    EXPECT_TRUE(none < emptyList);
    EXPECT_FALSE(emptyList < none);
}

TEST(LocalizationSetup, OrdersListsThenContexts)
{
    // Each row must order strictly before the next one.
    std::vector<LocalizationSetup> const ascending = {
        LocalizationSetup(),
        LocalizationSetup(std::string("ctx")),
        LocalizationSetup(Strings{}),
        LocalizationSetup(Strings{}, ""),
        LocalizationSetup(Strings{"de"}),
        LocalizationSetup(Strings{"de"}, "a"),
        LocalizationSetup(Strings{"de"}, "b"),
        LocalizationSetup(Strings{"de", "en"}),
        LocalizationSetup(Strings{"en"}, "a"),
    };
    // Every pair is checked both ways, plus irreflexivity, so the nine setups must form a strict
    // order: an undefined list before any defined one, even with a context; lists compared first,
    // element by element, so {"de", "en"} comes before {"en"}; and, for the same list, an
    // undefined context before an empty one.
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        EXPECT_FALSE(ascending[i] < ascending[i]) << i;
        for (std::size_t j = i + 1; j < ascending.size(); ++j) {
            EXPECT_TRUE(ascending[i] < ascending[j]) << i << " < " << j;
            EXPECT_FALSE(ascending[j] < ascending[i]) << j << " < " << i;
            EXPECT_NE(ascending[i], ascending[j]);
        }
    }
}

TEST(LocalizationSetup, MergeTakesOwnValuesFirst)
{
    // merge fills only what the receiver leaves undefined: the list stays de and the context comes
    // from the argument.
    LocalizationSetup const merged = LocalizationSetup(Strings{"de"}).merge(LocalizationSetup(std::string("ctx")));
    EXPECT_EQ(merged, LocalizationSetup(Strings{"de"}, "ctx"));

    LocalizationSetup const kept = LocalizationSetup(std::string("a")).merge(LocalizationSetup(std::string("b")));
    // Both define a context, so the receiver's a is kept; neither defines a list, so the result
    // still has none.
    EXPECT_EQ(kept, LocalizationSetup(std::string("a")));
    EXPECT_FALSE(kept.isLanguageListDefined());

    LocalizationSetup const listWins = LocalizationSetup(Strings{}).merge(LocalizationSetup(Strings{"fr"}, "c"));
    // A defined empty list is kept over the argument's fr; only the context is taken.
    EXPECT_EQ(listWins, LocalizationSetup(Strings{}, "c"));
    // Merging with an undefined setup changes nothing.
    EXPECT_EQ(LocalizationSetup(Strings{"fr"}, "c").merge(LocalizationSetup()).getLanguageListDigest(), "fr");
}

TEST(LocalizationSetup, DigestJoinsTheCodesAndReplacesEveryDash)
{
    struct Row {
        Strings list;
        std::string digest;
    };
    // Codes are joined without a separator and every dash becomes an underscore, so {"a", "bc"}
    // and a one-element {"abc"} share the digest abc, and de-CH plus en gives de_CHen.
    for (Row const& row : std::vector<Row>{{{"zh-Hans-CN"}, "zh_Hans_CN"},
                                           {{"en_US"}, "en_US"},
                                           {{"de-CH", "en"}, "de_CHen"},
                                           {{"a", "bc"}, "abc"},
                                           {{}, ""}})
        EXPECT_EQ(LocalizationSetup(row.list).getLanguageListDigest(), row.digest);
    // An undefined list digests to the same empty string as an empty list.
    EXPECT_EQ(LocalizationSetup().getLanguageListDigest(), "");
}

TEST(LocalizationSetup, CopiesCompareEqual)
{
    LocalizationSetup const original(Strings{"de-CH"}, "ctx");
    LocalizationSetup copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy.getLanguageListDigest(), "de_CH");
    // Assigning a default setup drops the old digest along with the list.
    copy = LocalizationSetup();
    EXPECT_EQ(copy.getLanguageListDigest(), "");
    EXPECT_EQ(copy, LocalizationSetup());
}

namespace {

using Environment = std::map<std::string, std::string>;

// Feeds preferredLanguages from a map instead of the process environment; a name absent from the
// map yields nullopt, which differs from a present empty value.
Strings languagesOf(Environment const& environment)
{
    return Nimbrel::SystemCore::Posix::LocalizationSetupSelector::preferredLanguages(
        [&environment](std::string const& name) -> std::optional<std::string> {
            auto const found = environment.find(name);
            if (found == environment.end()) return std::nullopt;
            return found->second;
        });
}

} // namespace

TEST(PosixLocalizationSetupSelector, ReadsLocaleEnvironmentInOrder)
{
    struct Row {
        Environment environment;
        Strings languages;
    };
    // Rows show: C, POSIX and C.UTF-8 contribute nothing, in LANGUAGE as in LANG; an encoding
    // after a dot and a modifier after @ are cut off; LANGUAGE's colon-separated entries come
    // first, empty ones skipped; then the locale from LC_ALL, else LC_MESSAGES, else LANG, with an
    // empty LC_ALL counting as unset; en ends the list unless already in it; for zh-Hans_CN the
    // part before the dash goes ahead of the full entry.
    std::vector<Row> const rows = {
        {{}, {"en"}},
        {{{"LANG", "C"}}, {"en"}},
        {{{"LANG", "POSIX"}, {"LANGUAGE", ""}}, {"en"}},
        {{{"LANG", "C.UTF-8"}}, {"en"}},
        {{{"LANG", "de_CH.UTF-8"}}, {"de_CH", "en"}},
        {{{"LANG", "fr_FR@euro"}}, {"fr_FR", "en"}},
        {{{"LANG", "de_DE.ISO-8859-15@euro"}}, {"de_DE", "en"}},
        {{{"LANGUAGE", "de_CH:fr::en"}, {"LANG", "it_IT.UTF-8"}}, {"de_CH", "fr", "en", "it_IT"}},
        {{{"LC_ALL", "pt_BR.UTF-8"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "it_IT"}}, {"pt_BR", "en"}},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "es_ES"}, {"LANG", "it_IT"}}, {"es_ES", "en"}},
        {{{"LANGUAGE", "zh-Hans_CN"}}, {"zh", "zh-Hans_CN", "en"}},
        {{{"LANGUAGE", "C:POSIX"}, {"LANG", "C"}}, {"en"}},
    };
    for (Row const& row : rows) {
        std::string described;
        // Lists the row's variables for the failure message.
        for (auto const& [name, value] : row.environment) described += name + "=" + value + " ";
        EXPECT_EQ(languagesOf(row.environment), row.languages) << described;
    }
}

TEST(PosixLocalizationSetupSelector, BuildsListSetupWithoutContext)
{
    Nimbrel::SystemCore::Posix::LocalizationSetupSelector selector(
        [](std::string const& name) -> std::optional<std::string> {
            if (name == "LANG") return "nl_BE.UTF-8";
            return std::nullopt;
        });
    LocalizationSetup const setup = selector.getSetup();
    // The selector's setup holds the preferred list and leaves the context undefined.
    EXPECT_EQ(setup, LocalizationSetup(Strings{"nl_BE", "en"}));
    EXPECT_FALSE(setup.isContextDefined());
}

TEST(LocalizationSetupSelector, DefaultOSSetupReadsProcessEnvironment)
{
    Nimbrel::Testing::ScopedEnvironment language("LANGUAGE", "sv_SE:da");
    // nullopt unsets the variable for the scope, so only LANGUAGE and LANG take part: LANGUAGE's
    // entries, then LANG's locale without its encoding, then en.
    Nimbrel::Testing::ScopedEnvironment all("LC_ALL", std::nullopt);
    Nimbrel::Testing::ScopedEnvironment messages("LC_MESSAGES", std::nullopt);
    Nimbrel::Testing::ScopedEnvironment lang("LANG", "fi_FI.UTF-8");
    EXPECT_EQ(Nimbrel::SystemCore::LocalizationSetupSelector::getDefaultOSSetup(),
              LocalizationSetup(Strings{"sv_SE", "da", "fi_FI", "en"}));
}
