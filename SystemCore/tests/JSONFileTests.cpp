/*
 * Exercises JSON::File reading from files, strings and pull streamers and writing to files and
 * strings, all inside a per-case temporary folder. The fixture turns names into POSIX paths in
 * that folder and lists its entries, so a case can check both what lands on disk and that nothing
 * else is left there. Failed reads are expected to keep the document already held. Writes are
 * expected to give tab-indented, key-sorted text in files and compact text in strings, and to
 * leave the old file as it was when serializing or writing fails.
 */
#include "SystemCore/JSONFile.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {
namespace {

namespace fs = std::filesystem;

class JSONFileTest : public ::testing::Test {
protected:
    // A path in the folder through the native layer: a case that asks for one needs the layer to name the folder.
    OSFilePath path(std::string const& name) const {
        Testing::requireNativePath(folder.path());
        return OSFilePath((folder / name).string(), OSFilePath::kPOSIXPath);
    }
    // Entries come in directory order, not sorted; every comparison below is against a single
    // name, so the order does not matter there.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (auto const& entry : fs::directory_iterator(folder.path())) result.push_back(entry.path().filename());
        return result;
    }

    Testing::TemporaryFolder folder;
    TaskFace taskFace;
};

TEST_F(JSONFileTest, ReadsFiles) {
    // The explicit length keeps the embedded NUL: 8 bytes of JSON, one NUL and 7 bytes of garbage
    // make 16. The read still yields {"a": 1}, so nothing from the NUL on is taken into the
    // document.
    Testing::writeFileBytes(folder / "good.json", std::string("{\"a\": 1}\0garbage", 16));
    Testing::writeFileBytes(folder / "empty.json", "");
    Testing::writeFileBytes(folder / "broken.json", "{\"a\":");
    JSON::File file;
    file.readFromFile(path("good.json"), taskFace);
    EXPECT_EQ(file.getJSON(), nlohmann::json({{"a", 1}}));

    // An empty file is reported as invalid JSON, not as missing.
    EXPECT_THROW_WITH_TEXT(file.readFromFile(path("empty.json"), taskFace), Exceptions::Exception, "invalid json");
    EXPECT_THROW_WITH_TEXT(file.readFromFile(path("broken.json"), taskFace), Exceptions::Exception, "invalid json");
    EXPECT_THROW_WITH_TEXT(file.readFromFile(path("missing.json"), taskFace), Exceptions::Exception,
                           "file not found");
    // The failed read bound its path but kept the document.
    EXPECT_EQ(file.getFilePath(), path("missing.json"));
    EXPECT_EQ(file.getJSON(), nlohmann::json({{"a", 1}}));

    // A FIFO and a directory both exist at their paths but are not regular files; each is reported
    // as not found, like a missing file.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_THROW_WITH_TEXT(file.readFromFile(path("fifo"), taskFace), Exceptions::Exception, "file not found");
    fs::create_directory(folder / "folder.json");
    EXPECT_THROW_WITH_TEXT(file.readFromFile(path("folder.json/"), taskFace), Exceptions::Exception,
                           "file not found");
}

TEST_F(JSONFileTest, ReadsStringsAndStreamers) {
    JSON::File file;
    // The non-ASCII UTF-8 bytes come back unchanged in the parsed string.
    file.readFromString("[1, \"\xc3\xa9\"]", taskFace);
    EXPECT_EQ(file.getJSON(), nlohmann::json::array({1, "\xc3\xa9"}));
    // A parse failure leaves the previous document in place.
    EXPECT_THROW_WITH_TEXT(file.readFromString("[1, 2", taskFace), Exceptions::Exception, "invalid json");
    EXPECT_EQ(file.getJSON(), nlohmann::json::array({1, "\xc3\xa9"}));
    // Reading from a string binds no path, so the path is still the default-constructed one.
    EXPECT_EQ(file.getFilePath(), OSFilePath());

    // Hands out the document in three pieces that split a key and the literal true, so the parser
    // has to join successive reads; read returns 0 once every piece is out, which ends the stream.
    struct Chunks : PullStreamers::Streamer {
        std::vector<std::string> pieces{"{\"k\"", ": [tr", "ue]}"};
        std::size_t next = 0;
        int opened = 0;
        int closed = 0;
        void open() override { ++opened; }
        void close() override { ++closed; }
        std::size_t read(char* buffer, std::size_t size) override {
            if (next == pieces.size()) return 0;
            std::string const& piece = pieces[next++];
            // Each piece must fit the buffer offered; the copy writes no terminator, and the
            // returned count tells the reader how many bytes are valid.
            EXPECT_LE(piece.size(), size);
            piece.copy(buffer, piece.size());
            return piece.size();
        }
    } streamer;
    file.readFromStreamer(streamer, taskFace);
    EXPECT_EQ(file.getJSON(), nlohmann::json::parse("{\"k\": [true]}"));
    // One readFromStreamer call opens and closes the streamer exactly once.
    EXPECT_EQ(streamer.opened, 1);
    EXPECT_EQ(streamer.closed, 1);
}

TEST_F(JSONFileTest, WritesTabIndentedSortedText) {
    JSON::File file;
    // Keys are given as b, a, c so that the sorted output order is visible.
    file.setJSON(nlohmann::json::parse("{\"b\": [1, 2], \"a\": {}, \"c\": \"\xc3\xa9\"}"));
    file.writeToFile(path("out.json"), taskFace);
    // The file form indents with one tab per level, puts each array element on its own line, keeps
    // an empty object as {} and ends without a newline.
    EXPECT_EQ(Testing::readFileBytes(folder / "out.json"),
              "{\n\t\"a\": {},\n\t\"b\": [\n\t\t1,\n\t\t2\n\t],\n\t\"c\": \"\xc3\xa9\"\n}");
    // The string form is compact but uses the same sorted key order.
    EXPECT_EQ(file.writeToString(taskFace), "{\"a\":{},\"b\":[1,2],\"c\":\"\xc3\xa9\"}");
    EXPECT_EQ(names(), std::vector<std::string>{"out.json"}) << "no temporary file is left behind";

    // Writing through a link replaces the file it leads to and keeps the link.
    fs::create_symlink("out.json", folder / "link.json");
    file.setJSON(nlohmann::json::array());
    file.writeToFile(path("link.json"), taskFace);
    // The link itself stays a link; only the file it points to gets the new content.
    EXPECT_TRUE(fs::is_symlink(folder / "link.json"));
    EXPECT_EQ(Testing::readFileBytes(folder / "out.json"), "[]");
}

TEST_F(JSONFileTest, KeepsPermissionsOfTheReplacedFile) {
    Testing::writeFileBytes(folder / "out.json", "{}");
    // Mode 0640 (owner read and write, group read) on the file that is about to be replaced.
    fs::permissions(folder / "out.json", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    JSON::File file;
    file.setJSON(nlohmann::json::object({{"x", 1}}));
    file.writeToFile(path("out.json"), taskFace);
    // Masking with perms::all compares only the nine permission bits, so set-id and sticky bits
    // play no part.
    EXPECT_EQ(fs::status(folder / "out.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(JSONFileTest, FailedWritesLeaveTheOldFile) {
    std::string const old = "{\"old\": true}";
    Testing::writeFileBytes(folder / "out.json", old);
    JSON::File file;

    // A string that is not UTF-8 is found before the disk is touched.
    file.setJSON(nlohmann::json::object({{"bad", std::string("\xff")}}));
    OSFilePath const out = path("out.json");
    // nlohmann's dump throws type_error for a string that is not valid UTF-8; the exception
    // reaches the caller as is, and the old content must still be on disk.
    EXPECT_THROW(file.writeToFile(out, taskFace), nlohmann::json::type_error);
    EXPECT_EQ(Testing::readFileBytes(folder / "out.json"), old);

    // A disk that fills up while writing: the file size limit makes the write fail part-way.
    file.setJSON(nlohmann::json::object({{"big", std::string(100000, 'x')}}));
    bool thrown = false;
    std::string text;
    {
        // The limit lives only in this block; the outcome is recorded here and checked after the
        // block, once the limit is lifted.
        Testing::ScopedFileSizeLimit const limit(4096);
        // If the limit cannot be applied the write would succeed and the case would test nothing,
        // so it stops here.
        ASSERT_TRUE(limit.isSet());
        try {
            file.writeToFile(path("out.json"), taskFace);
        } catch (Exceptions::Exception const& error) {
            thrown = true;
            text = error.what();
        }
    }
    EXPECT_TRUE(thrown);
    // A write that fails part-way is reported with this text, the old file keeps its content and
    // the partly written temporary file is gone.
    EXPECT_EQ(text, "file could not be written");
    EXPECT_EQ(Testing::readFileBytes(folder / "out.json"), old);
    EXPECT_EQ(names(), std::vector<std::string>{"out.json"}) << "the temporary file is removed";
}

TEST_F(JSONFileTest, RefusesPathsItCannotCreate) {
    JSON::File file;
    file.setJSON(nlohmann::json::object());
    // A file that was never read from or written to a path has no path bound, and writing without
    // one fails as a create error.
    EXPECT_THROW_WITH_TEXT(file.writeToFile(taskFace), Exceptions::Exception, "file could not be created");
    fs::create_directory(folder / "dir");
    // A directory path and a path below a missing folder fail the same way; the missing folder is
    // not created.
    EXPECT_THROW_WITH_TEXT(file.writeToFile(path("dir/"), taskFace), Exceptions::Exception,
                           "file could not be created");
    EXPECT_THROW_WITH_TEXT(file.writeToFile(path("missing/x.json"), taskFace), Exceptions::Exception,
                           "file could not be created");
}

} // namespace
} // namespace Nimbrel::SystemCore
