/*
 * Tests the PDF writer from two sides. On the content side, it loads JSON documents through
 * Fixture, writes them, and reads the file back with qpdf. It checks the page, one optional
 * content group per layer, the content operators for each kind of paint, colorant names and
 * refused numbers. On the file side, it checks how a save replaces its target: following links;
 * keeping mode, owner, group, ACLs and extended attributes; refusing special, locked or changing
 * targets; and leaving no working file behind. A process-wide step hook lets tests act between the
 * steps of a save, and the last test drives saving through DocumentActions and the Saving service.
 */
#include "HostSim/PdfWriter.h"

#include "HostSim/DocumentActions.h"
#include "HostSim/Fixture.h"
#include "HostSim/Host.h"
#include "HostSim/Saving.h"
#include "HostSim/private/FileWriting.h"
#include "Kelvorn/tests/Support/PdfChecks.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace Nimbrel::HostSim {
namespace {

using nlohmann::json;

// Parses a written file with qpdf and keeps its first page and the /OCGs array of /OCProperties in
// file order. at(0) throws when the file has no page.
struct ReadBack {
    QPDF pdf;
    QPDFObjectHandle page;
    std::vector<QPDFObjectHandle> groups;

    explicit ReadBack(std::filesystem::path const& file)
    {
        pdf.processFile(file.string().c_str());
        page = pdf.getAllPages().at(0);
        for (QPDFObjectHandle group : pdf.getRoot().getKey("/OCProperties").getKey("/OCGs").aitems())
            groups.push_back(group);
    }

    std::vector<std::string> groupNames()
    {
        std::vector<std::string> names;
        // Names are read as UTF-8, so non-ASCII layer names such as "層 1" compare as they were
        // written.
        for (QPDFObjectHandle group : groups) names.push_back(group.getKey("/Name").getUTF8Value());
        return names;
    }

    std::string content()
    {
        // Expects /Contents to be a single stream and returns its bytes with the usual filters
        // decoded (qpdf_dl_generalized), so tests can compare plain operator text.
        std::shared_ptr<Buffer> data = page.getKey("/Contents").getStreamData(qpdf_dl_generalized);
        return std::string(reinterpret_cast<char const*>(data->getBuffer()), data->getSize());
    }
};

// A document of one layer holding one rectangle painted as given.
json oneObject(json paint)
{
    // The bounds {10, 60, 40, 20} are left, top, right, bottom, and the writer paints them as "10
    // 20 30 40 re": x 10, y 20, width 40 − 10 = 30, height 60 − 20 = 40. update() overwrites keys
    // of the same name, so paint may replace these as well as add fill, stroke or width. The four
    // custom colours give a CMYK spot, a Lab spot, a registration colour and a process colour for
    // the rows below.
    json art = {{"type", "path"}, {"id", "box"}, {"bounds", {10, 60, 40, 20}}};
    art.update(paint);
    return {{"page", {200, 100}},
            {"customColors",
             {{{"name", "Gold"}, {"flags", "spot"}, {"cmyk", {0, 0.2, 0.6, 0.1}}},
              {{"name", "Pantone 1 C"}, {"flags", "spot"}, {"lab", {60, 10, -20}}},
              {{"name", "Target"}, {"flags", "registration"}, {"cmyk", {1, 1, 1, 1}}},
              {{"name", "Brand"}, {"flags", "process"}, {"cmyk", {1, 0.5, 0, 0}}}}},
            {"layers", {{{"name", "Artwork"}, {"art", {art}}}}}};
}

// Layers are listed top first. The content must paint them bottom first, each inside its own
// marked content (/OC /OCn BDC … EMC) even when empty, while the group list, /Order and the /OCn
// resource names keep the listed order.
TEST(PdfWriter, WritesOnePageAndOneNamedGroupPerLayerInLayerOrder)
{
    Testing::TemporaryFolder folder;
    Documents documents;
    // Inside a layer, art is also listed top first: the stroked "top" lies above the group holding
    // the filled "below", so "below" is painted first.
    json const form = {
        {"page", {595.5, 842}},
        {"layers",
         {{{"name", "Die cut"},
           {"art",
            {{{"type", "path"}, {"id", "top"}, {"bounds", {0, 10, 10, 0}}, {"stroke", {{"gray", 1}}}},
             {{"type", "group"},
              {"id", "g"},
              {"children", {{{"type", "path"}, {"id", "below"}, {"bounds", {0, 20, 20, 0}}, {"fill", {{"gray", 0}}}}}}}}}},
          {{"name", "Weiß – Lack"}, {"visible", false}},
          {{"name", "層 1"}, {"art", {{{"type", "path"}, {"id", "bottom"}, {"bounds", {5, 5, 6, 4}}, {"fill", {{"gray", 0.5}}}}}}}}}};
    Handle const document = Fixture::load(documents, form);
    PdfWriter::write(documents, document, folder / "out.pdf");

    EXPECT_EQ(Testing::qpdfCheckProblems(folder / "out.pdf"), 0);
    ReadBack pdf(folder / "out.pdf");
    EXPECT_EQ(pdf.pdf.getAllPages().size(), 1u);
    // The page size becomes the MediaBox from the origin, and a fractional width such as 595.5 is
    // kept as it is.
    EXPECT_EQ(pdf.page.getKey("/MediaBox").unparse(), "[ 0 0 595.5 842 ]");
    EXPECT_EQ(pdf.groupNames(), (std::vector<std::string>{"Die cut", "Weiß – Lack", "層 1"}));
    QPDFObjectHandle defaults = pdf.pdf.getRoot().getKey("/OCProperties").getKey("/D");
    // Only the hidden second layer is in the default /OFF list, and it refers to the same object
    // as the second group.
    EXPECT_EQ(defaults.getKey("/OFF").getArrayNItems(), 1);
    EXPECT_EQ(defaults.getKey("/OFF").getArrayItem(0).getObjGen(), pdf.groups[1].getObjGen());
    EXPECT_EQ(defaults.getKey("/Order").getArrayNItems(), 3);
    // Resource /OC<index> names group <index>, so /OC2 in the content is the third, bottom layer.
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(pdf.page.getKey("/Resources").getKey("/Properties").getKey("/OC" + std::to_string(index)).getObjGen(),
                  pdf.groups[static_cast<std::size_t>(index)].getObjGen());
    // Bottom layer first; inside a layer the bottom object first; every layer has its marked content.
    EXPECT_EQ(pdf.content(), "/OC /OC2 BDC\nq\n0.5 g\n5 4 1 1 re\nf\nQ\nEMC\n"
                             "/OC /OC1 BDC\nEMC\n"
                             "/OC /OC0 BDC\nq\n1 g\n0 0 20 20 re\nf\nQ\nq\n0 G\n1 w\n0 0 10 10 re\nS\nQ\nEMC\n");
    // The same document gives the same bytes.
    EXPECT_EQ(PdfWriter::render(documents, document), Testing::readFileBytes(folder / "out.pdf"));
}

// Each row paints the one rectangle from oneObject and gives the operators expected between q and
// Q. It also gives the /CS0 colour space when a spot colour needs a Separation resource.
TEST(PdfWriter, PaintsEachKindOfColour)
{
    struct Row {
        char const* name;
        json paint;
        std::string operators;     // what the content paints the rectangle with
        std::string colorSpace;    // the page's /CS0 resource, when one is expected
    };
    std::string const box = "10 20 30 40 re\n";
    // Worked values: gray 0.25 becomes "0.75 g". The process colour Brand {1, 0.5, 0, 0} at tint
    // 0.5 scales every channel to "0.5 0.25 0 0 k", with no colour space. A spot at tint 0.5 is
    // "/CS0 cs 0.5 scn", and with no tint it is "1 SCN". "Target" is written as the /All
    // separation. A Lab alternate runs from [ 100 0 0 ] at tint 0 to its own values at tint 1.
    std::vector<Row> const rows = {
        {"grey", {{"fill", {{"gray", 0.25}}}}, "0.75 g\n" + box + "f\n", ""},
        {"four-colour", {{"fill", {{"cmyk", {0.1, 0.2, 0.3, 0.4}}}}}, "0.1 0.2 0.3 0.4 k\n" + box + "f\n", ""},
        {"three-colour", {{"fill", {{"rgb", {1, 0.5, 0}}}}}, "1 0.5 0 rg\n" + box + "f\n", ""},
        {"spot with a four-colour alternate",
         {{"fill", {{"spot", "Gold"}, {"tint", 0.5}}}},
         "/CS0 cs 0.5 scn\n" + box + "f\n",
         "[ /Separation /Gold /DeviceCMYK << /C0 [ 0 0 0 0 ] /C1 [ 0 0.2 0.6 0.1 ] /Domain [ 0 1 ] /FunctionType 2 /N 1 >> ]"},
        {"spot with a Lab alternate, stroked",
         {{"stroke", {{"spot", "Pantone 1 C"}}}, {"width", 0.25}},
         "/CS0 CS 1 SCN\n0.25 w\n" + box + "S\n",
         "[ /Separation /Pantone#201#20C [ /Lab << /Range [ -128 127 -128 127 ] /WhitePoint [ 0.9642 1 0.8249 ] >> ] "
         "<< /C0 [ 100 0 0 ] /C1 [ 60 10 -20 ] /Domain [ 0 1 ] /FunctionType 2 /N 1 >> ]"},
        {"registration",
         {{"stroke", {{"spot", "Target"}}}},
         "/CS0 CS 1 SCN\n1 w\n" + box + "S\n",
         "[ /Separation /All /DeviceCMYK << /C0 [ 0 0 0 0 ] /C1 [ 1 1 1 1 ] /Domain [ 0 1 ] /FunctionType 2 /N 1 >> ]"},
        {"process custom colour at a tint", {{"fill", {{"spot", "Brand"}, {"tint", 0.5}}}}, "0.5 0.25 0 0 k\n" + box + "f\n", ""},
        {"gradient: its first stop", {{"fill", {{"gradient", {{{"gray", 1}}, {{"cmyk", {0, 0, 0, 1}}}}}}}}, "0 g\n" + box + "f\n", ""},
        {"fill and stroke", {{"fill", {{"gray", 0}}}, {"stroke", {{"gray", 1}}}, {"width", 2}}, "1 g\n0 G\n2 w\n" + box + "B\n", ""},
        {"art style fields, bottom first",
         {{"appearance", {{{"stroke", {{"gray", 1}}}, {"width", 3}}, {{"fill", {{"cmyk", {0, 1, 0, 0}}}}}}}},
         "0 1 0 0 k\n" + box + "f\nQ\nq\n0 G\n3 w\n" + box + "S\n", ""},
        {"none and pattern paint nothing", {{"fill", "none"}, {"stroke", "pattern"}}, "", ""},
    };
    Testing::TemporaryFolder folder;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh Documents per row, writing over the same output file, so each row checks only
        // its own paint.
        Documents documents;
        Handle const document = Fixture::load(documents, oneObject(row.paint));
        PdfWriter::write(documents, document, folder / "colour.pdf");
        EXPECT_EQ(Testing::qpdfCheckProblems(folder / "colour.pdf"), 0);
        ReadBack pdf(folder / "colour.pdf");
        // The row's operators are wrapped in one q … Q. The appearance list is top first, so its
        // last entry (the fill) is painted first, and the stroke then gets its own "Q q". None and
        // pattern paint nothing, not even an empty q … Q.
        std::string const painted = row.operators.empty() ? "" : "q\n" + row.operators + "Q\n";
        EXPECT_EQ(pdf.content(), "/OC /OC0 BDC\n" + painted + "EMC\n");
        QPDFObjectHandle spaces = pdf.page.getKey("/Resources").getKey("/ColorSpace");
        // Without a spot colour the page may have no /ColorSpace dictionary at all, and that case
        // is compared as the empty string.
        EXPECT_EQ(spaces.isDictionary() ? spaces.getKey("/CS0").unparse() : "", row.colorSpace);
    }
}

// Colorant names use PDF's #xx escapes for spaces, delimiters, '#', '%' and bytes outside the
// printable range. For example, "Die #1" becomes /Die#20#231, with '#' itself written as #23. qpdf
// must read each name back as the original bytes, and a NUL, which no escape can carry, makes the
// save fail.
TEST(PdfWriter, WritesAColorantNameSoThatItReadsBackAsItIsAndRefusesANul)
{
    struct Row {
        std::string colorant;
        std::string written; // the name as the file holds it
    };
    std::vector<Row> const rows = {
        {"Die #1", "/Die#20#231"},
        {"Cut (1) [a]/b {c} <d> 5%", "/Cut#20#281#29#20#5ba#5d#2fb#20#7bc#7d#20#3cd#3e#205#25"},
        {"Gr\xc3\xbcn\tline", "/Gr#c3#bcn#09line"},
    };
    Testing::TemporaryFolder folder;
    std::filesystem::path const file = folder / "names.pdf";
    for (Row const& row : rows) {
        SCOPED_TRACE(row.colorant);
        json form = oneObject({{"fill", {{"spot", row.colorant}}}});
        // The first custom colour is renamed to match, so the fill still refers to a defined spot
        // colour.
        form["customColors"][0]["name"] = row.colorant;
        Documents documents;
        PdfWriter::write(documents, Fixture::load(documents, form), file);
        EXPECT_EQ(Testing::qpdfCheckProblems(file), 0);
        EXPECT_NE(Testing::readFileBytes(file).find("[ /Separation " + row.written + " /DeviceCMYK"), std::string::npos);
        ReadBack pdf(file);
        EXPECT_EQ(pdf.page.getKey("/Resources").getKey("/ColorSpace").getKey("/CS0").getArrayItem(1).getName(),
                  "/" + row.colorant);
    }

    // The constructor taking a length keeps the NUL, which a C string would cut off.
    std::string const withNul("a\0b", 3);
    json form = oneObject({{"fill", {{"spot", withNul}}}});
    form["customColors"][0]["name"] = withNul;
    Documents documents;
    Handle const document = Fixture::load(documents, form);
    EXPECT_THROW_WITH_TEXT(PdfWriter::write(documents, document, file), PdfWriteError,
                           file.string() + ": cannot be written: the colour \"a\\0b\" cannot be named in a PDF: a name "
                                           "cannot hold a NUL byte");
    // names.pdf still holds the last row's output, so finding no "/Separation /a" shows that the
    // refused save left the old file alone.
    EXPECT_EQ(Testing::readFileBytes(file).find("/Separation /a"), std::string::npos) << "the old file stays";
}

// The compound's children become subpaths of one path, filled once with f*, so the inner rectangle
// {10, 40, 40, 10} (drawn as 10 10 30 30 re) is a hole in the outer one.
TEST(PdfWriter, PaintsACompoundPathAsOneEvenOddPath)
{
    Testing::TemporaryFolder folder;
    Documents documents;
    json const form = {
        {"page", {100, 100}},
        {"layers",
         {{{"name", "Holes"},
           {"art",
            {{{"type", "compound"},
              {"id", "c"},
              {"fill", {{"gray", 1}}},
              {"children",
               {{{"type", "path"}, {"id", "outer"}, {"bounds", {0, 50, 50, 0}}},
                {{"type", "path"}, {"id", "inner"}, {"bounds", {10, 40, 40, 10}}}}}}}}}}}};
    PdfWriter::write(documents, Fixture::load(documents, form), folder / "compound.pdf");
    EXPECT_EQ(ReadBack(folder / "compound.pdf").content(),
              "/OC /OC0 BDC\nq\n0 g\n0 0 50 50 re\n10 10 30 30 re\nf*\nQ\nEMC\n");
}

// The external program, run with a commands file, appends an incremental update. The file grows,
// its old bytes stay as its prefix, and qpdf still finds no problems. Each group's processing step
// then reads back as tagged, and the third layer reads as having no metadata.
TEST(PdfWriter, KelvornTagsTheWrittenGroupsAsAnIncrementalUpdate)
{
    Testing::TemporaryFolder folder;
    Documents documents;
    json const form = {{"page", {300, 200}},
                       {"layers",
                        {{{"name", "Die cut"}, {"art", {{{"type", "path"}, {"id", "cut"}, {"bounds", {10, 190, 290, 10}},
                                                         {"stroke", {{"spot", "Cut"}}}}}}},
                         {{"name", "Weiß"}},
                         {{"name", "Artwork"}}}},
                       {"customColors", {{{"name", "Cut"}, {"flags", "spot"}, {"cmyk", {0, 1, 0, 0}}}}}};
    std::filesystem::path const file = folder / "carton.pdf";
    PdfWriter::write(documents, Fixture::load(documents, form), file);
    std::string const written = Testing::readFileBytes(file);

    Testing::CommandOutput const run =
        Testing::runCommand(std::string(KELVORN_BINARY) + " SorvantaToPDF " +
                            Testing::quoted("-commands=" + std::string(HOSTSIM_SAVING_DATA) + "/commands-for-carton.json") +
                            " " + Testing::quoted(file));
    EXPECT_EQ(run.status, 0) << run.text;

    std::string const tagged = Testing::readFileBytes(file);
    ASSERT_GT(tagged.size(), written.size());
    EXPECT_EQ(tagged.substr(0, written.size()), written);
    EXPECT_EQ(Testing::qpdfCheckProblems(file), 0);
    ReadBack pdf(file);
    std::vector<std::string> steps;
    for (QPDFObjectHandle& group : pdf.groups)
        steps.push_back(Testing::qpdfProcessingStep(file, group.getObjectID()));
    EXPECT_EQ(steps, (std::vector<std::string>{"Structural|Cutting|-", "White|-|Opaque White", "no metadata"}));
}

// Two refusals before anything is written. A missing parent folder reports the system's error
// text, and a closed document is refused with its own message. kept.pdf keeps "old", and the
// folder holds only that file, so neither refusal left a working file.
TEST(PdfWriter, RefusesAClosedDocumentAndAMissingFolderLeavingNothing)
{
    Testing::TemporaryFolder folder;
    Documents documents;
    Handle const document = Fixture::load(documents, oneObject(json::object()));
    std::filesystem::path const missing = folder / "missing" / "out.pdf";
    EXPECT_THROW_WITH_TEXT(PdfWriter::write(documents, document, missing), PdfWriteError,
                           missing.string() + ": cannot be written: No such file or directory");

    Testing::writeFileBytes(folder / "kept.pdf", "old");
    documents.close(document);
    EXPECT_THROW_WITH_TEXT(PdfWriter::write(documents, document, folder / "kept.pdf"), PdfWriteError,
                           (folder / "kept.pdf").string() + ": not an open document");
    EXPECT_EQ(Testing::readFileBytes(folder / "kept.pdf"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Each row prepares what lies at the target name, then saves or expects the refusal text, then
// checks the result. The folder is emptied first, and afterwards every entry must end in ".pdf",
// so no working file of the save is left behind.
TEST(PdfWriter, WritesThroughALinkKeepsTheModeAndRefusesSpecialTargetsUntouched)
{
    namespace fs = std::filesystem;
    Testing::TemporaryFolder folder;
    Documents documents;
    Handle const document = Fixture::load(documents, oneObject(json::object()));
    // Only the permission bits, without the file type, so they compare directly with the perms the
    // rows set.
    auto const modeOf = [](fs::path const& file) { return fs::status(file).permissions() & fs::perms::all; };
    auto const oldFile = [](fs::path const& file, fs::perms mode) {
        Testing::writeFileBytes(file, "old");
        fs::permissions(file, mode);
    };
    struct Row {
        char const* what;
        std::function<void(fs::path const&)> make; // makes what lies at the target
        char const* refusal;                       // the reason the write is refused; null: written
        std::function<void(fs::path const&)> check;
        std::string name = "target.pdf";
    };
    // umask can only be read by setting it, so it is set and at once put back. 0666 & ~umask is
    // then the mode a new file should get, for example 0644 under umask 022.
    mode_t const umask = ::umask(022);
    ::umask(umask);
    std::vector<Row> const rows = {
        {"a link", [&](fs::path const& target) {
             // A save through a link writes the file the link names: the link stays a link and
             // named.pdf keeps its 0640.
             oldFile(folder / "named.pdf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
             fs::create_symlink("named.pdf", target);
         }, nullptr, [&](fs::path const& target) {
             EXPECT_TRUE(fs::is_symlink(target));
             EXPECT_EQ(Testing::qpdfCheckProblems(folder / "named.pdf"), 0);
             EXPECT_EQ(modeOf(folder / "named.pdf"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         }},
        {"a link to a link to a file not yet there", [&](fs::path const& target) {
             // The chain is followed to its end even though new.pdf does not exist yet, and both
             // links stay links.
             fs::create_symlink("middle.pdf", target);
             fs::create_symlink(folder / "new.pdf", folder / "middle.pdf");
         }, nullptr, [&](fs::path const& target) {
             EXPECT_TRUE(fs::is_symlink(target));
             EXPECT_TRUE(fs::is_symlink(folder / "middle.pdf"));
             EXPECT_EQ(Testing::qpdfCheckProblems(folder / "new.pdf"), 0);
         }},
        {"a new file: 0666 less the umask", [](fs::path const&) {}, nullptr, [&](fs::path const& target) {
             EXPECT_EQ(Testing::qpdfCheckProblems(target), 0);
             EXPECT_EQ(modeOf(target), static_cast<fs::perms>(0666 & ~umask));
         }},
        // The new file's own name is short, whatever the length of the target's.
        {"a name of 255 bytes", [](fs::path const&) {}, nullptr, [](fs::path const& target) {
             EXPECT_EQ(Testing::qpdfCheckProblems(target), 0);
         }, std::string(251, 'n') + ".pdf"},
        {"a file of mode 0600", [&](fs::path const& target) {
             oldFile(target, fs::perms::owner_read | fs::perms::owner_write);
         }, nullptr, [&](fs::path const& target) {
             EXPECT_EQ(Testing::qpdfCheckProblems(target), 0);
             EXPECT_EQ(modeOf(target), fs::perms::owner_read | fs::perms::owner_write);
         }},
        // Opening a FIFO would wait for a reader: the write must not open it.
        {"a FIFO", [](fs::path const& target) { ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0); },
         "it is not a regular file", [](fs::path const& target) { EXPECT_TRUE(fs::is_fifo(target)); }},
        {"a folder", [](fs::path const& target) { fs::create_directory(target); }, "it is not a regular file",
         [](fs::path const& target) { EXPECT_TRUE(fs::is_empty(target)); }},
        // Only the saved name is replaced.
        {"a file with another hard link", [&](fs::path const& target) {
             // other-name.pdf keeps "old", so the save replaces the directory entry for target.pdf
             // rather than writing into the shared file.
             oldFile(target, fs::perms::owner_read | fs::perms::owner_write);
             fs::create_hard_link(target, folder / "other-name.pdf");
         }, nullptr, [&](fs::path const& target) {
             EXPECT_EQ(Testing::qpdfCheckProblems(target), 0);
             EXPECT_EQ(Testing::readFileBytes(folder / "other-name.pdf"), "old");
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // remove_all also clears the links, FIFOs and folders left by earlier rows.
        for (auto const& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
        fs::path const target = folder / row.name;
        row.make(target);
        if (row.refusal == nullptr) {
            PdfWriter::write(documents, document, target);
        } else {
            EXPECT_THROW_WITH_TEXT(PdfWriter::write(documents, document, target), PdfWriteError,
                                   target.string() + ": cannot be written: " + row.refusal);
        }
        row.check(target);
        for (auto const& entry : fs::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().extension(), ".pdf") << "no new file is left: " << entry.path();
    }
}

// A document, and a folder that every user may write in, for saves as other users.
struct SaveAsOthers {
    Testing::TemporaryFolder folder;
    // Members are built in declaration order, so folder exists before shared is made in it, and
    // documents exists before the document is loaded into it. Mode 0777 lets the other users
    // create and rename files in shared.
    std::filesystem::path shared = Testing::folderForOthers(folder, "shared", std::filesystem::perms(0777));
    Documents documents;
    Handle document = Fixture::load(documents, oneObject(json::object()));
};

// Run as the superuser, each row gives the file one owner and group, then saves it as another
// user. In every row the mode is kept. The owner becomes the saving user unless that user is the
// superuser. The group is kept only when the saver may give it (the superuser, or a member of that
// group), and otherwise becomes the saver's first group.
TEST(PdfWriter, ASaveKeepsTheOwnerAndGroupAsFarAsTheSavingUserMay)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users and save as them";
    namespace fs = std::filesystem;
    SaveAsOthers const place;
    fs::path const& shared = place.shared;
    Documents const& documents = place.documents;
    Handle const document = place.document;
    struct Row {
        char const* what;
        uid_t user;
        std::vector<gid_t> groups; // the user's group first
        uid_t owner;
        gid_t group;
        mode_t mode;
        uid_t keptOwner;
        gid_t keptGroup;
    };
    // For example, user 1234 with groups {1234, 1235} saving a 0664 file owned by 1233:1235 leaves
    // it 1234:1235 with mode 0664.
    for (Row const& row : {Row{"the superuser keeps both", 0, {0}, 1234, 1235, 0666, 1234, 1235},
                           Row{"a member of the file's group keeps the group", 1234, {1234, 1235}, 1233, 1235, 0664,
                               1234, 1235},
                           Row{"a user outside the group keeps neither", 1234, {1234}, 1233, 1236, 0666, 1234, 1234}}) {
        SCOPED_TRACE(row.what);
        NIMBREL_REQUIRE_USER_REACHES(row.user, row.groups.front(), row.groups, {{shared, W_OK | X_OK}});
        fs::path const target = shared / "carton.pdf";
        Testing::writeFileBytes(target, "old");
        ASSERT_EQ(::chown(target.c_str(), row.owner, row.group), 0);
        ASSERT_EQ(::chmod(target.c_str(), row.mode), 0);
        EXPECT_TRUE(Testing::asUser(row.user, row.groups.front(), row.groups, shared, [&] {
            // The relative name must land in shared, as the stat of target below checks.
            PdfWriter::write(documents, document, "carton.pdf");
            return true;
        }));
        struct stat status {};
        ASSERT_EQ(::stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, row.keptOwner);
        EXPECT_EQ(status.st_gid, row.keptGroup);
        EXPECT_EQ(status.st_mode & 07777, row.mode);
        EXPECT_EQ(Testing::qpdfCheckProblems(target), 0);
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 1) << "no new file is left";
    }
}

// Where the system protects links, a link that another user planted in a sticky world-writable folder is not
// followed, and the file it names elsewhere stays as it is.
TEST(PdfWriter, ALinkThatTheSystemWillNotFollowIsRefused)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can plant a link as another user";
    // The sysctl file starts with "1" when link protection is on; anything else skips the test.
    if (Testing::readFileBytes("/proc/sys/fs/protected_symlinks").rfind("1", 0) != 0)
        GTEST_SKIP() << "the system does not protect links here (fs.protected_symlinks is off)";
    namespace fs = std::filesystem;
    Testing::TemporaryFolder folder;
    fs::path const sticky = Testing::folderForOthers(folder, "sticky", fs::perms(01777));
    fs::path const mine = folder / "mine.pdf";
    Testing::writeFileBytes(mine, "old");
    NIMBREL_REQUIRE_USER_REACHES(65534, 65534, {65534}, {{sticky, W_OK | X_OK}});
    // The link belongs to user 65534 and points at the superuser's file outside the sticky folder.
    // The system then refuses to follow it for the superuser, and the save reports "Permission
    // denied".
    ASSERT_TRUE(Testing::asUser(65534, 65534, {65534}, sticky, [&] { return ::symlink(mine.c_str(), "planted.pdf") == 0; }));
    Documents documents;
    Handle const document = Fixture::load(documents, oneObject(json::object()));
    EXPECT_THROW_WITH_TEXT(PdfWriter::write(documents, document, sticky / "planted.pdf"), PdfWriteError,
                           (sticky / "planted.pdf").string() + ": cannot be written: Permission denied");
    // mine.pdf keeps "old", and the sticky folder holds only the planted link.
    EXPECT_EQ(Testing::readFileBytes(mine), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(sticky), {}), 1) << "no new file is left";
}

// A user who opens the new file of a private document the moment it appears must find it private. The system
// holds every opening of a file in the folder until the test has looked at the file's mode.
TEST(PdfWriter, TheNewFileOfAPrivateDocumentIsPrivateFromTheStart)
{
    // FAN_CLASS_CONTENT is a class that may receive permission events. Users without the needed
    // privileges fail here, hence the skip.
    int const watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (watch < 0) GTEST_SKIP() << "the system does not let this user hold openings (fanotify): " << std::strerror(errno);
    Testing::TemporaryFolder folder;
    std::filesystem::path const target = folder / "private.pdf";
    Testing::writeFileBytes(target, "old");
    std::filesystem::permissions(target, std::filesystem::perms(0600));
    // FAN_OPEN_PERM with FAN_EVENT_ON_CHILD holds each open of any file in the folder until the
    // watcher answers it.
    ASSERT_EQ(::fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, folder.path().c_str()), 0);
    std::atomic<bool> saved{false};
    std::vector<mode_t> seen;
    std::thread watcher([&] {
        while (!saved) {
            pollfd ready{watch, POLLIN, 0};
            // The 20 ms timeout lets the loop see saved even when no event is pending. A blocking
            // read would otherwise keep join() waiting after the save.
            if (::poll(&ready, 1, 20) <= 0) continue;
            alignas(fanotify_event_metadata) char buffer[4096];
            ssize_t length = ::read(watch, buffer, sizeof buffer);
            for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer); FAN_EVENT_OK(event, length);
                 event = FAN_EVENT_NEXT(event, length)) {
                struct stat status {};
                // The event's descriptor refers to the file being opened, so fstat gives its mode
                // at that moment, before the open is allowed.
                if (::fstat(event->fd, &status) == 0) seen.push_back(status.st_mode & 07777);
                // Every event must be answered, or the open in the saving thread would wait for
                // ever.
                fanotify_response const allow{event->fd, FAN_ALLOW};
                EXPECT_EQ(::write(watch, &allow, sizeof allow), static_cast<ssize_t>(sizeof allow));
                ::close(event->fd);
            }
        }
    });
    Documents documents;
    PdfWriter::write(documents, Fixture::load(documents, oneObject(json::object())), target);
    saved = true;
    watcher.join();
    ::close(watch);
    ASSERT_FALSE(seen.empty()) << "the new file was opened";
    // Every open seen in the folder found mode 0600, so the new file was never wider than the
    // private document.
    for (mode_t const mode : seen) EXPECT_EQ(mode, 0600u);
    EXPECT_EQ(Testing::qpdfCheckProblems(target), 0);
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(std::filesystem::path const& folder)
{
    std::vector<std::string> names;
    // Sorting makes the result independent of the order in which the folder lists its entries.
    for (auto const& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Calls `hook` between the steps of every write in its scope.
class ScopedWriteStepHook {
public:
    // Installs the hook for every write until destruction, which clears it by installing an empty
    // function. Copying is deleted, so only one object clears the hook.
    explicit ScopedWriteStepHook(std::function<void(WriteStep)> hook) { setWriteStepHook(std::move(hook)); }
    ~ScopedWriteStepHook() { setWriteStepHook({}); }
    ScopedWriteStepHook(ScopedWriteStepHook const&) = delete;
    ScopedWriteStepHook& operator=(ScopedWriteStepHook const&) = delete;
};

char const* stepName(WriteStep step)
{
    // Names a step for SCOPED_TRACE; "?" covers any value outside the three enumerators.
    switch (step) {
    case WriteStep::kTargetFound: return "target found";
    case WriteStep::kNewFileMade: return "new file made";
    case WriteStep::kNewFileWhole: return "new file whole";
    }
    return "?";
}

// The three steps at which the hook is called; the tests loop over them to act after each in turn.
constexpr WriteStep kWriteSteps[] = {WriteStep::kTargetFound, WriteStep::kNewFileMade, WriteStep::kNewFileWhole};

// A user who controls a folder on the way to the target swaps it for a link to another folder between the steps
// of a save: every step stays in the folder found first, and nothing reaches the other folder.
TEST(PdfWriter, EveryStepOfASaveStaysInTheFolderFoundFirst)
{
    namespace fs = std::filesystem;
    // After the chosen step, the hook renames shared to moved and puts a link named shared,
    // pointing to other, in its place. The new file must still end up in moved under the target's
    // name, and other must stay empty. This is checked over an old file and over none, after each
    // of the three steps.
    Documents documents;
    Handle const document = Fixture::load(documents, oneObject(json::object()));
    for (bool const oldFileThere : {true, false}) {
        for (WriteStep const swapAfter : kWriteSteps) {
            SCOPED_TRACE(std::string(oldFileThere ? "over an old file, " : "a new file, ") + "swapped after: " +
                         stepName(swapAfter));
            Testing::TemporaryFolder folder;
            fs::create_directory(folder / "shared");
            fs::create_directory(folder / "other");
            if (oldFileThere) Testing::writeFileBytes(folder / "shared" / "out.pdf", "old");
            ScopedWriteStepHook const swap([&](WriteStep step) {
                if (step != swapAfter) return;
                // Rename first, then link, so the path shared now leads to other while the folder
                // the save started in sits at moved.
                fs::rename(folder / "shared", folder / "moved");
                fs::create_directory_symlink(folder / "other", folder / "shared");
            });
            PdfWriter::write(documents, document, folder / "shared" / "out.pdf");
            EXPECT_EQ(namesIn(folder / "moved"), std::vector<std::string>{"out.pdf"});
            EXPECT_EQ(Testing::qpdfCheckProblems(folder / "moved" / "out.pdf"), 0);
            EXPECT_EQ(namesIn(folder / "other"), std::vector<std::string>{});
        }
    }
}

// A save whose target is no longer there under the name the system has for it (an open descriptor's name
// then ends in " (deleted)") fails, and makes no file of that name; a file that is so named is saved.
TEST(PdfWriter, ASaveToAFileThatWasRemovedOrReplacedFailsAndMakesNoOtherFile)
{
    namespace fs = std::filesystem;
    // Each row opens carton.pdf, changes it, then saves to /proc/self/fd/N. In the two failing
    // rows, the opened file is no longer linked under its name. In the third row the file really
    // is named "carton.pdf (deleted)" and is still there, so that ending alone must not decide.
    Testing::TemporaryFolder folder;
    Documents documents;
    Handle const document = Fixture::load(documents, oneObject(json::object()));
    struct Row {
        char const* what;
        std::function<void(fs::path const&)> change; // done to the file after it was opened
        std::vector<std::string> names;              // in the folder after the save
        bool written;
        std::string name = "carton.pdf";
    };
    std::vector<Row> const rows = {
        {"removed", [](fs::path const& file) { fs::remove(file); }, {}, false},
        {"replaced", [&](fs::path const& file) {
             Testing::writeFileBytes(folder / "newer.pdf", "newer");
             fs::rename(folder / "newer.pdf", file);
         }, {"carton.pdf"}, false},
        {"kept, under a name that ends so", [](fs::path const&) {}, {"carton.pdf (deleted)"}, true,
         "carton.pdf (deleted)"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        for (auto const& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
        fs::path const file = folder / row.name;
        Testing::writeFileBytes(file, "old");
        int const opened = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(opened, 0);
        row.change(file);
        // What a save to /dev/stdin with the file as standard input reaches.
        std::string const target = "/proc/self/fd/" + std::to_string(opened);
        if (row.written) {
            PdfWriter::write(documents, document, target);
            EXPECT_EQ(Testing::qpdfCheckProblems(file), 0);
        } else {
            EXPECT_THROW_WITH_TEXT(PdfWriter::write(documents, document, target), PdfWriteError,
                                   target + ": cannot be written: the file was removed or replaced");
        }
        ::close(opened);
        // The removed row leaves nothing, the replaced row leaves only the newer file, and the
        // third row leaves only its own file.
        EXPECT_EQ(namesIn(folder.path()), row.names);
        if (!row.written && !row.names.empty()) {
            EXPECT_EQ(Testing::readFileBytes(file), "newer") << "the file that replaced it stays";
        }
    }
}

// The target's name is checked again just before the new file is renamed over it: a file put in the target's
// place, or the old file removed, at any step of the save fails it and is left as it is.
TEST(PdfWriter, ATargetChangedWhileTheNewFileIsWrittenFailsTheSave)
{
    namespace fs = std::filesystem;
    Documents documents;
    Handle const document = Fixture::load(documents, oneObject(json::object()));
    for (bool const oldFileThere : {true, false}) {
        for (bool const removeOnly : {false, true}) {
            // A removal needs an old file, so that pair is skipped for a new one. That gives 6
            // runs over an old file and 3 for a new one.
            if (removeOnly && !oldFileThere) continue;
            for (WriteStep const changeAfter : kWriteSteps) {
                SCOPED_TRACE(std::string(oldFileThere ? "over an old file, " : "a new file, ") +
                             (removeOnly ? "removed after: " : "another put in its place after: ") +
                             stepName(changeAfter));
                Testing::TemporaryFolder folder;
                fs::path const target = folder / "out.pdf";
                if (oldFileThere) Testing::writeFileBytes(target, "old");
                ScopedWriteStepHook const change([&](WriteStep step) {
                    if (step != changeAfter) return;
                    if (removeOnly) {
                        fs::remove(target);
                        return;
                    }
                    Testing::writeFileBytes(folder / "other", "other");
                    fs::rename(folder / "other", target);
                });
                // Whatever the step, the save fails with the same text. The target is left as the
                // hook made it (gone, or holding "other"), with no working file beside it.
                EXPECT_THROW_WITH_TEXT(PdfWriter::write(documents, document, target), PdfWriteError,
                                       target.string() + ": cannot be written: the file was removed or replaced");
                if (removeOnly) {
                    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{});
                } else {
                    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"out.pdf"});
                    EXPECT_EQ(Testing::readFileBytes(target), "other");
                }
            }
        }
    }
}

// The system's form of an ACL, as its extended attribute holds it: the owner's rw-, one named user's, the owning
// group's, the mask's and the others' permissions (r 4, w 2).
std::string aclWithUser(std::uint32_t user, std::uint16_t userBits, std::uint16_t groupBits, std::uint16_t maskBits,
                        std::uint16_t otherBits)
{
    // Appends value as size bytes, lowest first; for example, put(bytes, 2, 4) adds 02 00 00 00.
    auto const put = [](std::string& bytes, std::uint32_t value, int size) {
        for (int index = 0; index < size; ++index) bytes += static_cast<char>((value >> (8 * index)) & 0xff);
    };
    // The result is 4 version bytes plus five entries of 2 + 2 + 4 bytes, 44 bytes in all. Only
    // the named-user entry carries an ID; every other entry carries 0xffffffff.
    std::string bytes;
    put(bytes, 2, 4); // the form's version
    // Tag, permissions, id (of the named user only), in the order of the tags.
    using Entry = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
    std::uint32_t const none = 0xffffffffu;
    // The owner entry is rw- (6) whatever the caller passes, so only the named user, group, mask
    // and others vary.
    for (auto const& [tag, bits, id] : {Entry{0x01, 6, none}, Entry{0x02, userBits, user}, Entry{0x04, groupBits, none},
                                        Entry{0x10, maskBits, none}, Entry{0x20, otherBits, none}}) {
        put(bytes, tag, 2);
        put(bytes, bits, 2);
        put(bytes, id, 4);
    }
    return bytes;
}

// Sets an extended attribute; answers false when the file system holds none.
bool setAttribute(std::filesystem::path const& file, char const* name, std::string const& value)
{
    // Any error other than ENOTSUP also returns false, but fails the test through the EXPECT.
    if (::setxattr(file.c_str(), name, value.data(), value.size(), 0) == 0) return true;
    EXPECT_EQ(errno, ENOTSUP) << file << ": " << name << ": " << std::strerror(errno);
    return false;
}

// Every extended attribute of a file with its value.
std::map<std::string, std::string> attributesOf(std::filesystem::path const& file)
{
    std::map<std::string, std::string> attributes;
    // A name list or value over 4096 bytes is not read. listxattr then fails and the map stays
    // empty, or getxattr fails and the value is stored as empty.
    std::string names(4096, '\0');
    ssize_t const size = ::listxattr(file.c_str(), names.data(), names.size());
    // The names come back as one buffer of NUL-terminated strings, and each step moves past one
    // name and its NUL.
    for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size); at += std::strlen(names.data() + at) + 1) {
        std::string value(4096, '\0');
        ssize_t const length = ::getxattr(file.c_str(), names.data() + at, value.data(), value.size());
        attributes[names.data() + at] = value.substr(0, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
    }
    return attributes;
}

mode_t modeBits(std::filesystem::path const& file)
{
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    // 07777 keeps the setuid, setgid and sticky bits with the permissions, and drops the file
    // type.
    return status.st_mode & 07777;
}

// The new file keeps what the old one had; a file saved where none was gets what any file made in its folder
// gets (the folder's default ACL), as a file that the system makes there shows.
TEST(PdfWriter, ASaveKeepsTheOldFilesACLAndAttributesAndANewFileGetsWhatItsFolderGives)
{
    namespace fs = std::filesystem;
    // The reference is the old file itself, or, where there is none, a file made in the same
    // folder by open with mode 0666, which gets the folder's default ACL and the umask as any new
    // file would. The saved target must then match its mode and its extended attributes, ACLs
    // included.
    Documents documents;
    Handle const document = Fixture::load(documents, oneObject(json::object()));
    // The first gives named user 65534 ---, with group, mask and others r--. The second gives that
    // user and the mask rw-.
    std::string const keepingNobodyOut = aclWithUser(65534, 0, 4, 4, 4);
    std::string const lettingNobodyWrite = aclWithUser(65534, 6, 4, 6, 4);
    struct Row {
        char const* what;
        std::string folderDefault; // the folder's default ACL, if any
        bool oldFile;
        std::string oldACL;        // the old file's, if any
    };
    for (Row const& row : {Row{"the old file's ACL, which keeps a user out, and its attribute", "", true, keepingNobodyOut},
                           Row{"an old file without an ACL, in a folder with a default ACL", lettingNobodyWrite, true, ""},
                           Row{"no old file, in a folder with a default ACL", lettingNobodyWrite, false, ""}}) {
        SCOPED_TRACE(row.what);
        Testing::TemporaryFolder folder;
        fs::path const target = folder / "carton.pdf";
        // GTEST_SKIP returns from the whole test, so a file system without ACLs skips this row and
        // all that follow.
        if (!row.folderDefault.empty() && !setAttribute(folder.path(), "system.posix_acl_default", row.folderDefault))
            GTEST_SKIP() << "the file system here holds no ACLs";
        fs::path expected = target; // the file whose mode and attributes the saved file must have
        std::vector<std::string> names{"carton.pdf"};
        if (row.oldFile) {
            Testing::writeFileBytes(target, "old");
            ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
            if (!setAttribute(target, "user.origin", "scanner 2")) GTEST_SKIP() << "the file system here holds no attributes";
            if (!row.oldACL.empty() && !setAttribute(target, "system.posix_acl_access", row.oldACL))
                GTEST_SKIP() << "the file system here holds no ACLs";
        } else {
            expected = folder / "made-by-the-system";
            names.push_back(expected.filename());
            // O_EXCL makes sure the reference file is freshly made by the system, not found
            // already there.
            int const made = ::open(expected.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            ASSERT_GE(made, 0);
            ::close(made);
        }
        // Read before the save, so the expectation holds what the system gave, not what the save
        // leaves.
        std::map<std::string, std::string> const attributes = attributesOf(expected);
        mode_t const mode = modeBits(expected);
        PdfWriter::write(documents, document, target);
        EXPECT_EQ(Testing::qpdfCheckProblems(target), 0);
        EXPECT_EQ(attributesOf(target), attributes);
        EXPECT_EQ(modeBits(target), mode);
        // The folder holds the saved file and, for a new file, the reference file, and nothing
        // else.
        EXPECT_EQ(namesIn(folder.path()), names);
    }
}

// Whether a file is locked is the system's answer for the saving user: the superuser may write any file; an ACL
// may keep a user from writing a file that its permission bits let others write, or let one write it.
TEST(PdfWriter, TheSystemsAccessRulesSayWhetherTheFileIsLocked)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users and save as them";
    namespace fs = std::filesystem;
    SaveAsOthers const place;
    fs::path const& shared = place.shared;
    // readOnlyFor1234 gives 1234 r-- while the group, mask and others have rw-, so a 0666 file is
    // closed to that user alone. writableFor1234 gives 1234 and the mask rw- on a 0644 file.
    std::string const readOnlyFor1234 = aclWithUser(1234, 4, 6, 6, 6);
    std::string const writableFor1234 = aclWithUser(1234, 6, 4, 6, 4);
    struct Row {
        char const* what;
        uid_t user;
        uid_t owner;
        mode_t mode;
        std::string acl; // none when empty
        bool throughLink;
        bool written;
    };
    // A read-only file of the user's own is refused even though the user could replace it in the
    // writable folder. What counts is write access to the file as the system judges it for the
    // saving user, including through a link.
    for (Row const& row : {Row{"the superuser, another user's 0644 file", 0, 1233, 0644, "", false, true},
                           Row{"the superuser, a read-only file", 0, 0, 0444, "", false, true},
                           Row{"a user, a read-only file of the user's own", 1234, 1234, 0444, "", false, false},
                           Row{"a user, a link to a read-only file", 1234, 1234, 0444, "", true, false},
                           Row{"a user whom the ACL gives r-- of a 0666 file", 1234, 1233, 0666, readOnlyFor1234,
                               false, false},
                           Row{"a user whom the ACL lets write a file others may only read", 1234, 1233, 0644,
                               writableFor1234, false, true}}) {
        SCOPED_TRACE(row.what);
        NIMBREL_REQUIRE_USER_REACHES(row.user, row.user, {row.user}, {{shared, W_OK | X_OK}});
        for (auto const& entry : fs::directory_iterator(shared)) fs::remove_all(entry.path());
        fs::path const file = shared / "carton.pdf";
        Testing::writeFileBytes(file, "old");
        ASSERT_EQ(::chown(file.c_str(), row.owner, row.owner), 0);
        ASSERT_EQ(::chmod(file.c_str(), row.mode), 0);
        if (!row.acl.empty() && !setAttribute(file, "system.posix_acl_access", row.acl))
            GTEST_SKIP() << "the file system here holds no ACLs";
        fs::path const target = row.throughLink ? shared / "link.pdf" : file;
        if (row.throughLink) fs::create_symlink("carton.pdf", target);
        // The lambda answers whether the outcome matched the row. A finished write counts only
        // when written is expected. A PdfWriteError counts only when it is not, and only with the
        // "the file is locked" text.
        EXPECT_TRUE(Testing::asUser(row.user, row.user, {row.user}, shared, [&] {
            try {
                PdfWriter::write(place.documents, place.document, target);
                return row.written;
            } catch (PdfWriteError const& error) {
                return !row.written && error.what() == target.string() + ": cannot be written: the file is locked";
            }
        }));
        // A refused save leaves "old" in the file. Through a link the folder holds 2 names,
        // because the link stays beside the file.
        if (row.written) EXPECT_EQ(Testing::qpdfCheckProblems(file), 0);
        else EXPECT_EQ(Testing::readFileBytes(file), "old");
        EXPECT_EQ(namesIn(shared).size(), row.throughLink ? 2u : 1u) << "no new file is left";
    }
}

// SIGTERM, SIGINT or SIGHUP during a save ends the program as it would, but first removes the new file; a
// signal that the program ignores stays ignored, and the save goes on.
TEST(PdfWriter, ASignalThatEndsTheProgramDuringASaveRemovesTheNewFileFirst)
{
    namespace fs = std::filesystem;
    // Each row forks, and the child sets the signal's disposition, raises it from the hook at the
    // given step, and saves. Three signals at two steps give six rows, which must kill the child
    // with that signal and leave "old" in place. One more row ignores SIGHUP, and there the save
    // finishes and the child exits 0.
    Documents documents;
    Handle const document = Fixture::load(documents, oneObject(json::object()));
    struct Row {
        int signal;
        WriteStep step;
        bool ignored;
    };
    std::vector<Row> rows;
    for (int const signal : {SIGTERM, SIGINT, SIGHUP})
        for (WriteStep const step : {WriteStep::kNewFileMade, WriteStep::kNewFileWhole}) rows.push_back({signal, step, false});
    rows.push_back({SIGHUP, WriteStep::kNewFileMade, true});
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(strsignal(row.signal)) + " after: " + stepName(row.step) +
                     (row.ignored ? ", ignored" : ""));
        Testing::TemporaryFolder folder;
        fs::path const target = folder / "carton.pdf";
        Testing::writeFileBytes(target, "old");
        // Forking lets the signal end a child rather than the test program, and the hook is
        // installed only in the child.
        pid_t const child = ::fork();
        if (child == 0) {
            // Whatever the test program was started with (a program started in the background ignores SIGINT).
            std::signal(row.signal, row.ignored ? SIG_IGN : SIG_DFL);
            setWriteStepHook([&](WriteStep step) {
                if (step == row.step) std::raise(row.signal);
            });
            // _exit skips destructors and atexit handlers, so the child never removes the parent's
            // temporary folder or runs test teardown. A thrown error exits with 1, which fails
            // both kinds of row.
            try {
                PdfWriter::write(documents, document, target);
            } catch (std::exception const&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (row.ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(Testing::qpdfCheckProblems(target), 0);
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << status;
            EXPECT_EQ(Testing::readFileBytes(target), "old");
        }
        // Every row leaves only carton.pdf, so the new file is removed before the default action
        // ends the child.
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"carton.pdf"});
    }
}

TEST(PdfWriter, RefusesNumbersAPdfCannotHold)
{
    Testing::TemporaryFolder folder;
    struct Row {
        char const* what;
        std::function<void(DocumentRecord&, ArtRecord&)> change;
        char const* number;
    };
    // Each row puts a number into the records directly, past the fixture. The message names it as
    // "1e+60", "inf" or "1e+308", and the output file is never made.
    std::vector<Row> const rows = {
        {"bounds", [](DocumentRecord&, ArtRecord& art) { art.bounds = Rect{0, 1e60, 1e60, 0}; }, "1e+60"},
        {"width", [](DocumentRecord&, ArtRecord& art) { art.width = std::numeric_limits<double>::infinity(); }, "inf"},
        {"page", [](DocumentRecord& page, ArtRecord&) { page.pageWidth = 1e308; }, "1e+308"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        Documents documents;
        Handle const document = Fixture::load(documents, oneObject({{"stroke", {{"gray", 1}}}}));
        // findArt locates the one rectangle by the id "box" that oneObject gives it.
        row.change(*documents.document(document), *documents.art(documents.findArt(document, "box")));
        EXPECT_THROW_WITH_TEXT(PdfWriter::write(documents, document, folder / "out.pdf"), PdfWriteError,
                               (folder / "out.pdf").string() + ": cannot be written: the number " + row.number +
                                   " cannot be written in a PDF");
        EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf"));
    }
}

TEST(Saving, SaveAndWriteCopyWriteThePdfOnlyWhenAskedAndAFailedSaveChangesNothing)
{
    Testing::TemporaryFolder folder;
    Host host;
    DocumentActions actions(host);
    AIDocumentHandle const document = actions.newDocument(oneObject(json::object()));
    // A reference into the document store, read after each action to see what that action changed.
    DocumentRecord const& record = *actions.documents().document(reinterpret_cast<Handle>(document));

    // With the default format, a save records the path but writes no PDF there.
    actions.save(document, (folder / "plain.pdf").string());
    EXPECT_FALSE(std::filesystem::exists(folder / "plain.pdf"));

    // Only once the Saving service is set to PDF does writing produce a file; the copy holds the
    // one layer's group.
    host.service<Saving>().setFormat(Saving::Format::kPdf);
    actions.writeCopy(document, (folder / "copy.pdf").string());
    EXPECT_EQ(ReadBack(folder / "copy.pdf").groupNames(), std::vector<std::string>{"Artwork"});
    actions.change(document);
    // The failed save leaves the recorded path and the modified flag as they were.
    EXPECT_THROW(actions.save(document, (folder / "missing" / "saved.pdf").string()), PdfWriteError);
    EXPECT_EQ(record.path, (folder / "plain.pdf").string());
    EXPECT_TRUE(record.modified);
    // A save without a path goes to the recorded plain.pdf, now as a PDF, and clears modified.
    actions.save(document);
    EXPECT_FALSE(record.modified);
    EXPECT_EQ(Testing::qpdfCheckProblems(folder / "plain.pdf"), 0);
}

} // namespace
} // namespace Nimbrel::HostSim
