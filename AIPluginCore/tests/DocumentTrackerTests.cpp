/*
 * Checks the document tracker against a simulated host. The fixture registers the tracker's
 * changed and write-complete callbacks, turns scripted steps into host actions, and compares the
 * recorded announcements with expected lines. Events are stored by host handle and only turned
 * into names when read, so a name can be given to a new document between rows. Further tests look
 * documents up by handle, file path and ID, give the tracker a factory that makes nothing, query a
 * background document, close one while discarding changes, and open files directly.
 */
#include "AIPluginCore/Dictionary.h"
#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/tests/DocumentTestSupport.h"
#include "HostSim/Fixture.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/tests/Support/LogCapture.h"
#include "SystemCore/tests/Support/NativeTemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore {
namespace {

using Testing::DocumentsInHost;
using Strings = std::vector<std::string>;

// Drives documents named by letters through scripted steps and records the tracker's announcements, read as
// "<name> <currentChanged>" and "written <name>". Titled documents have files in the test's folder.
class DocumentTrackerTest : public DocumentsInHost {
protected:
    // Both callbacks append to the same list, so the order of change and write announcements
    // across documents is kept as the tracker makes them.
    DocumentTrackerTest()
    {
        tracker->setChangedCallBack([this](DocumentPtr const& document, bool currentChanged) {
            // The flag is stored as a suffix with its leading space, so announced() can append it
            // straight after the name.
            events.emplace_back(document->getAIDocumentHandle(), currentChanged ? " true" : " false");
        });
        tracker->setWriteOnDiskCompleteCallBack([this](DocumentPtr& document) {
            // The " written" marker is the one text announced() recognises, to put the word before
            // the name.
            events.emplace_back(document->getAIDocumentHandle(), " written");
        });
    }

    // The announcements so far, with the documents' names.
    Strings announced() const
    {
        Strings lines;
        // Each event's handle is looked up by a linear scan over every known name, and a handle
        // never named stays "?". If two names map to the same handle, the one later in the map's
        // order wins.
        for (auto const& [handle, what] : events) {
            std::string name = "?";
            for (auto const& [known, knownHandle] : handles)
                if (knownHandle == handle) name = known;
            // For example, (handle of A, " true") gives "A true" and (handle of A, " written")
            // gives "written A".
            lines.push_back(what == " written" ? "written " + name : name + what);
        }
        return lines;
    }
    // The file of a titled document (made, so that it exists as a saved document's file does).
    std::string fileOf(std::string const& name, std::string const& folderName = "docs")
    {
        // Creates the folder and any parents, and does nothing if they exist already.
        std::filesystem::create_directories(folder / folderName);
        std::filesystem::path const file = folder / folderName / (name + ".ai");
        // Writes an empty file on each call, replacing whatever content an earlier call or test
        // wrote there.
        Testing::writeFileBytes(file, "");
        return file.string();
    }

    // Steps: "new A", "open A" (titled, with a file), "activate A", "change A", "save A", "saveAs A", "copy A",
    // "close A", "select A".
    void run(Strings const& steps)
    {
        // Each step is split at whitespace into a verb and a name; a step with no name leaves the
        // name empty.
        for (std::string const& step : steps) {
            std::istringstream words(step);
            std::string verb, name;
            words >> verb >> name;
            // Only "new" and "open" store a handle, replacing any earlier one of that name; every
            // other verb uses at(), which throws std::out_of_range for a name not made yet.
            // "saveAs" saves to the document's own file in the docs folder, while "copy" writes to
            // a file of the same name in the "elsewhere" folder. An unknown verb fails the test
            // and, as FAIL() returns from run, skips the remaining steps.
            if (verb == "new") handles[name] = actions.newDocument();
            else if (verb == "open") handles[name] = actions.open(nlohmann::json{{"path", fileOf(name)}});
            else if (verb == "activate") actions.activate(handles.at(name));
            else if (verb == "change") actions.change(handles.at(name));
            else if (verb == "save") actions.save(handles.at(name));
            else if (verb == "saveAs") actions.save(handles.at(name), fileOf(name));
            else if (verb == "copy") actions.writeCopy(handles.at(name), fileOf(name, "elsewhere"));
            else if (verb == "close") actions.close(handles.at(name));
            else if (verb == "select") actions.selectArt(handles.at(name), {});
            else FAIL() << "unknown step " << step;
        }
    }

    // Kept across the rows of a test: rows reuse names, and "new" or "open" overwrites the entry.
    std::map<std::string, AIDocumentHandle> handles;
    // Announcements in the order the callbacks ran, cleared by the tests before the steps whose
    // announcements they check.
    std::vector<std::pair<AIDocumentHandle, std::string>> events;
};

TEST_F(DocumentTrackerTest, AnnouncesChangesAndTheCurrentDocumentAsTheHostReportsThem)
{
    struct Row {
        Strings steps;
        Strings expected;
    };
    // Each expected line is either a name followed by whether the current document changed, or
    // "written" followed by a name; for instance, the first row makes A, which is announced as
    // becoming current.
    std::vector<Row> const rows = {
        {{"new A"}, {"A true"}},
        // A save announces the new path once; a save that changes nothing announces nothing, but the file is
        // written all the same.
        {{"new A", "saveAs A", "save A"}, {"A true", "A false", "written A", "written A"}},
        {{"new A", "new B", "activate A", "select A"}, {"A true", "B true", "A true"}},
        {{"open A", "change A", "select A"}, {"A true", "A false"}},
        // Closing the current document; closing a background one re-announces the current one.
        {{"new A", "new B", "close B"}, {"A true", "B true", "B true"}},
        {{"new A", "new B", "close A"}, {"A true", "B true", "A false", "B true"}},
        // A copy to another file belongs to no tracked document.
        {{"open A", "copy A"}, {"A true"}},
    };
    // The rows share one fixture, so each row starts by forgetting earlier announcements and ends
    // by closing every host document.
    for (Row const& row : rows) {
        events.clear();
        run(row.steps);
        EXPECT_EQ(announced(), row.expected) << ::testing::PrintToString(row.steps);
        while (!documents.order().empty()) actions.close(reinterpret_cast<AIDocumentHandle>(documents.order().front()));
        // Every close must have removed its document from the tracker, so the next row starts with
        // nothing tracked.
        EXPECT_TRUE(tracker->getDocuments().empty());
    }
}

TEST_F(DocumentTrackerTest, AWrittenOwnFileMarksTheDocumentUnmodified)
{
    run({"open A", "change A"});
    // The document the tracker holds for A, kept so its flag can be read after the save.
    DocumentPtr const document = current();
    EXPECT_TRUE(document->fastIsModified());
    // Only the save's announcements are compared below.
    events.clear();
    run({"save A"});
    // The save announces A without a change of current document, and then the write-complete
    // callback runs.
    EXPECT_EQ(announced(), (Strings{"A false", "written A"}));
    EXPECT_FALSE(document->fastIsModified());
}

TEST_F(DocumentTrackerTest, AWriteCallbackThatFailsLeavesTheDocumentModifiedForTheNextSave)
{
    run({"open A"});
    DocumentPtr const document = current();
    using Throw = std::function<void()>;
    // Three failures: the library's own exception type, a standard exception, and a standard
    // exception with an empty message.
    std::vector<std::pair<Throw, std::string>> const failures = {
        {[] { throw SystemCore::Exceptions::Exception("file could not be written"); }, "file could not be written"},
        {[] { throw std::runtime_error("disk full"); }, "disk full"},
        {[] { throw std::runtime_error(""); }, ""},
    };
    for (auto const& [failure, reason] : failures) {
        SCOPED_TRACE(reason);
        // Replaces the fixture's recording callback, so no "written" event is recorded here; the
        // lambda holds a reference to the table entry, which outlives the loop body.
        tracker->setWriteOnDiskCompleteCallBack([&failure](DocumentPtr&) { failure(); });
        // Each pass modifies A again, so the save has a change to keep or clear.
        run({"change A"});
        // Started after the change, so only the save's log lines are captured.
        Testing::LogCapture log(getLogger());
        // The tracker catches the callback's exception rather than letting the save throw.
        EXPECT_NO_THROW(run({"save A"}));
        EXPECT_TRUE(document->fastIsModified());
        // The host's own record of A agrees that it is still modified.
        EXPECT_EQ(actions.dump(handles.at("A")).value("modified", false), true);
        // One warning naming the file, with the exception's message in parentheses; for the empty
        // message the parentheses are empty.
        EXPECT_EQ(log.lines(), Strings{"WARN " + fileOf("A") +
                                       ": the written file was not post-processed; the document stays modified (" +
                                       reason + ")"});
    }
}

TEST_F(DocumentTrackerTest, LooksDocumentsUpByHandlePathAndID)
{
    Testing::requireNativePath(folder.path());
    // Made without a notification: not tracked until asked for while current.
    std::string const quietFile = fileOf("quiet");
    // Loaded straight into the simulator's documents, so the tracker gets no notification for it.
    auto const quiet =
        reinterpret_cast<AIDocumentHandle>(HostSim::Fixture::load(documents, nlohmann::json{{"path", quietFile}}));
    EXPECT_TRUE(tracker->getDocuments().empty());
    // The lookup by handle both answers the document and starts tracking it.
    DocumentPtr const found = tracker->getDocument(quiet);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(tracker->getDocuments().size(), 1u);
    // A second lookup answers the same object and adds no second entry.
    EXPECT_EQ(tracker->getDocument(quiet), found);

    run({"new U", "new V"});
    // The two new documents join the quiet one.
    ASSERT_EQ(tracker->getDocuments().size(), 3u);
    // The same file, named as a POSIX path, finds the quiet document.
    EXPECT_EQ(tracker->getDocumentByFilePath(SystemCore::OSFilePath(quietFile, SystemCore::OSFilePath::kPOSIXPath)),
              found);
    // Untitled documents have no file: an empty path names none of them.
    EXPECT_EQ(tracker->getDocumentByFilePath(SystemCore::OSFilePath()), nullptr);
    // A path made from an empty text also names no document.
    EXPECT_EQ(tracker->getDocument(SystemCore::OSFilePath("", SystemCore::OSFilePath::kPOSIXPath)), nullptr);

    // The ID stays the same between calls, differs from the current document's, and finds the
    // document again.
    std::string const id = found->getID();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(found->getID(), id);
    EXPECT_NE(current()->getID(), id);
    EXPECT_EQ(tracker->getDocumentByDocumentID(id), found);
    // An ID that belongs to no document gives null rather than an error.
    EXPECT_EQ(tracker->getDocumentByDocumentID("no-such-id"), nullptr);

    // A separate Document object for the same host handle; the lookup below answers the tracked
    // object, not this one.
    auto const outsider = std::make_shared<Document>(pluginObject(), quiet);
    EXPECT_EQ(tracker->getDocument(outsider), found);
    // No document is no document: nothing is tracked for it.
    EXPECT_EQ(tracker->getDocument(DocumentPtr()), nullptr);
    // None of the lookups since the new documents added an entry.
    EXPECT_EQ(tracker->getDocuments().size(), 3u);
}

TEST_F(DocumentTrackerTest, AFactoryWithoutADocumentTracksNothing)
{
    // The factory answers an empty pointer for every handle.
    tracker->setDocumentFactory([](Plugin&, AIDocumentHandle const&) { return DocumentPtr(); });
    Testing::LogCapture log(getLogger());
    run({"new A"});
    EXPECT_TRUE(tracker->getDocuments().empty());
    // Without a document, no callback runs.
    EXPECT_TRUE(events.empty());
    // The error is logged exactly once, for the one new document.
    EXPECT_EQ(log.count("ERROR the document factory made no document: the current document is not tracked"), 1u);
}

TEST_F(DocumentTrackerTest, ABackgroundDocumentAnswersFromItsCacheAndReadsNothingOfTheFrontOne)
{
    Testing::requireNativePath(folder.path());
    // A is opened first and then pushed into the background by the loaded document.
    run({"open A"});
    DocumentPtr const background = current();
    // The loaded document becomes the front one, with one dictionary entry, one layer and one
    // artboard.
    load(R"({"dictionary": {"mark": 1}, "layers": [{"name": "L"}], "artboards": [{"rect": [0, 10, 10, 0]}]})");
    DocumentPtr front = current();
    EXPECT_EQ(front->getLayers(front).size(), 1u);
    EXPECT_EQ(front->getRecordedDictionary().entryAsInteger("mark"), 1);

    Testing::LogCapture log(getLogger());
    // The background document answers its file path without an error line, as the log comparison
    // below shows.
    EXPECT_EQ(background->getFilePath().getOSPath(SystemCore::OSFilePath::kPOSIXPath), fileOf("A"));
    DocumentPtr self = background;
    // Each of these four calls answers an empty result and logs one error, in call order.
    EXPECT_TRUE(background->getLayers(self).empty());
    EXPECT_EQ(background->getLayerByName(self, "L"), nullptr);
    EXPECT_FALSE(background->getRecordedDictionary().hasEntry("mark"));
    EXPECT_EQ(background->getNrOfArtboards(), 0u);
    EXPECT_EQ(log.lines(), (Strings{"ERROR getLayers called when this is not the front document",
                                    "ERROR Layer.getLayerByName called when this is not the front document",
                                    "ERROR getRecordedDictionary called when this is not the front document",
                                    "ERROR getNrOfArtboards called when this is not the front document"}));

    // Starting at -1 shows whether getBounds wrote each output.
    double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    front->getBounds(x1, y1, x2, y2);
    EXPECT_EQ(x1, 0);
    // Expected in millimetres: 612 × 25.4 / 72 ≈ 215.9 here and 792 × 25.4 / 72 ≈ 279.4 below.
    EXPECT_NEAR(x2, 612 * 25.4 / 72, 1e-9);
    EXPECT_NEAR(y2, 792 * 25.4 / 72, 1e-9);
    // The errors of the background calls left the front document's artboard count unchanged.
    EXPECT_EQ(front->getNrOfArtboards(), 1u);
}

TEST_F(DocumentTrackerTest, CloseAndDiscardChangesBringsTheDocumentForwardFirst)
{
    // A has unsaved changes and sits in the background behind B when it is closed.
    run({"open A", "change A", "new B"});
    DocumentPtr const a = tracker->getDocument(handles.at("A"));
    events.clear();
    // True means the host document was closed despite its changes.
    ASSERT_TRUE(a->closeAndDiscardChanges());
    // The Document object outlives its host document and is left without a handle.
    EXPECT_EQ(a->getAIDocumentHandle(), nullptr);
    EXPECT_EQ(documents.order().size(), 1u);
    // With no handle left, a further close answers false.
    EXPECT_FALSE(a->close()); // no host document any more
    // Both announcements name A as current; none names B, although B is the only document left.
    EXPECT_EQ(announced(), (Strings{"A true", "A true"}));
}

TEST_F(DocumentTrackerTest, OpensAFileAsAPlainDocumentOrAnswersNull)
{
    Testing::requireNativePath(folder.path());
    std::string const file = fileOf("opened");
    // Replaces the empty file with content the simulator reads as a document with one layer.
    Testing::writeFileBytes(file, R"({"layers": [{"name": "Only"}]})");
    DocumentPtr opened = Document::openDocument(pluginObject(), SystemCore::OSFilePath(file, SystemCore::OSFilePath::kPOSIXPath));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getLayers(opened).size(), 1u);
    EXPECT_EQ(tracker->getDocuments().size(), 1u); // the host's opened notification tracked its own object
    // The tracked object differs from the one openDocument returned, though both have the same
    // handle.
    EXPECT_NE(tracker->getDocument(opened->getAIDocumentHandle()), opened);
    // A file that does not exist opens nothing.
    EXPECT_EQ(Document::openDocument(pluginObject(), SystemCore::OSFilePath(file + ".missing", SystemCore::OSFilePath::kPOSIXPath)),
              nullptr);
    // The temporary document opens the same file again.
    EXPECT_NE(Document::openTemporaryDocument(pluginObject(), SystemCore::OSFilePath(file, SystemCore::OSFilePath::kPOSIXPath)),
              nullptr);
    EXPECT_EQ(tracker->getDocuments().size(), 1u); // a temporary document is not announced
}

} // namespace
} // namespace Nimbrel::AIPluginCore
