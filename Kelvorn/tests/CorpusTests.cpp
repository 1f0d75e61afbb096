// Every file of the shared PDF corpus is either updated so that qpdf, Poppler and MuPDF read the new keys, or
// refused and left byte-identical.

#include "Kelvorn/OptionalContentUpdate.h"

#include "Kelvorn/tests/Support/PdfChecks.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Nimbrel::Kelvorn::OptionalContentUpdate;
using Nimbrel::Kelvorn::PdfUpdateError;
using Nimbrel::Kelvorn::ProcessingStep;
using namespace Nimbrel::Testing;
using Kind = OptionalContentUpdate::SectionKind;

// kUpdated expects the steps to be written and committed. kRefused expects the constructor to
// throw PdfUpdateError and the file to stay byte-identical. kNoGroups expects listGroups to report
// something other than kListed and commit to return false.
enum class Outcome { kUpdated, kRefused, kNoGroups };

// The expected outcome, cross-reference section kind and number of groups listGroups returns for
// one corpus file; groups is 0 for refused files and for those without groups.
struct CorpusFile {
    char const* name;
    Outcome outcome;
    Kind kind;
    std::size_t groups;
};

// Lets gtest print a parameter by its file name alone in failure output.
std::ostream& operator<<(std::ostream& out, CorpusFile const& file)
{
    return out << file.name;
}

CorpusFile const kFiles[] = {
    {"bug1146106.pdf", Outcome::kUpdated, Kind::kClassicTable, 2},
    {"bug1650302_reduced.pdf", Outcome::kUpdated, Kind::kXRefStream, 2},
    {"bug1782186.pdf", Outcome::kRefused, Kind::kClassicTable, 0},         // needs a user password
    {"cid_cff.pdf", Outcome::kUpdated, Kind::kClassicTable, 1},
    {"derived-aes256-r6-user.pdf", Outcome::kRefused, Kind::kXRefStream, 0}, // needs a user password
    {"derived-rc4-128.pdf", Outcome::kUpdated, Kind::kClassicTable, 3},
    {"issue11144_reduced.pdf", Outcome::kUpdated, Kind::kXRefStream, 3},
    {"issue12706.pdf", Outcome::kUpdated, Kind::kHybridTable, 1}, // newest section: an empty table with /XRefStm
    {"issue13520.pdf", Outcome::kUpdated, Kind::kClassicTable, 3},
    {"issue1453.pdf", Outcome::kUpdated, Kind::kXRefStream, 1},
    {"issue15716.pdf", Outcome::kUpdated, Kind::kClassicTable, 2},
    {"issue17069.pdf", Outcome::kUpdated, Kind::kXRefStream, 1},
    {"issue18823.pdf", Outcome::kUpdated, Kind::kXRefStream, 7},
    {"issue19633.pdf", Outcome::kNoGroups, Kind::kXRefStream, 0}, // the catalog has no /OCProperties
    {"issue269_2.pdf", Outcome::kUpdated, Kind::kClassicTable, 49},
    {"issue9949.pdf", Outcome::kUpdated, Kind::kClassicTable, 1},
    {"pdf20-utf8-test-a2828f9.pdf", Outcome::kUpdated, Kind::kClassicTable, 2},
    {"pdf20-utf8-test.pdf", Outcome::kRefused, Kind::kClassicTable, 0}, // damaged cross-reference data
    {"pdftex-ocgx2-xrefstream.pdf", Outcome::kUpdated, Kind::kXRefStream, 3},
    {"visibility_expressions.pdf", Outcome::kUpdated, Kind::kClassicTable, 3},
};

// The colorant holds a space, a "#" and non-ASCII bytes, so the check below can see them escaped
// in the written PDF name as #20, #23 and #C3#9C.
ProcessingStep const kStep{"Structural", "Cutting", "Spot #1 \xC3\x9C"};

class Corpus : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(Corpus, IsUpdatedSoThatEveryReaderSeesTheKeysOrLeftByteIdentical)
{
    NIMBREL_REQUIRE_CORPUS(corpus);
    CorpusFile const& file = GetParam();
    TemporaryFolder folder;
    auto const path = folder / file.name;
    // Each run works on a copy in its own folder, so the corpus itself is never changed.
    std::filesystem::copy_file(corpus / file.name, path);
    // The copy may inherit a read-only mode from the corpus; the update writes to the file in
    // place.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    std::string const original = readFileBytes(path);

    if (file.outcome == Outcome::kRefused) {
        EXPECT_THROW(OptionalContentUpdate(path.string()), PdfUpdateError);
        EXPECT_EQ(readFileBytes(path), original);
        return;
    }

    std::vector<OptionalContentUpdate::Group> groups;
    {
        // The inner block ends the update's lifetime before the file is read back and handed to
        // the outside tools.
        OptionalContentUpdate update(path.string());
        EXPECT_EQ(update.getSectionKind(), file.kind);
        auto const listing = update.listGroups(groups);
        // ASSERT rather than EXPECT, so a wrong count stops the test before the per-group loops
        // run.
        ASSERT_EQ(groups.size(), file.groups);
        if (file.outcome == Outcome::kNoGroups) {
            EXPECT_NE(listing, OptionalContentUpdate::Listing::kListed);
            EXPECT_FALSE(update.commit());
            EXPECT_EQ(readFileBytes(path), original);
            return;
        }
        for (auto const& group : groups) update.setGroupMetadata(group, kStep);
        ASSERT_TRUE(update.commit());
    }

    std::string const updated = readFileBytes(path);
    // An incremental update only appends: the file grows and the old bytes stay a prefix.
    ASSERT_GT(updated.size(), original.size());
    EXPECT_EQ(updated.compare(0, original.size(), original), 0) << "the original bytes are no longer a prefix";
    // The updated file may show no more qpdf problems than the untouched corpus file did.
    EXPECT_LE(qpdfCheckProblems(path), qpdfCheckProblems(corpus / file.name));
    EXPECT_EQ(runCommand("pdfinfo " + quoted(path)).status, 0);
    EXPECT_EQ(runCommand("mutool show " + quoted(path) + " trailer").status, 0);
    EXPECT_EQ(trailerLosses(corpus / file.name, path), "");
    for (auto const& group : groups) {
        SCOPED_TRACE(group.objectNumber);
        // The three values come back joined by "|", e.g. "Structural|Cutting|" followed by the
        // colorant.
        EXPECT_EQ(qpdfProcessingStep(path, group.objectNumber), kStep.group + "|" + kStep.type + "|" + kStep.colorant);
        CommandOutput const shown = runCommand("mutool show " + quoted(path) + " " + std::to_string(group.objectNumber));
        EXPECT_NE(shown.text.find("/GTS_ProcStepsType /Cutting"), std::string::npos) << shown.text;
        EXPECT_NE(shown.text.find("/GWG__ProcStepsColorant /Spot#20#231#20#C3#9C"), std::string::npos) << shown.text;
    }

    // A second run with the same steps reads them back and appends nothing.
    OptionalContentUpdate again(path.string());
    // Re-listing must give the same groups in the same order, each now carrying kStep.
    std::vector<OptionalContentUpdate::Group> reread;
    again.listGroups(reread);
    ASSERT_EQ(reread.size(), groups.size());
    for (std::size_t i = 0; i < reread.size(); ++i) {
        EXPECT_EQ(reread[i].name, groups[i].name);
        EXPECT_EQ(reread[i].step, kStep);
    }
    // With every step already equal, commit reports that it wrote nothing, and the bytes match the
    // first update's.
    EXPECT_FALSE(again.commit());
    EXPECT_EQ(readFileBytes(path), updated);
}

INSTANTIATE_TEST_SUITE_P(SharedPdfs, Corpus, ::testing::ValuesIn(kFiles),
                         [](::testing::TestParamInfo<CorpusFile> const& info) {
                             std::string name;
                             // Any character that is not a letter or digit becomes "_", so
                             // "issue269_2.pdf" gives the test name "issue269_2_pdf".
                             for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
