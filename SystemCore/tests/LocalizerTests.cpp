/*
 * Tests the file-based XLIFF and JSON localizers and the in-memory JSON localizer, with resource
 * folders built on disk and pushed onto the package stack for the length of a case. The
 * BaseLocalizer cases come first: a text's quality is its language's position in the list,
 * language folders are named code.lproj with region folders as a fallback, the context picks the
 * table, names with path parts are refused, and a miss reads files or lists folders again only
 * when something changed. Helpers write XLIFF documents, set modification times to the nanosecond,
 * capture the localization logger and fold each localize result with its quality and cacheable
 * flag into one comparable value.
 */
#include "SystemCore/JSONLocalizer.h"
#include "SystemCore/JSONMemoryLocalizer.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/Logging.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/Package.h"
#include "SystemCore/PackageManager.h"
#include "SystemCore/XLIFFLocalizer.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/spi/loggingevent.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <sstream>

using namespace Nimbrel::SystemCore;
using namespace Nimbrel::SystemCore::Localizers;
using Nimbrel::Testing::NativeTemporaryFolder;
using Nimbrel::Testing::writeFileBytes;

namespace {

unsigned int const kNotFound = Localizer::kNotFound;

// A resources folder on top of the package stack for the life of the object.
class ScopedResources {
public:
    // Wraps the folder in a FlatPackage and pushes it; with searchBelow, lookups also reach
    // packages pushed earlier, which cases with two folders set for the upper one.
    explicit ScopedResources(std::filesystem::path const& folder, bool searchBelow = false)
    {
        std::filesystem::create_directories(folder);
        auto package = std::make_unique<FlatPackage>(true);
        package->setRoot(OSFilePath(folder.string() + "/", OSFilePath::kPOSIXPath));
        PackageManager::getInstance()->pushPackage(std::move(package), searchBelow);
    }
    // Pops the top package, so nested scopes must end in reverse order of creation, as local
    // objects do.
    ~ScopedResources() { PackageManager::getInstance()->popPackage(); }
    ScopedResources(ScopedResources const&) = delete;
    ScopedResources& operator=(ScopedResources const&) = delete;
};

void writeFile(std::filesystem::path const& file, std::string const& text)
{
    // Creates any missing parent folders, so a case can write into a language folder in one call.
    std::filesystem::create_directories(file.parent_path());
    writeFileBytes(file, text);
}

// Sets the modification time of `path` to the nanosecond.
void setModificationTime(std::filesystem::path const& path, std::timespec const& time)
{
    // The first entry sets the access time and the second the modification time, both to the same
    // value; a relative path resolves against the working directory and links are followed.
    std::timespec const times[2] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// An XLIFF document with one unit per (key, text) pair.
std::string xliff(std::vector<std::pair<std::string, std::string>> const& units)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\"><file><body>\n";
    for (auto const& [key, target] : units)
        text += "<trans-unit id=\"" + key + "\"><source>src</source><target>" + target + "</target></trans-unit>\n";
    return text + "</body></file></xliff>\n";
}

struct Answer {
    std::string text;
    unsigned int quality;
    bool cacheable;
    // Compares text, quality and cacheable together, so a case fails on any one of the three.
    bool operator==(Answer const&) const = default;
};

std::ostream& operator<<(std::ostream& out, Answer const& answer)
{
    return out << '"' << answer.text << "\" quality " << answer.quality << (answer.cacheable ? " cacheable" : "");
}

Answer ask(Localizer& localizer, std::string const& key, LocalizationSetup const& setup)
{
    // Quality starts at a value no expectation uses, so an answer that leaves it unset cannot
    // pass.
    Answer answer{"?", 17, true};
    answer.text = localizer.localize(key, setup, answer.quality, answer.cacheable);
    return answer;
}

// Counts the files it parses.
class CountingXLIFFLocalizer : public XLIFFLocalizer {
public:
    int mParsed = 0;
    // Counts every parse attempt, successful or not, then defers to XLIFFLocalizer.
    bool loadLocalizedFile(std::string const& file, Table& texts, std::vector<std::string> const& languageList,
                           unsigned long qualityIndex) override
    {
        ++mParsed;
        return XLIFFLocalizer::loadLocalizedFile(file, texts, languageList, qualityIndex);
    }
};

class CapturingAppender : public log4cxx::AppenderSkeleton {
public:
    std::vector<std::string> mMessages;
    // Keeps the message text of every event, in arrival order.
    void append(log4cxx::spi::LoggingEventPtr const& event, log4cxx::helpers::Pool&) override
    {
        mMessages.push_back(event->getMessage());
    }
    void close() override {}
    // No layout is needed since only the raw message is kept.
    bool requiresLayout() const override { return false; }
};

// Captures the localizers' log for the life of the object.
class ScopedLogCapture {
public:
    // Attaches to the logger named localization and lowers its threshold to ALL, so messages of
    // every level are captured.
    ScopedLogCapture() : mLogger(getLogger("localization")), mAppender(std::make_shared<CapturingAppender>())
    {
        mLogger->addAppender(mAppender);
        mLogger->setLevel(log4cxx::Level::getAll());
    }
    ~ScopedLogCapture()
    {
        mLogger->removeAppender(mAppender);
        // A null level makes the logger inherit its parent's level again.
        mLogger->setLevel(nullptr);
    }
    std::vector<std::string> const& messages() const { return mAppender->mMessages; }

private:
    log4cxx::LoggerPtr mLogger;
    std::shared_ptr<CapturingAppender> mAppender;
};

} // namespace

// ---- Finding files and the translation cache

TEST(BaseLocalizer, QualityIsThePositionOfTheLanguageFound)
{
    NativeTemporaryFolder folder;
    auto const resources = folder / "Resources";
    writeFile(resources / "de.lproj/ctx.xliff", xliff({{"BOTH", "Deutsch"}, {"DE", "nur Deutsch"}}));
    writeFile(resources / "en.lproj/ctx.xliff", xliff({{"BOTH", "English"}, {"EN", "English only"}}));
    writeFile(resources / "ctx.xliff", xliff({{"BOTH", "any"}, {"ANY", "any language"}}));
    ScopedResources scope(resources);

    XLIFFLocalizer localizer;
    // Setup de_CH then en with context ctx: German texts get quality 0, English ones 1, and the
    // language-independent file ranks after the whole list, at 2.
    LocalizationSetup const setup({"de_CH", "en"}, "ctx");
    struct Case {
        std::string key;
        Answer expected;
    };
    Case const cases[] = {
        {"BOTH", {"Deutsch", 0, true}}, // de_CH falls back to de
        {"DE", {"nur Deutsch", 0, true}},
        {"EN", {"English only", 1, true}},
        {"ANY", {"any language", 2, true}},
        {"NONE", {"", kNotFound, false}},
    };
    // NONE is in no file, so it is a miss: empty text, kNotFound and not cacheable.
    for (auto const& c : cases) EXPECT_EQ(ask(localizer, c.key, setup), c.expected) << c.key;
    // Another list is another table: the language-independent file now ranks behind one language.
    EXPECT_EQ(ask(localizer, "BOTH", LocalizationSetup({"en"}, "ctx")), (Answer{"English", 0, true}));
    EXPECT_EQ(ask(localizer, "ANY", LocalizationSetup({"en"}, "ctx")), (Answer{"any language", 1, true}));
    // A list that shares the digest "de_CH" has a table of its own: "de-CH" has no base-code fallback.
    EXPECT_EQ(ask(localizer, "DE", LocalizationSetup({"de-CH"}, "ctx")), (Answer{"", kNotFound, false}));
}

TEST(BaseLocalizer, LanguageWithoutRegionFindsARegionFolder)
{
    NativeTemporaryFolder folder;
    writeFile(folder / "de_AT.lproj/ctx.xliff", xliff({{"K", "Servus"}}));
    writeFile(folder / "fr_CA.lproj/other.xliff", xliff({{"K", "Salut"}}));
    ScopedResources scope(folder.path());
    XLIFFLocalizer localizer;
    // No de.lproj exists, so de finds the de_AT.lproj region folder.
    EXPECT_EQ(ask(localizer, "K", LocalizationSetup({"de"}, "ctx")), (Answer{"Servus", 0, true}));
    // fr does find fr_CA.lproj, but it holds no ctx table, so the answer is a miss.
    EXPECT_EQ(ask(localizer, "K", LocalizationSetup({"fr"}, "ctx")), (Answer{"", kNotFound, false}));
}

TEST(BaseLocalizer, WithoutContextTheTableIsLocalizable)
{
    NativeTemporaryFolder folder;
    writeFile(folder / "en.lproj/Localizable.xliff", xliff({{"K", "english"}}));
    writeFile(folder / "Localizable.xliff", xliff({{"K", "neutral"}, {"N", "neutral only"}}));
    ScopedResources scope(folder.path());
    XLIFFLocalizer localizer;
    // With no context the table read is Localizable, here from en.lproj.
    EXPECT_EQ(ask(localizer, "K", LocalizationSetup(std::vector<std::string>{"en"})), (Answer{"english", 0, true}));
    // A defined but empty context names no table either.
    XLIFFLocalizer fresh;
    EXPECT_EQ(ask(fresh, "K", LocalizationSetup({"en"}, "")), (Answer{"english", 0, true}));
    // An empty list reads only the language-independent file, with quality 0.
    EXPECT_EQ(ask(localizer, "K", LocalizationSetup(std::vector<std::string>{})), (Answer{"neutral", 0, true}));
    // An undefined list behaves like an empty one.
    EXPECT_EQ(ask(localizer, "N", LocalizationSetup()), (Answer{"neutral only", 0, true}));
}

TEST(BaseLocalizer, NamesThatAreNotPlainReachNoFile)
{
    NativeTemporaryFolder folder;
    auto const resources = folder / "Resources";
    writeFile(folder / "outside.xliff", xliff({{"K", "outside"}}));
    writeFile(folder / "x.lproj/ctx.xliff", xliff({{"K", "outside language"}}));
    writeFile(resources / "de.lproj/ctx.xliff", xliff({{"K", "inside"}}));
    ScopedResources scope(resources);
    XLIFFLocalizer localizer;
    ScopedLogCapture log;
    // A context with a path part is refused, even though outside.xliff exists one level up.
    EXPECT_EQ(ask(localizer, "K", LocalizationSetup({"de"}, "../outside")), (Answer{"", kNotFound, false}));
    // A language with a path part is refused, so x.lproj outside the resources folder is not read.
    EXPECT_EQ(ask(localizer, "K", LocalizationSetup({"../x"}, "ctx")), (Answer{"", kNotFound, false}));
    // The refused entry still holds its place in the list, so German, second, gets quality 1.
    EXPECT_EQ(ask(localizer, "K", LocalizationSetup({"../x", "de"}, "ctx")), (Answer{"inside", 1, true}));
    // Each of the three tables with a refused name logs once.
    EXPECT_EQ(log.messages().size(), 3u);
    // Further misses of the same tables say it no more.
    EXPECT_EQ(ask(localizer, "K", LocalizationSetup({"de"}, "../outside")).quality, kNotFound);
    EXPECT_EQ(ask(localizer, "L", LocalizationSetup({"../x", "de"}, "ctx")).quality, kNotFound);
    EXPECT_EQ(log.messages().size(), 3u);

    // Letters, digits, underscore, dash and dot are accepted.
    for (std::string const name : {"de", "de_CH", "zh-Hans", "com.nimbrel.systemcore"})
        EXPECT_TRUE(BaseLocalizer::isPlainName(name)) << name;
    // Refused: the empty name, two dots anywhere, either slash, a space and non-ASCII bytes.
    for (std::string const name : {"", "..", "a..b", "a/b", "a\\b", "de CH", "caf\xC3\xA9"})
        EXPECT_FALSE(BaseLocalizer::isPlainName(name)) << name;
}

TEST(BaseLocalizer, AMissLooksAgainButParsesOnlyNewOrChangedFiles)
{
    NativeTemporaryFolder folder;
    writeFile(folder / "r1/en.lproj/ctx.xliff", xliff({{"A", "first"}}));
    writeFile(folder / "r2/en.lproj/ctx.xliff", xliff({{"B", "b"}}));
    ScopedResources lower(folder / "r1");
    CountingXLIFFLocalizer localizer;
    LocalizationSetup const setup({"en"}, "ctx");
    // The first miss parses r1's file; the second finds it unchanged and parses nothing, so the
    // count stays at 1.
    EXPECT_EQ(ask(localizer, "B", setup), (Answer{"", kNotFound, false}));
    EXPECT_EQ(ask(localizer, "B", setup), (Answer{"", kNotFound, false}));
    EXPECT_EQ(localizer.mParsed, 1); // the repeated miss found the same file unchanged
    {
        // A package pushed after the miss holds the key.
        ScopedResources upper(folder / "r2", true);
        // The upper folder's file is new and is parsed on this miss, taking the count to 2.
        EXPECT_EQ(ask(localizer, "B", setup), (Answer{"b", 0, true}));
        EXPECT_EQ(localizer.mParsed, 2);
    }
    // A file changed on disk is read again on a miss; keys already in the table keep their text.
    writeFile(folder / "r1/en.lproj/ctx.xliff", xliff({{"A", "second"}, {"LATE", "late"}}));
    // A was already in the table, so the old text comes back and nothing is parsed.
    EXPECT_EQ(ask(localizer, "A", setup).text, "first");
    // LATE is a miss, so the changed file is parsed again, taking the count to 3.
    EXPECT_EQ(ask(localizer, "LATE", setup), (Answer{"late", 0, true}));
    // B stays in the table from the upper folder even after that folder was popped.
    EXPECT_EQ(ask(localizer, "B", setup).text, "b");
    EXPECT_EQ(localizer.mParsed, 3);

    // A rewrite at the same size within the same second is read again: times are compared to the nanosecond.
    auto const file = folder / "r1/en.lproj/ctx.xliff";
    // Pinning the time counts as a change, so the next miss parses again: count 4.
    setModificationTime(file, {1700000000, 100});
    EXPECT_EQ(ask(localizer, "SOON", setup).quality, kNotFound);
    EXPECT_EQ(localizer.mParsed, 4);
    auto const size = std::filesystem::file_size(file);
    // SOON and soon replace LATE and late letter for letter, so the size stays the same; only the
    // 100 ns move in time shows the change, and the count goes to 5.
    writeFile(file, xliff({{"A", "second"}, {"SOON", "soon"}}));
    ASSERT_EQ(std::filesystem::file_size(file), size);
    setModificationTime(file, {1700000000, 200});
    EXPECT_EQ(ask(localizer, "SOON", setup), (Answer{"soon", 0, true}));
    EXPECT_EQ(localizer.mParsed, 5);
}

TEST(BaseLocalizer, AMissListsTheResourcesFolderAgainOnlyWhenItChanged)
{
    NativeTemporaryFolder folder;
    writeFile(folder / "en.lproj/ctx.xliff", xliff({{"K", "english"}}));
    ScopedResources scope(folder.path());
    XLIFFLocalizer localizer;
    LocalizationSetup const setup({"de"}, "ctx");
    // The folder's time is pinned before the first miss lists it.
    setModificationTime(folder.path(), {1700000000, 100});
    EXPECT_EQ(ask(localizer, "K", setup).quality, kNotFound); // no de.lproj, no de_*.lproj
    // A region folder slipped in with the folder's time put back: repeated misses do not list the folder again.
    writeFile(folder / "de_AT.lproj/ctx.xliff", xliff({{"K", "Servus"}}));
    setModificationTime(folder.path(), {1700000000, 100});
    EXPECT_EQ(ask(localizer, "K", setup).quality, kNotFound);
    EXPECT_EQ(ask(localizer, "K", setup).quality, kNotFound);
    // Once its time moves, also within the same second, the next miss lists it again.
    setModificationTime(folder.path(), {1700000000, 200});
    // The new listing finds de_AT.lproj, whose table answers with quality 0.
    EXPECT_EQ(ask(localizer, "K", setup), (Answer{"Servus", 0, true}));
}

// What could not be read is not recorded as read: a file, and a resources folder, made readable again without a
// change of time or size are read on the next miss. Runs as a user other than the superuser, who reads
// everything: in place, or in a child as "nobody" that writes its answers to a file.
TEST(BaseLocalizer, WhatCouldNotBeReadIsReadOnTheNextMiss)
{
    NativeTemporaryFolder folder;
    // Every user may write here, so a child running as another user can read the resources and
    // leave its answers in this folder.
    std::filesystem::path const shared = Nimbrel::Testing::folderForOthers(folder, "shared", std::filesystem::perms(0777));
    // Both checks sit in one function so they can run in this process or in a child, which reports
    // by writing its answers to a file.
    auto const work = [&shared] {
        std::ostringstream answers;
        {
            std::filesystem::path const file = shared / "files/en.lproj/ctx.xliff";
            writeFile(file, xliff({{"K", "english"}}));
            ScopedResources scope(shared / "files");
            XLIFFLocalizer localizer;
            LocalizationSetup const setup({"en"}, "ctx");
            ::chmod(file.c_str(), 0);
            answers << ask(localizer, "K", setup) << "\n";
            ::chmod(file.c_str(), 0644);
            answers << ask(localizer, "K", setup) << "\n";
        }
        {
            std::filesystem::path const resources = shared / "folder";
            writeFile(resources / "de_AT.lproj/ctx.xliff", xliff({{"K", "Servus"}}));
            ScopedResources scope(resources);
            XLIFFLocalizer localizer;
            LocalizationSetup const setup({"de"}, "ctx");
            ::chmod(resources.c_str(), 0311); // its entries can be reached, not listed
            // The region folder can only be found by listing, which fails here, so the ask is a
            // miss.
            answers << ask(localizer, "K", setup) << "\n";
            ::chmod(resources.c_str(), 0755);
            // Listable again with no change of time, and the next miss lists it and finds
            // de_AT.lproj.
            answers << ask(localizer, "K", setup) << "\n";
        }
        writeFileBytes(shared / "answers", answers.str());
        return true;
    };
    if (::geteuid() == 0) {
        NIMBREL_REQUIRE_USER_REACHES(65534, 65534, {65534}, {{shared, R_OK | W_OK | X_OK}});
        ASSERT_TRUE(Nimbrel::Testing::asUser(65534, 65534, {65534}, shared, work));
    } else
        ASSERT_TRUE(work());
    // A miss before each repair and the text after it, first for the file and then for the folder.
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(shared / "answers"),
              "\"\" quality 4294967295\n\"english\" quality 0 cacheable\n"
              "\"\" quality 4294967295\n\"Servus\" quality 0 cacheable\n");
}

TEST(BaseLocalizer, AvailableLanguagesOfAllResourcesFolders)
{
    NativeTemporaryFolder folder;
    writeFile(folder / "lower/en.lproj/x.xliff", "");
    writeFile(folder / "lower/de.lproj/x.xliff", "");
    writeFile(folder / "upper/en.lproj/x.json", "");
    // fr.lproj is a plain file and .lproj has an empty code; neither counts as a language.
    writeFile(folder / "upper/fr.lproj", ""); // a file, not a language folder
    std::filesystem::create_directories(folder / "upper/.lproj");
    ScopedResources lower(folder / "lower");
    ScopedResources upper(folder / "upper", true);
    XLIFFLocalizer localizer;
    // Languages come from both folders, since the upper one searches below; en, present in both,
    // appears once.
    EXPECT_EQ(localizer.getAvailableLanguages(), (std::vector<std::string>{"de", "en"}));
}

TEST(BaseLocalizer, MergingKeepsTheLowestQualityIndex)
{
    BaseLocalizer::Table table;
    // Indexes 2, then 1, then another 1, then 3: the first text at index 1 replaces the one at 2,
    // and neither the later equal index nor the higher one replaces it.
    BaseLocalizer::mergeText(table, "K", "two", 2);
    BaseLocalizer::mergeText(table, "K", "one", 1);
    BaseLocalizer::mergeText(table, "K", "also one", 1);
    BaseLocalizer::mergeText(table, "K", "three", 3);
    EXPECT_EQ(table.at("K").getLocalizedString(), "one");
    EXPECT_EQ(table.at("K").getQualityIndex(), 1u);
    // A merged text is cacheable.
    EXPECT_TRUE(table.at("K").getCacheable());
}

// ---- XLIFF files

TEST(XLIFFLocalizer, ReadsTheTextsOfTransUnits)
{
    NativeTemporaryFolder folder;
    writeFile(folder / "de.lproj/ctx.xliff", R"(<?xml version="1.0" encoding="UTF-8"?>
<xliff version="1.2" xmlns="urn:oasis:names:tc:xliff:document:1.2">
 <file source-language="en" target-language="de" datatype="plaintext" original="ctx">
  <body>
   <trans-unit resname="HELLO" id="1"><source>Hello</source><target>Hallo</target></trans-unit>
   <trans-unit id="2"><source>Two</source><target>Zwei</target></trans-unit>
   <trans-unit id="EMPTY"><source>Source text</source><target></target></trans-unit>
   <trans-unit id="NOTARGET"><source>Only source</source></trans-unit>
   <trans-unit><source>No key</source><target>Kein Schl&#xFC;ssel</target></trans-unit>
   <trans-unit id="AFTER"><source>After</source></trans-unit>
   <trans-unit id="LINES"><source>Line one
    indented line</source></trans-unit>
   <trans-unit id="INLINE"><source>x</source><target>Hello <g id="b">big</g> world</target></trans-unit>
   <trans-unit id="ENTITIES"><source>x</source><target>a &amp; b <![CDATA[<c>]]> &#xE9;</target></trans-unit>
   <group><trans-unit id="GROUPED"><source>Grouped</source></trans-unit></group>
   <trans-unit id="2"><source>Second two</source></trans-unit>
  </body>
 </file>
</xliff>
)");
    ScopedResources scope(folder.path());
    XLIFFLocalizer localizer;
    LocalizationSetup const setup({"de"}, "ctx");
    struct Case {
        std::string key;
        std::string text;
    };
    // resname is the key when present, so HELLO finds the first unit and its id 1 finds nothing;
    // of the two units with id 2 the first one's text is kept.
    Case const cases[] = {
        {"HELLO", "Hallo"},
        {"1", ""},
        {"2", "Zwei"},
        {"EMPTY", "Source text"},
        {"NOTARGET", "Only source"},
        {"AFTER", "After"},
        {"LINES", "Line one\n    indented line"},
        {"INLINE", "Hello  world"},
        {"ENTITIES", "a & b <c> \xC3\xA9"},
        {"GROUPED", ""},
    };
    // An empty or missing target falls back to the source, a unit without a key is skipped, a
    // two-line source keeps its newline and indentation, inline elements drop out with their
    // content, entities, CDATA and character references are decoded, and a unit inside group is
    // not read.
    for (auto const& c : cases) {
        auto const answer = ask(localizer, c.key, setup);
        EXPECT_EQ(answer.text, c.text) << c.key;
        // Every text found is German, first in the list, so quality 0; an empty expectation stands
        // for a miss.
        EXPECT_EQ(answer.quality, c.text.empty() ? kNotFound : 0u) << c.key;
    }
    EXPECT_EQ(localizer.getType(), "Nimbrel.SystemCore.Localizers.XLIFFLocalizer");
}

TEST(XLIFFLocalizer, BrokenFileKeepsTheUnitsBeforeTheBreakAndIsLogged)
{
    NativeTemporaryFolder folder;
    // Longer than one read block, so that the break lies in a later block.
    std::string text = "<xliff><file><body>\n";
    for (int i = 0; i < 40; ++i)
        text += "<trans-unit id=\"K" + std::to_string(i) + "\"><source>text " + std::to_string(i) + "</source></trans-unit>\n";
    // The last unit breaks off inside its closing source tag.
    text += "<trans-unit id=\"CUT\"><source>cut</sour";
    writeFile(folder / "en.lproj/ctx.xliff", text);
    // The German file closes body while its unit is still open.
    writeFile(folder / "de.lproj/ctx.xliff", "<xliff><file><body><trans-unit id='K0'><source>x</source></body>");
    ScopedResources scope(folder.path());
    XLIFFLocalizer localizer;
    ScopedLogCapture log;
    LocalizationSetup const setup({"de", "en"}, "ctx");
    EXPECT_EQ(ask(localizer, "K0", setup), (Answer{"text 0", 1, true})); // the German unit never closed
    EXPECT_EQ(ask(localizer, "K39", setup), (Answer{"text 39", 1, true}));
    // The broken unit itself is not kept.
    EXPECT_EQ(ask(localizer, "CUT", setup).quality, kNotFound);
    // One message per broken file, each naming the file and a line in it.
    ASSERT_EQ(log.messages().size(), 2u);
    for (auto const& message : log.messages()) EXPECT_NE(message.find(".lproj/ctx.xliff, line "), std::string::npos);
    EXPECT_NE(log.messages()[0].find((folder / "de.lproj/ctx.xliff").string() + ", line 1"), std::string::npos);
}

TEST(XLIFFLocalizer, IsTheManagersDefaultLocalizer)
{
    NativeTemporaryFolder folder;
    writeFile(folder / "de.lproj/com.example.xliff", xliff({{"GREETING", "Guten Tag, %0"}}));
    ScopedResources scope(folder.path());
    // A fresh instance is built while the folder is on the package stack.
    LocalizationManager::resetInstance();
    auto& manager = LocalizationManager::getInstance();
    // The XLIFF localizer is registered by default.
    EXPECT_TRUE(manager.hasLocalizer(XLIFFLocalizer::kType));
    // Placeholders are filled after the lookup: %0 becomes Anna.
    EXPECT_EQ(manager.localize("GREETING", {"Anna"}, LocalizationSetup({"de"}, "com.example")), "Guten Tag, Anna");
    EXPECT_EQ(manager.getAvailableLanguages(), std::vector<std::string>{"de"});
    // Resetting again keeps this instance from outliving the case.
    LocalizationManager::resetInstance();
}

// ---- JSON tables

TEST(JSONLocalizer, ReadsSingleAndMultiLanguageFiles)
{
    NativeTemporaryFolder folder;
    writeFile(folder / "de.lproj/ctx.json", R"({"A": "A auf Deutsch", "B": "B auf Deutsch"})");
    // A file at the top level holds one table per language code.
    writeFile(folder / "ctx.json", R"({"de": {"C": "C auf Deutsch"}, "en": {"A": "A in English", "D": "D in English"}})");
    ScopedResources scope(folder.path());
    JSONLocalizer localizer;
    LocalizationSetup const setup({"de", "en"}, "ctx");
    // A is in de.lproj and in the English member; German comes first in the list and wins.
    EXPECT_EQ(ask(localizer, "A", setup), (Answer{"A auf Deutsch", 0, true}));
    EXPECT_EQ(ask(localizer, "C", setup), (Answer{"C auf Deutsch", 0, true})); // multi-language: by list position
    // D exists only in English, second in the list.
    EXPECT_EQ(ask(localizer, "D", setup), (Answer{"D in English", 1, true}));
    EXPECT_EQ(localizer.getType(), "Nimbrel.SystemCore.Localizers.JSONLocalizer");
}

TEST(JSONLocalizer, MalformedTablesAreSkippedWithAWarning)
{
    NativeTemporaryFolder folder;
    // Non-string values are skipped; the string one is kept.
    writeFile(folder / "de.lproj/ctx.json", R"({"A": 1, "B": "B gut", "C": null})");
    writeFile(folder / "en.lproj/ctx.json", "[\"not\", \"an object\"]");
    writeFile(folder / "fr.lproj/ctx.json", "{}");
    writeFile(folder / "it.lproj/ctx.json", "{not json");
    // The top-level file has a valid de member, an en that is not an object and an fr whose value
    // is an array.
    writeFile(folder / "ctx.json", R"({"de": {"D": "D gut"}, "en": "not an object", "fr": {"E": ["x"]}})");
    ScopedResources scope(folder.path());
    JSONLocalizer localizer;
    ScopedLogCapture log;
    LocalizationSetup const setup({"de", "en", "fr", "it"}, "ctx");
    EXPECT_EQ(ask(localizer, "B", setup), (Answer{"B gut", 0, true}));
    EXPECT_EQ(ask(localizer, "D", setup), (Answer{"D gut", 0, true}));
    // A and C hold non-string values and E an array, so all three are misses.
    for (std::string const key : {"A", "C", "E"}) EXPECT_EQ(ask(localizer, key, setup).quality, kNotFound) << key;
    // A, C, the array, the empty object, the unreadable file, "en" and E.
    EXPECT_EQ(log.messages().size(), 7u);
}

TEST(JSONLocalizer, MultiLanguageTableFallbacks)
{
    nlohmann::json const table = {
        {"de", {{"K", "de"}}},
        {"de_AT", {{"K", "de_AT"}, {"AT", "only AT"}}},
        {"de_CH", {{"K", "de_CH"}, {"CH", "only CH"}}},
        {"en", {{"K", "en"}, {"EN", "en"}}},
    };
    struct Case {
        std::vector<std::string> languages;
        std::string key;
        std::string text;
        unsigned int quality;
    };
    // Rows: a dash in the code is read as an underscore; a region with no member falls back to its
    // base code, not to a sibling region; a code with no member still holds its place in the list,
    // so en after fr has quality 1.
    Case const cases[] = {
        {{"de-CH"}, "K", "de_CH", 0},     // "-" read as "_"
        {{"de_LI"}, "K", "de", 0},        // base code
        {{"de_LI"}, "AT", "", kNotFound}, // the base code only, no sibling region
        {{"fr", "en"}, "EN", "en", 1},
        {{"en_GB", "de"}, "K", "en", 0},
    };
    for (auto const& c : cases) {
        BaseLocalizer::Table texts;
        JSONLocalizer::loadLocalizedMultiLanguageJSON(table, texts, c.languages);
        auto const found = texts.find(c.key);
        EXPECT_EQ(found == texts.end() ? "" : found->second.getLocalizedString(), c.text) << c.languages[0] << c.key;
        EXPECT_EQ(found == texts.end() ? kNotFound : found->second.getQualityIndex(), c.quality) << c.key;
    }
    // Without the plain code, the first region member in key order is read.
    nlohmann::json const regions = {{"de_CH", {{"K", "de_CH"}}}, {"de_AT", {{"K", "de_AT"}}}};
    BaseLocalizer::Table texts;
    JSONLocalizer::loadLocalizedMultiLanguageJSON(regions, texts, {"de"});
    // nlohmann stores object members sorted by key, so de_AT comes before de_CH.
    EXPECT_EQ(texts.at("K").getLocalizedString(), "de_AT");
}

TEST(JSONMemoryLocalizer, MergesTablesAndFindsTextsByLanguage)
{
    JSONMemoryLocalizer localizer;
    localizer.addMemory("ctx", {{"de", {{"A", "A1"}, {"B", "B1"}}}, {"en", {{"A", "A en"}, {"E", "E en"}}}});
    // de_CH has no member and falls back to de.
    LocalizationSetup const setup({"de_CH", "en"}, "ctx");
    EXPECT_EQ(ask(localizer, "A", setup), (Answer{"A1", 0, true}));
    EXPECT_EQ(ask(localizer, "E", setup), (Answer{"E en", 1, true}));
    // C is in no table yet.
    EXPECT_EQ(ask(localizer, "C", setup).quality, kNotFound);

    // The second table adds B and C to de and a new fr member.
    localizer.addMemory("ctx", {{"de", {{"B", "B2"}, {"C", "C2"}}}, {"fr", {{"A", "A fr"}}}});
    // Texts cached before stay; keys not yet found are found now.
    EXPECT_EQ(ask(localizer, "A", setup).text, "A1");
    EXPECT_EQ(ask(localizer, "C", setup), (Answer{"C2", 0, true}));
    // A new language list reads the merged table: the second table's text wins.
    EXPECT_EQ(ask(localizer, "B", LocalizationSetup({"de"}, "ctx")).text, "B2");
    // The second table has no A in de, so A1 remains; fr's A is outside the list.
    EXPECT_EQ(ask(localizer, "A", LocalizationSetup({"de"}, "ctx")).text, "A1");

    // No context asks the table "Localizable"; an empty list finds nothing.
    localizer.addMemory("Localizable", {{"en", {{"L", "plain"}}}});
    EXPECT_EQ(ask(localizer, "L", LocalizationSetup(std::vector<std::string>{"en"})), (Answer{"plain", 0, true}));
    EXPECT_EQ(ask(localizer, "L", LocalizationSetup(std::vector<std::string>{})).quality, kNotFound);

    // Languages of every table, Localizable included, each listed once.
    EXPECT_EQ(localizer.getAvailableLanguages(), (std::vector<std::string>{"de", "en", "fr"}));
}

TEST(JSONMemoryLocalizer, MalformedTablesDoNotBreakTranslation)
{
    JSONMemoryLocalizer localizer;
    ScopedLogCapture log;
    // An array in place of a language table; the tables added after it still work.
    localizer.addMemory("ctx", nlohmann::json::array({1, 2}));
    // A in de holds a number, and en holds a string rather than a table.
    localizer.addMemory("ctx", {{"de", {{"A", 1}, {"B", "B"}}}, {"en", "no table"}});
    localizer.addMemory("ctx", {{"en", {{"E", "E"}}}}); // replaces the malformed member
    EXPECT_EQ(ask(localizer, "B", LocalizationSetup({"de"}, "ctx")).text, "B");
    EXPECT_EQ(ask(localizer, "A", LocalizationSetup({"de"}, "ctx")).quality, kNotFound);
    EXPECT_EQ(ask(localizer, "E", LocalizationSetup({"en"}, "ctx")).text, "E");
    // Two warnings in all for the malformed parts.
    EXPECT_EQ(log.messages().size(), 2u);
}

TEST(JSONMemoryLocalizer, RegistersOneInstanceWithTheManager)
{
    // Starts from a fresh instance so the memory localizer is created by these calls.
    LocalizationManager::resetInstance();
    JSONMemoryLocalizer::addMemoryToLocalizerManagerInstance("com.example", {{"de", {{"K", "erste"}}}});
    // A second call with the same name adds to the same table, so both K and L are found.
    JSONMemoryLocalizer::addMemoryToLocalizerManagerInstance("com.example", {{"de", {{"L", "zweite"}}}});
    auto& manager = LocalizationManager::getInstance();
    EXPECT_TRUE(manager.hasLocalizer(JSONMemoryLocalizer::kType));
    LocalizationSetup const setup({"de"}, "com.example");
    EXPECT_EQ(manager.localize("K", setup), "erste");
    EXPECT_EQ(manager.localize("L", setup), "zweite");
    // A third table of another name goes into the same localizer.
    JSONMemoryLocalizer::addMemoryToLocalizerManagerInstance("other", {{"de", {{"K", "andere"}}}});
    EXPECT_EQ(manager.localize("K", LocalizationSetup({"de"}, "other")), "andere");
    // Resets so this manager and its memory tables do not reach later cases.
    LocalizationManager::resetInstance();
}
