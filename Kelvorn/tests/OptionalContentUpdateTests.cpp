/*
 * Covers OptionalContentUpdate, which opens a PDF under an exclusive flock taken before the file
 * is read, lists the optional content groups reached from the catalog's /OCProperties /OCGs array,
 * and takes a new processing step for each group. On commit it appends one incremental update
 * section, of the same kind the file ends with, after the unchanged old bytes. Each test builds a
 * file with TestPdf and layered, drives the calls in their required order (construct, listGroups,
 * setGroupMetadata, then composeUpdate or commit) and checks the result with qpdf-based helpers.
 * The failure tests inject a fault at one write step and expect the old bytes back, or foreign
 * bytes kept.
 */
#include "Kelvorn/OptionalContentUpdate.h"

#include "Kelvorn/tests/Support/PdfChecks.h"
#include "Kelvorn/tests/Support/TestPdf.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Nimbrel::Kelvorn::OptionalContentUpdate;
using Nimbrel::Kelvorn::PdfUpdateError;
using Nimbrel::Kelvorn::ProcessingStep;
using namespace Nimbrel::Testing;
using Group = OptionalContentUpdate::Group;
using Listing = OptionalContentUpdate::Listing;

// Lists the groups of a fresh update and expects the given Listing. The update, and with it the
// file lock, ends when this returns, so a later update of the same path does not wait for it.
std::vector<Group> listOf(std::filesystem::path const& path, Listing expected = Listing::kListed)
{
    OptionalContentUpdate update(path.string());
    std::vector<Group> groups;
    EXPECT_EQ(update.listGroups(groups), expected);
    return groups;
}

// Tags every listed group with `step` and commits; returns what commit() returned.
bool tagAll(std::filesystem::path const& path, ProcessingStep const& step)
{
    OptionalContentUpdate update(path.string());
    std::vector<Group> groups;
    EXPECT_EQ(update.listGroups(groups), Listing::kListed);
    // Every listed group gets the same step; commit() is false when no group's step differed from
    // what the file already held.
    for (Group const& group : groups) update.setGroupMetadata(group, step);
    return update.commit();
}

// The colorant is empty, so no colorant key is written; qpdfProcessingStep shows an absent key as
// "-", as in "Structural|Cutting|-".
ProcessingStep const kCutting{"Structural", "Cutting", ""};

// Nine referenced entries and one direct dictionary go in. Only the five dictionaries with /Type
// /OCG and a string /Name come out. A name that is a PDF name, a missing /Type, an /OCMD and an
// array are all skipped, and so is the direct group, which has no object number to rewrite.
TEST(OptionalContentUpdate, DecodesGroupNamesAndSkipsWhatIsNoNamedGroup)
{
    TemporaryFolder folder;
    TestPdf pdf = layered({
        groupDictionary("(Cut)"),
        groupDictionary("<437574>"),                               // hex string: a string like any other
        groupDictionary("<FEFF004C00610063006B00202013002000DC>"),     // UTF-16BE with byte-order mark
        groupDictionary("<EFBBBF4C61636B20E2809320C39C>"),         // UTF-8 with byte-order mark
        groupDictionary("(Stanze Wei\\337 #1)"),                   // PDFDocEncoding
        "<< /Type /OCG /Name /NameNotString >>",
        "<< /Name (No type) >>",
        "<< /Type /OCMD /Name (Wrong type) >>",
        "[(not a dictionary)]",
    });
    // A group given directly in the array, not as a reference, cannot be rewritten. PDF 2.0, whose text strings
    // may be UTF-8.
    pdf.objects[1] = "<< /Type /Catalog /Version /2.0 /Pages 2 0 R /OCProperties << /OCGs [4 0 R 5 0 R 6 0 R 7 0 R "
                     "8 0 R 9 0 R 10 0 R 11 0 R 12 0 R << /Type /OCG /Name (Direct) >>] >> >>";
    pdf.write(folder / "names.pdf");

    // Each string form is turned into UTF-8. The literal and hex spellings therefore give the same
    // name, as do the UTF-16BE and the UTF-8 one.
    std::vector<Group> const groups = listOf(folder / "names.pdf");
    std::vector<std::string> names;
    for (Group const& group : groups) names.push_back(group.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Cut", "Cut", "Lack \xE2\x80\x93 \xC3\x9C", "Lack \xE2\x80\x93 \xC3\x9C",
                                               "Stanze Wei\xC3\x9F #1"}));
    ASSERT_EQ(groups.size(), 5u);
    // The third listed group is the third referenced object. objectNumber carries the reference's
    // number, 6, not the position in the list.
    EXPECT_EQ(groups[2].objectNumber, 6);
}

// Each step field may be stored as a name, with # escapes, or as a string, literal or hex. White
// space inside a hex string is ignored, so the split hex value still reads whole.
TEST(OptionalContentUpdate, ReadsPresentStepsStoredAsNamesOrStrings)
{
    TemporaryFolder folder;
    layered({
                groupDictionary("(A)", "/GTS_Metadata << /GTS_ProcStepsGroup /Structural /GTS_ProcStepsType "
                                       "/Die#20cut#231 /GWG__ProcStepsColorant /Spot#C3#9C >>"),
                groupDictionary("(B)", "/GTS_Metadata << /GTS_ProcStepsGroup (Structural) /GTS_ProcStepsType "
                                       "<44696520637574233 1> /GWG__ProcStepsColorant <FEFF00530070006F007400DC> >>"),
                groupDictionary("(C)", "/GTS_Metadata << /GTS_ProcStepsGroup 12 /Other (kept) >>"),
                groupDictionary("(D)", "/GTS_Metadata (not a dictionary)"),
            })
        .write(folder / "steps.pdf");

    std::vector<Group> const groups = listOf(folder / "steps.pdf");
    ASSERT_EQ(groups.size(), 4u);
    // Groups A and B spell the same three values in the two syntaxes and must read as equal. In a
    // name, #20 stands for a space and #23 for a '#'.
    ProcessingStep const expected{"Structural", "Die cut#1", "Spot\xC3\x9C"};
    EXPECT_EQ(groups[0].step, expected);
    EXPECT_EQ(groups[1].step, expected);
    // A number where a name or string belongs gives an empty step, as does a /GTS_Metadata that is
    // not a dictionary; neither case is an error.
    EXPECT_TRUE(groups[2].step.isEmpty());
    EXPECT_TRUE(groups[3].step.isEmpty());
}

// Each case replaces objects of the one-group base file, whose catalog is object 1 and whose group
// is object 4. The Listing value tells apart a missing or non-dictionary catalog, missing or
// non-dictionary /OCProperties, and a missing /OCGs or one that is not an array even after
// following a reference.
TEST(OptionalContentUpdate, FollowsIndirectPropertiesAndReportsWhatIsMissing)
{
    struct Case {
        char const* what;
        std::map<int, std::string> objects;
        Listing expected;
    };
    std::string const pages = "/Type /Catalog /Pages 2 0 R";
    std::vector<Case> const cases = {
        {"properties and array indirect",
         {{1, "<< " + pages + " /OCProperties 20 0 R >>"}, {20, "<< /OCGs 21 0 R >>"}, {21, "[4 0 R]"}},
         Listing::kListed},
        {"no properties", {{1, "<< " + pages + " >>"}}, Listing::kNoProperties},
        {"properties not a dictionary", {{1, "<< " + pages + " /OCProperties [4 0 R] >>"}}, Listing::kNoProperties},
        {"no group array", {{1, "<< " + pages + " /OCProperties << /D << >> >> >>"}}, Listing::kNoGroupArray},
        {"group array indirect to a dictionary",
         {{1, "<< " + pages + " /OCProperties << /OCGs 20 0 R >> >>"}, {20, "<< >>"}},
         Listing::kNoGroupArray},
        {"catalog not a dictionary", {{1, "[1 2 3]"}}, Listing::kNoCatalog},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        TestPdf pdf = layered({groupDictionary("(Cut)")});
        // Object numbers that layered did not create, such as 20 and 21, are added; those it did
        // create are overwritten.
        for (auto const& [number, text] : c.objects) pdf.objects[number] = text;
        pdf.write(folder / "file.pdf");
        std::vector<Group> const groups = listOf(folder / "file.pdf", c.expected);
        // Only kListed yields a group; every other Listing leaves the vector empty.
        EXPECT_EQ(groups.size(), c.expected == Listing::kListed ? 1u : 0u);
    }
}

TEST(OptionalContentUpdate, AppendsAClassicSectionThatReadersFollow)
{
    TemporaryFolder folder;
    auto const path = folder / "classic.pdf";
    TestPdf file = layered({groupDictionary("(Cut)", "/Intent /View /Usage << /Print << /PrintState /ON >> >> "
                                                     "/GTS_Metadata << /GTS_ProcStepsGroup /Old /GTS_Custom (kept) >>"),
                            groupDictionary("(Other)")});
    // An /Info object and an /ID in the trailer test that the appended trailer carries both
    // forward.
    file.objects[6] = "<< /Title (Carton) /Author (Die shop) /Producer (Test) >>";
    file.trailerExtra = "/Info 6 0 R /ID [<0102> <0304>]";
    file.write(folder / "before.pdf");
    file.write(path);
    std::string const before = readFileBytes(path);

    OptionalContentUpdate update(path.string());
    EXPECT_EQ(update.getSectionKind(), OptionalContentUpdate::SectionKind::kClassicTable);
    std::vector<Group> groups;
    ASSERT_EQ(update.listGroups(groups), Listing::kListed);
    update.setGroupMetadata(groups[0], kCutting);
    ASSERT_TRUE(update.commit());

    std::string const after = readFileBytes(path);
    ASSERT_GT(after.size(), before.size());
    // The update only appends: the old bytes stay a prefix, and no second header is written after
    // them.
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(after.find("%PDF", before.size()), std::string::npos);
    EXPECT_EQ(qpdfCheckProblems(path), 0);
    // Object 4 has the new step. Object 5 was not given one and stays without metadata.
    EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Cutting|-");
    EXPECT_EQ(qpdfProcessingStep(path, 5), "no metadata");

    std::string const appended = after.substr(before.size());
    // Object 6 is the highest number, so /Size is 7. /Prev points at the old section's startxref
    // so that readers find the old table behind the new one.
    EXPECT_NE(appended.find("trailer\n<< /Size 7 /Prev " + std::to_string(lastStartXRef(before)) +
                            " /Root 1 0 R /Info 6 0 R /ID [<0102> <0304>] >>"),
              std::string::npos)
        << appended;
    EXPECT_EQ(trailerLosses(folder / "before.pdf", path), "");

    // Other entries of the group and of its metadata stay; only the processing-step keys change.
    QPDF pdf;
    pdf.processFile(path.string().c_str());
    QPDFObjectHandle group = pdf.getObjectByID(4, 0);
    // Only the processing-step keys of the rewritten group change: /Intent, /Usage and the
    // unrelated /GTS_Custom key in its metadata come through unchanged, while the old
    // /GTS_ProcStepsGroup /Old is replaced.
    EXPECT_EQ(group.getKey("/Intent").getName(), "/View");
    EXPECT_EQ(group.getKey("/Usage").getKey("/Print").getKey("/PrintState").getName(), "/ON");
    EXPECT_EQ(group.getKey("/GTS_Metadata").getKey("/GTS_Custom").getStringValue(), "kept");
}

TEST(OptionalContentUpdate, AppendsACrossReferenceStreamAfterOneAndMovesGroupsOutOfObjectStreams)
{
    TemporaryFolder folder;
    auto const path = folder / "streams.pdf";
    TestPdf pdf = layered({groupDictionary("(Cut)"), groupDictionary("(Crease)")});
    pdf.crossReferenceStream = true;
    // The catalog and both groups sit compressed in an object stream. The rewritten groups must be
    // written as plain objects in the update.
    pdf.inObjectStream = {1, 4, 5};
    pdf.write(path);
    std::string const before = readFileBytes(path);

    OptionalContentUpdate update(path.string());
    EXPECT_EQ(update.getSectionKind(), OptionalContentUpdate::SectionKind::kXRefStream);
    std::vector<Group> groups;
    ASSERT_EQ(update.listGroups(groups), Listing::kListed);
    ASSERT_EQ(groups.size(), 2u);
    update.setGroupMetadata(groups[0], kCutting);
    update.setGroupMetadata(groups[1], {"Structural", "Creasing", "Crease #1"});
    ASSERT_TRUE(update.commit());

    std::string const after = readFileBytes(path);
    EXPECT_EQ(after.substr(0, before.size()), before);
    std::string const appended = after.substr(before.size());
    // Objects 1 to 5, the object stream 6, the old stream 7: the new stream is object 8 and /Size 9.
    EXPECT_NE(appended.find("4 0 obj\n<<"), std::string::npos);
    // /Index [4 2 8 1] holds two subsections: objects 4 and 5, then object 8, the new stream
    // itself. The catalog is not rewritten, so object 1 does not appear.
    EXPECT_NE(appended.find("8 0 obj\n<< /Type /XRef /Size 9 /Index [4 2 8 1]"), std::string::npos) << appended;
    // After a cross-reference stream the update uses a stream too; no classic "xref" keyword is
    // appended.
    EXPECT_EQ(appended.find("\nxref"), std::string::npos);
    EXPECT_EQ(qpdfCheckProblems(path), 0);
    EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Cutting|-");
    EXPECT_EQ(qpdfProcessingStep(path, 5), "Structural|Creasing|Crease #1");
}

TEST(OptionalContentUpdate, AppendsAClassicTableWithoutXRefStmAfterAHybridFile)
{
    TemporaryFolder folder;
    auto const path = folder / "hybrid.pdf";
    TestPdf pdf = layered({groupDictionary("(Cut)"), groupDictionary("(Plain)")});
    // A hybrid file has a classic table whose trailer points, through /XRefStm, at a stream for
    // the compressed objects; group 4 is one of those.
    pdf.hybrid = true;
    pdf.inObjectStream = {4};
    pdf.write(path);
    std::string const before = readFileBytes(path);

    OptionalContentUpdate update(path.string());
    EXPECT_EQ(update.getSectionKind(), OptionalContentUpdate::SectionKind::kHybridTable);
    std::vector<Group> groups;
    ASSERT_EQ(update.listGroups(groups), Listing::kListed);
    ASSERT_EQ(groups.size(), 2u);
    update.setGroupMetadata(groups[0], kCutting);
    ASSERT_TRUE(update.commit());

    std::string const appended = readFileBytes(path).substr(before.size());
    // The new classic table has one subsection, one entry starting at object 4. It carries no
    // /XRefStm of its own.
    EXPECT_NE(appended.find("xref\n4 1\n"), std::string::npos) << appended;
    EXPECT_EQ(appended.find("/XRefStm"), std::string::npos);
    EXPECT_EQ(qpdfCheckProblems(path), 0);
    EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Cutting|-");
    // A second, independent reader must also find the rewritten object 4 with its new type.
    EXPECT_NE(runCommand("mutool show " + quoted(path) + " 4").text.find("/GTS_ProcStepsType /Cutting"),
              std::string::npos);
}

TEST(OptionalContentUpdate, KeepsTheGenerationOfARewrittenGroup)
{
    // Group 4 lives as generation 2: its header, its table entry and every reference say so.
    std::string bytes = layered({groupDictionary("(Cut)")}).build();
    // The object header is edited to generation 2, and the loop then edits each "[4 0 R"
    // reference. Searching again from `at` is enough, because the replaced text no longer matches.
    bytes.replace(bytes.find("4 0 obj"), 7, "4 2 obj");
    for (std::size_t at = bytes.find("[4 0 R"); at != std::string::npos; at = bytes.find("[4 0 R", at))
        bytes.replace(at, 6, "[4 2 R");
    // Finds the last classic table. table + 5 skips "xref\n", so the next newline ends the "0 N"
    // subsection line and the entries start right after it.
    std::size_t const table = bytes.rfind("xref\n0 ");
    std::size_t const entries = bytes.find('\n', table + 5) + 1;
    // Each table entry is 20 bytes, so object 4's entry starts at entries + 80. Its 10-digit
    // offset and one space take 11 bytes, and the next 5 bytes are the generation, set here to
    // 00002.
    bytes.replace(entries + 4 * 20 + 11, 5, "00002");

    TemporaryFolder folder;
    auto const path = folder / "generation.pdf";
    writeFileBytes(path, bytes);
    ASSERT_EQ(qpdfCheckProblems(path), 0);
    std::vector<Group> const groups = listOf(path);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].generation, 2);
    ASSERT_TRUE(tagAll(path, kCutting));

    std::string const appended = readFileBytes(path).substr(bytes.size());
    EXPECT_NE(appended.find("4 2 obj\n<<"), std::string::npos) << appended;
    // The appended table gives object 4 generation 00002 and ends each entry with a two-byte CR
    // LF, which keeps entries at 20 bytes.
    EXPECT_NE(appended.find(" 00002 n\r\n"), std::string::npos) << appended;
    EXPECT_EQ(qpdfCheckProblems(path), 0);
    QPDF pdf;
    pdf.processFile(path.string().c_str());
    QPDFObjectHandle group = pdf.getRoot().getKey("/OCProperties").getKey("/OCGs").getArrayItem(0);
    EXPECT_EQ(group.getGeneration(), 2);
    EXPECT_EQ(group.getKey("/GTS_Metadata").getKey("/GTS_ProcStepsType").getName(), "/Cutting");
    EXPECT_EQ(runCommand("mutool show " + quoted(path) + " 4").status, 0);
}

TEST(OptionalContentUpdate, SizeCoversTheHighestObjectWhenTheTrailerSaysLess)
{
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "cross-reference stream" : "classic table");
        TemporaryFolder folder;
        auto const path = folder / "size.pdf";
        TestPdf pdf = layered({groupDictionary("(Low)")});
        pdf.objects[1] = "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [4 0 R 40 0 R] >> >>";
        pdf.objects[40] = groupDictionary("(High)");
        // Forces a trailer /Size of 5 although object 40 exists; the update must derive /Size from
        // the highest object it knows of.
        pdf.trailerSize = 5;
        pdf.crossReferenceStream = stream;
        pdf.write(path);

        ASSERT_TRUE(tagAll(path, kCutting));
        std::string const after = readFileBytes(path);
        // Classic: objects up to 40 give /Size 41. Stream: the old stream is 41, the new one 42, /Size 43.
        EXPECT_NE(after.find(stream ? "/Type /XRef /Size 43" : "<< /Size 41 /Prev"), std::string::npos);
        EXPECT_EQ(qpdfProcessingStep(path, 40), "Structural|Cutting|-");
        EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Cutting|-");
    }
}

TEST(OptionalContentUpdate, WritesAnyCharacterOfAValueAsAName)
{
    TemporaryFolder folder;
    auto const path = folder / "names.pdf";
    layered({groupDictionary("(A)")}).write(path);
    // The values hold a '#', spaces, parentheses, '/', brackets, '%' and non-ASCII bytes. All are
    // delimiters or not plain in a PDF name, so each must be escaped to read back equal.
    ProcessingStep const step{"Color", "Varnish #2 (gloss)/[x]", "Lack \xE2\x80\x93 \xC3\x9C" "berdruck%"};
    ASSERT_TRUE(tagAll(path, step));
    EXPECT_EQ(qpdfProcessingStep(path, 4), step.group + "|" + step.type + "|" + step.colorant);
    std::vector<Group> const groups = listOf(path);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].step, step);

    OptionalContentUpdate again(path.string());
    std::vector<Group> listed;
    again.listGroups(listed);
    // A NUL byte cannot appear in a PDF name, not even as an escape, so setGroupMetadata throws
    // rather than write it.
    EXPECT_THROW(again.setGroupMetadata(listed[0], {"Color", std::string("a\0b", 3), ""}), PdfUpdateError);
}

TEST(OptionalContentUpdate, AppendsNothingWithoutChanges)
{
    TemporaryFolder folder;
    auto const path = folder / "same.pdf";
    layered({groupDictionary("(A)")}).write(path);
    std::string const before = readFileBytes(path);
    OptionalContentUpdate update(path.string());
    // With no setGroupMetadata call there is nothing to write: composeUpdate gives no bytes and
    // commit() writes nothing and returns false.
    EXPECT_FALSE(update.hasChanges());
    EXPECT_TRUE(update.composeUpdate().empty());
    EXPECT_FALSE(update.commit());
    EXPECT_EQ(readFileBytes(path), before);
}

TEST(OptionalContentUpdate, ChainsASecondUpdateToTheFirst)
{
    TemporaryFolder folder;
    auto const path = folder / "chain.pdf";
    layered({groupDictionary("(A)"), groupDictionary("(B)")}).write(path);
    // The first update tags both groups; the second changes group B only.
    ASSERT_TRUE(tagAll(path, kCutting));
    std::string const first = readFileBytes(path);

    {
        OptionalContentUpdate update(path.string());
        std::vector<Group> groups;
        update.listGroups(groups);
        EXPECT_EQ(groups[0].step, kCutting);
        update.setGroupMetadata(groups[1], {"Structural", "Creasing", ""});
        ASSERT_TRUE(update.commit());
    }
    std::string const second = readFileBytes(path);
    EXPECT_EQ(second.substr(0, first.size()), first);
    // The second update chains to the first: its /Prev is the first update's startxref, not the
    // original file's.
    EXPECT_NE(second.find("/Prev " + std::to_string(lastStartXRef(first)), first.size()), std::string::npos);
    EXPECT_EQ(qpdfCheckProblems(path), 0);
    EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Cutting|-");
    EXPECT_EQ(qpdfProcessingStep(path, 5), "Structural|Creasing|-");
}

TEST(OptionalContentUpdate, EveryFailedWriteStepLeavesTheFileByteIdentical)
{
    using Step = OptionalContentUpdate::WriteStep;
    for (bool stream : {false, true}) {
        // Fails commit at each step, for both section kinds. A fault after bytes were written
        // (write, sync, verify) must also cut the file back to its old length.
        for (Step step : {Step::kFileCheck, Step::kWrite, Step::kSync, Step::kVerify}) {
            // The trace shows the WriteStep's numeric value and the section kind.
            SCOPED_TRACE(std::to_string(static_cast<int>(step)) + (stream ? " stream" : " table"));
            TemporaryFolder folder;
            auto const path = folder / "fail.pdf";
            TestPdf pdf = layered({groupDictionary("(A)")});
            pdf.crossReferenceStream = stream;
            pdf.write(path);
            std::string const before = readFileBytes(path);

            OptionalContentUpdate update(path.string());
            std::vector<Group> groups;
            update.listGroups(groups);
            update.setGroupMetadata(groups[0], kCutting);
            update.injectFailureForTesting(step);
            EXPECT_THROW(update.commit(), PdfUpdateError);
            EXPECT_EQ(readFileBytes(path), before);
        }
    }
}

TEST(OptionalContentUpdate, ACutBackNeverRemovesBytesThatAnotherProgramAppended)
{
    TemporaryFolder folder;
    auto const path = folder / "shared.pdf";
    layered({groupDictionary("(A)")}).write(path);
    std::string const before = readFileBytes(path);

    OptionalContentUpdate update(path.string());
    std::vector<Group> groups;
    update.listGroups(groups);
    update.setGroupMetadata(groups[0], kCutting);
    // composeUpdate returns exactly the bytes commit appends; the final check depends on that.
    std::string const ours = update.composeUpdate();
    // Simulates another program appending "%other\n" after this update's bytes, before the failure
    // leads to a cut back.
    update.injectFailureForTesting(OptionalContentUpdate::WriteStep::kAppendedMeanwhile);
    try {
        update.commit();
        ADD_FAILURE() << "the commit went through";
    } catch (PdfUpdateError const& error) {
        EXPECT_NE(std::string(error.what()).find("not cut back: it no longer ends with the bytes this update wrote"),
                  std::string::npos)
            << error.what();
    }
    // The other program's bytes stay, and so do ours before them, which they may build on.
    EXPECT_EQ(readFileBytes(path), before + ours + "%other\n");
}

// One update of a file at a time: the lock is taken before the file is read and held until the update ends.
TEST(OptionalContentUpdate, WaitsForAnotherUpdateOfTheFileForABoundedTimeAndReadsTheFileAfterIt)
{
    using namespace std::chrono_literals;
    TemporaryFolder folder;
    auto const path = folder / "busy.pdf";
    layered({groupDictionary("(A)"), groupDictionary("(B)")}).write(path);
    std::string const before = readFileBytes(path);
    std::string cutting;
    {
        OptionalContentUpdate first(path.string());
        std::vector<Group> groups;
        first.listGroups(groups);
        first.setGroupMetadata(groups[0], kCutting);
        cutting = first.composeUpdate();
        // While an update lives, another holder cannot have the lock.
        int const probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(probe, 0);
        EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
        ::close(probe);
    }

    // Another program holds the lock.
    int const holder = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    try {
        // The 200 ms wait runs out, and the constructor throws without touching the file.
        OptionalContentUpdate update(path.string(), 200ms);
        ADD_FAILURE() << "the update did not wait for the lock";
    } catch (PdfUpdateError const& error) {
        EXPECT_EQ(std::string(error.what()), path.string() + ": another program is updating it (waited 0.2 s)");
    }
    EXPECT_EQ(readFileBytes(path), before);

    // It appends an update and lets go, while this one waits: this one reads the file as it is after that.
    std::atomic<bool> appended{false};
    bool sawTheAppendedUpdate = false;
    std::string problem;
    // This thread waits up to 30 s for the lock. Its constructor reads the file only after it gets
    // the lock.
    std::thread second([&] {
        try {
            OptionalContentUpdate update(path.string(), 30s);
            // appended is set before the holder unlocks, so true here shows that the constructor
            // returned only after the holder let go.
            sawTheAppendedUpdate = appended.load();
            std::vector<Group> groups;
            update.listGroups(groups);
            // at() throws, and so does not index past the end, if the file read held fewer than
            // two groups; the catch records the error.
            update.setGroupMetadata(groups.at(1), ProcessingStep{"Structural", "Creasing", ""});
            update.commit();
        } catch (std::exception const& error) {
            problem = error.what();
        }
    });
    // Gives the thread time to start waiting on the lock before the holder writes.
    std::this_thread::sleep_for(200ms);
    // The bytes composed by the first update were built for `before`. Appended by the holder, they
    // form a valid first update, and the thread's update must chain after them.
    ASSERT_EQ(::write(holder, cutting.data(), cutting.size()), static_cast<ssize_t>(cutting.size()));
    appended = true;
    ::flock(holder, LOCK_UN);
    second.join();
    ::close(holder);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(sawTheAppendedUpdate);
    // The holder's bytes follow the original unchanged, and the thread's update comes after both.
    EXPECT_EQ(readFileBytes(path).substr(0, before.size() + cutting.size()), before + cutting);
    EXPECT_EQ(qpdfCheckProblems(path), 0);
    EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Cutting|-");
    EXPECT_EQ(qpdfProcessingStep(path, 5), "Structural|Creasing|-");
}

// A cross-reference stream takes the next object number and /Size one more, which must stay a PDF integer.
TEST(OptionalContentUpdate, RefusesAnUpdateThatWouldNumberPastTheLargestPdfInteger)
{
    struct Row {
        int streamNumber; // of the file's own cross-reference stream
        bool fits;
    };
    // The file's stream 2147483645 makes the new stream 2147483646 with /Size 2147483647, the
    // largest PDF integer, which fits. One higher needs /Size 2147483648, which is refused.
    Row const rows[] = {{2147483645, true}, {2147483646, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.streamNumber);
        TemporaryFolder folder;
        auto const path = folder / "high.pdf";
        TestPdf pdf = layered({groupDictionary("(A)")});
        pdf.crossReferenceStream = true;
        pdf.crossReferenceStreamNumber = row.streamNumber;
        pdf.write(path);
        ASSERT_EQ(qpdfCheckProblems(path), 0);
        std::string const before = readFileBytes(path);
        if (row.fits) {
            ASSERT_TRUE(tagAll(path, kCutting));
            EXPECT_NE(readFileBytes(path).find("2147483646 0 obj\n<< /Type /XRef /Size 2147483647 "), std::string::npos);
            EXPECT_EQ(qpdfCheckProblems(path), 0);
            EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Cutting|-");
            continue;
        }
        try {
            tagAll(path, kCutting);
            ADD_FAILURE() << "the update was written";
        } catch (PdfUpdateError const& error) {
            EXPECT_EQ(std::string(error.what()), path.string() + ": it has too many objects: the update would need "
                                                                 "the object count (/Size) 2147483648, past "
                                                                 "2147483647, the largest integer a PDF holds");
        }
        // The refusal happens before anything is appended.
        EXPECT_EQ(readFileBytes(path), before);
    }
}

// A classic-table file whose objects follow a hole of NUL bytes (white space to a PDF), so that its end is at
// `end`: a file of gigabytes that takes a few blocks on a file system that stores holes. False when the file system
// stored the hole (the file is then removed).
bool writeWithHoleBefore(std::filesystem::path const& path, long long end)
{
    // The catalog, pages tree, page and group become objects 1 to 4.
    std::vector<std::string> const objects = {
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [4 0 R] >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        groupDictionary("(A)")};
    // Laid out once to learn the length (offsets of as many digits), then again from where it must start.
    auto const layOut = [&](long long start) {
        std::string body;
        // A table of five entries: the free entry for object 0, then objects 1 to 4.
        std::string table = "xref\n0 5\n0000000000 65535 f\r\n";
        for (std::size_t i = 0; i < objects.size(); ++i) {
            char entry[24];
            // Offsets are zero-padded to ten digits and count from `start`, where the body is
            // placed past the header and the hole.
            std::snprintf(entry, sizeof entry, "%010lld 00000 n\r\n", start + static_cast<long long>(body.size()));
            table += entry;
            body += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        // section is the offset of the "xref" keyword, which startxref names.
        long long const section = start + static_cast<long long>(body.size());
        return body + table + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(section) + "\n%%EOF\n";
    };
    // The text's length does not change with `start` as long as its numbers keep their digit
    // counts, so starting at end minus that length makes the last byte land at `end`.
    long long const start = end - static_cast<long long>(layOut(end).size());
    std::string const body = layOut(start);
    int const descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return false;
    // The 9-byte header goes at offset 0 and the body, by pwrite, at `start`. The bytes in between
    // are never written and read as NULs.
    bool const written = ::write(descriptor, "%PDF-1.7\n", 9) == 9 &&
                         ::pwrite(descriptor, body.data(), body.size(), start) == static_cast<ssize_t>(body.size());
    struct stat status {};
    // st_blocks counts 512-byte units, so under 16 MiB allocated means the file system kept the
    // hole.
    bool const sparse = ::fstat(descriptor, &status) == 0 && status.st_blocks * 512LL < (16LL << 20);
    ::close(descriptor);
    if (!written || !sparse) std::filesystem::remove(path);
    return written && sparse;
}

TEST(OptionalContentUpdate, WritesOffsetsOfLargeFilesAndRefusesOnesATableCannotHold)
{
    struct Row {
        long long end; // of the file before the update
        bool fits;
    };
    // The update's own objects take more than 50 bytes and less than 4,000 before its section. Offsets past
    // the largest integer are written as large files need them; ten digits are all a table holds.
    Row const rows[] = {{2147483647LL + 1000, true}, {9999999999LL - 50, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.end);
        TemporaryFolder folder;
        auto const path = folder / "large.pdf";
        if (!writeWithHoleBefore(path, row.end))
            GTEST_SKIP() << "the temporary folder's file system does not store a large file as a hole";
        auto const before = std::filesystem::file_size(path);
        if (row.fits) {
            ASSERT_TRUE(tagAll(path, kCutting));
            EXPECT_EQ(qpdfProcessingStep(path, 4), "Structural|Cutting|-");
            continue;
        }
        try {
            tagAll(path, kCutting);
            ADD_FAILURE() << "the update was written";
        } catch (PdfUpdateError const& error) {
            std::string const text = error.what();
            EXPECT_EQ(text.rfind(path.string() + ": it is too large: the update would need the offset 1000000", 0), 0u)
                << text;
            EXPECT_NE(text.find(", past 9999999999, the largest a cross-reference table holds"), std::string::npos)
                << text;
        }
        // The size is compared, not the bytes, since reading gigabytes back is costly; a refusal
        // appends nothing.
        EXPECT_EQ(std::filesystem::file_size(path), before);
    }
}

TEST(OptionalContentUpdate, RefusesToWriteIntoAFileChangedSinceItWasRead)
{
    TemporaryFolder folder;
    auto const path = folder / "changed.pdf";
    layered({groupDictionary("(A)")}).write(path);
    OptionalContentUpdate update(path.string());
    std::vector<Group> groups;
    update.listGroups(groups);
    update.setGroupMetadata(groups[0], kCutting);

    // writeFileBytes does not take the advisory lock, so it can change the file behind the live
    // update.
    std::string const changed = readFileBytes(path) + "% appended by someone else\n";
    writeFileBytes(path, changed);
    // Commit checks that the file is still as it was read and refuses to write into the changed
    // one, leaving its bytes as they are.
    EXPECT_THROW(update.commit(), PdfUpdateError);
    EXPECT_EQ(readFileBytes(path), changed);
}

TEST(OptionalContentUpdate, RefusesDamagedCrossReferenceData)
{
    TemporaryFolder folder;
    auto const path = folder / "damaged.pdf";
    std::string const good = layered({groupDictionary("(A)")}).build();
    struct Case {
        char const* what;
        std::string bytes;
    };
    std::string wrongStartXRef = good;
    // Adding 10 skips "startxref\n", so its first digit is replaced by 1.
    wrongStartXRef.replace(wrongStartXRef.rfind("startxref\n") + 10, 1, "1");
    std::string shiftedGroup = good;
    // An inserted byte moves the object one byte past the offset its table entry gives. The
    // constructor must check offsets and refuse.
    shiftedGroup.insert(shiftedGroup.find("4 0 obj"), "X");
    std::string shiftedCatalog = good;
    shiftedCatalog.insert(shiftedCatalog.find("1 0 obj"), "X");
    for (Case const& c : {Case{"startxref into an object", wrongStartXRef}, Case{"group offset off", shiftedGroup},
                          Case{"catalog offset off", shiftedCatalog}, Case{"no PDF", "%PDF-1.7\nnothing\n"}}) {
        SCOPED_TRACE(c.what);
        writeFileBytes(path, c.bytes);
        // Each damaged file is refused already in the constructor, with no write.
        EXPECT_THROW(OptionalContentUpdate(path.string()), PdfUpdateError);
        EXPECT_EQ(readFileBytes(path), c.bytes);
    }
    EXPECT_THROW(OptionalContentUpdate((folder / "missing.pdf").string()), PdfUpdateError);
}

// Encrypts a generated file with qpdf's writer.
void encrypt(std::filesystem::path const& in, std::filesystem::path const& out, int revision, std::string const& user,
             bool allowModify)
{
    QPDF pdf;
    pdf.processFile(in.string().c_str());
    QPDFWriter writer(pdf, out.string().c_str());
    // A static /ID makes the writer's output repeatable.
    writer.setStaticID(true);
    // Revisions 3 and 4 use qpdf's weak-algorithm setters and 6 the AES-256 one. allowModify sets
    // the permission to modify the document.
    if (revision == 3)
        writer.setR3EncryptionParametersInsecure(user.c_str(), "owner", true, true, true, true, true, allowModify,
                                                 qpdf_r3p_full);
    else if (revision == 4)
        writer.setR4EncryptionParametersInsecure(user.c_str(), "owner", true, true, true, true, true, allowModify,
                                                 qpdf_r3p_full, true, true);
    else
        writer.setR6EncryptionParameters(user.c_str(), "owner", true, true, true, true, true, allowModify,
                                         qpdf_r3p_full, true);
    writer.write();
}

TEST(OptionalContentUpdate, EncryptsTheStringsOfRewrittenGroupsWithTheFilesKey)
{
    TemporaryFolder folder;
    // The escaped parentheses read as plain parentheses, giving the name "Stanze (innen)" checked
    // below. The /Note is a second string that must be encrypted.
    layered({groupDictionary("(Stanze \\(innen\\))", "/Intent [/View /Design] /Note (a note)")})
        .write(folder / "plain.pdf");
    for (int revision : {3, 4, 6}) {
        SCOPED_TRACE(revision);
        auto const path = folder / ("r" + std::to_string(revision) + ".pdf");
        // An empty user password lets the file open without a password, so the update may proceed.
        encrypt(folder / "plain.pdf", path, revision, "", true);
        // The copy of the encrypted original lets trailerLosses compare the trailers before and
        // after.
        std::filesystem::copy_file(path, folder / "before.pdf", std::filesystem::copy_options::overwrite_existing);
        std::string const before = readFileBytes(path);
        ASSERT_TRUE(tagAll(path, kCutting));
        EXPECT_EQ(trailerLosses(folder / "before.pdf", path), "");
        std::string const after = readFileBytes(path);
        EXPECT_EQ(after.substr(0, before.size()), before);
        // The name is not in the clear in the appended bytes.
        EXPECT_EQ(after.find("innen", before.size()), std::string::npos);
        EXPECT_EQ(qpdfCheckProblems(path), 0);

        QPDF pdf;
        pdf.processFile(path.string().c_str());
        std::vector<QPDFObjectHandle> groups = pdf.getRoot().getKey("/OCProperties").getKey("/OCGs").getArrayAsVector();
        ASSERT_EQ(groups.size(), 1u);
        // qpdf decrypts the rewritten strings back to their values, which shows they were
        // encrypted with the right key.
        EXPECT_EQ(groups[0].getKey("/Name").getStringValue(), "Stanze (innen)");
        EXPECT_EQ(groups[0].getKey("/Note").getStringValue(), "a note");
        EXPECT_EQ(groups[0].getKey("/GTS_Metadata").getKey("/GTS_ProcStepsType").getName(), "/Cutting");
    }
}

TEST(OptionalContentUpdate, RefusesEncryptedFilesItMayNotChange)
{
    TemporaryFolder folder;
    layered({groupDictionary("(A)")}).write(folder / "plain.pdf");
    struct Case {
        char const* what;
        int revision;
        std::string user;
        bool allowModify;
        std::string reason; // what the error says after the path
    };
    std::string const password = "it is encrypted and opens only with a password";
    for (Case const& c : {Case{"user password", 4, "secret", true, password},
                          Case{"user password R6", 6, "secret", true, password},
                          Case{"changes forbidden", 4, "", false, "the file's permissions forbid changes"}}) {
        SCOPED_TRACE(c.what);
        auto const path = folder / "locked.pdf";
        encrypt(folder / "plain.pdf", path, c.revision, c.user, c.allowModify);
        std::string const before = readFileBytes(path);
        try {
            OptionalContentUpdate update(path.string());
            ADD_FAILURE() << "the file was opened for an update";
        } catch (PdfUpdateError const& error) {
            EXPECT_EQ(std::string(error.what()), path.string() + ": " + c.reason);
        }
        EXPECT_EQ(readFileBytes(path), before);
    }
}

} // namespace
