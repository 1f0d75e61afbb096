/*
 * Exercises the process-wide panel runtime that every test reaches through PanelRuntime::get(). It
 * covers reading extension manifests, and loading, showing, hiding and closing panels. It also
 * covers an event bus where dispatches are only queued until pump() delivers them to listeners in
 * registration order. Each test resets the singleton before and after it runs, so nothing carries
 * between tests. Recorder listeners journal what they receive and can act from inside delivery,
 * which checks ordering, re-entry, removal and thrown errors. The last tests reach the same
 * runtime through the library's exported C calls, and through SimPanel objects talking to an
 * echoing API listener.
 */
#include "HostSim/PanelRuntime.h"
#include "HostSim/SimPanel.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::HostSim {
namespace {

using nlohmann::json;

class PanelRuntimeTest : public ::testing::Test {
protected:
    // The runtime is a singleton, so resetting it both before and after each test keeps what one
    // test installs, registers or queues out of the next.
    void SetUp() override { runtime().reset(); }
    void TearDown() override { runtime().reset(); }
    static PanelRuntime& runtime() { return PanelRuntime::get(); }

    // Builds an application-scope event from the given type, extension ID and data, with a null
    // third field, and returns dispatchEvent's code. Any of the three arguments may be null, so
    // tests can probe how the runtime treats missing fields.
    static PlugPlugErrorCode dispatch(char const* type, char const* extensionID, char const* data)
    {
        csxs::event::Event const event{type, csxs::event::kEventScope_Application, nullptr, extensionID, data};
        return runtime().dispatchEvent(&event);
    }
};

// Records what it receives, and can dispatch, pump or remove listeners while it is being called.
struct Recorder {
    // The journal is borrowed, not owned: it must outlive every delivery to this recorder, and
    // several recorders may share one to show the interleaving of their calls.
    Recorder(std::string recorderName, std::vector<std::string>* recorderJournal)
        : name(std::move(recorderName)), journal(recorderJournal)
    {
    }

    std::string name;
    std::vector<std::string>* journal;
    // depth counts how many calls of listener are running on this recorder at once, and deepest
    // keeps its highest value. A deepest of 1 therefore means delivery never re-entered the
    // listener.
    int depth = 0;
    int deepest = 0;
    // Runs after the journal entry and inside the depth count, so whatever it dispatches, pumps or
    // removes happens during delivery.
    std::function<void(csxs::event::Event const&)> action;

    // Matches the runtime's C listener signature, and context must be the Recorder registered with
    // it. For example, name "first" with data "call" journals "first:call", and null data journals
    // "first:<null>".
    static void listener(csxs::event::Event const* event, void* context)
    {
        auto& self = *static_cast<Recorder*>(context);
        ++self.depth;
        self.deepest = std::max(self.deepest, self.depth);
        self.journal->push_back(self.name + ":" + (event->data ? event->data : "<null>"));
        if (self.action) self.action(*event);
        --self.depth;
    }
};

// Each manifest is read on its own into one runtime, so valid rows accumulate while invalid ones
// must throw std::runtime_error. A missing type is accepted. A missing or empty ID, an unknown
// type, a non-string page, broken JSON and a top-level array are refused.
TEST_F(PanelRuntimeTest, ReadsManifests)
{
    Testing::TemporaryFolder folder;
    struct Row {
        std::string file;
        std::string text;
        bool valid;
    };
    std::vector<Row> const rows{
        {"a-panel.json", R"({"id": "com.test.panel", "type": "panel", "page": "index.html"})", true},
        {"b-invisible.json", R"({"id": "com.test.api", "type": "invisible"})", true},
        {"c-default.json", R"({"id": "com.test.plain"})", true},
        {"d-no-id.json", R"({"type": "panel"})", false},
        {"e-empty-id.json", R"({"id": ""})", false},
        {"f-bad-type.json", R"({"id": "com.test.x", "type": "modal"})", false},
        {"g-page-number.json", R"({"id": "com.test.y", "page": 3})", false},
        {"h-not-json.json", R"({"id": "com.test.z")", false},
        {"i-array.json", R"(["com.test.w"])", false},
    };
    for (auto const& row : rows) {
        Testing::writeFileBytes(folder / row.file, row.text);
        if (row.valid)
            EXPECT_NO_THROW(runtime().readManifest(folder / row.file)) << row.file;
        else
            EXPECT_THROW(runtime().readManifest(folder / row.file), std::runtime_error) << row.file;
    }
    // Only the three valid IDs are installed. The refused rows that did carry IDs (x and y) leave
    // no trace.
    EXPECT_TRUE(runtime().isInstalled("com.test.panel"));
    EXPECT_TRUE(runtime().isInstalled("com.test.api"));
    EXPECT_TRUE(runtime().isInstalled("com.test.plain"));
    EXPECT_FALSE(runtime().isInstalled("com.test.x"));
    EXPECT_FALSE(runtime().isInstalled("com.test.y"));
    // A file that does not exist is refused with the same exception type as a malformed one.
    EXPECT_THROW(runtime().readManifest(folder / "missing.json"), std::runtime_error);

    // A folder of good manifests only is read whole; loading a panel shows it, an invisible extension never.
    runtime().reset();
    Testing::TemporaryFolder good;
    Testing::writeFileBytes(good / "panel.json", rows[0].text);
    Testing::writeFileBytes(good / "api.json", rows[1].text);
    // A file that is not a manifest is not counted: two manifests and one text file give 2.
    Testing::writeFileBytes(good / "notes.txt", "not a manifest");
    EXPECT_EQ(runtime().readManifests(good.path()), 2u);
    EXPECT_EQ(runtime().loadExtension("com.test.panel"), kPlugPlugErrorCode_success);
    EXPECT_EQ(runtime().loadExtension("com.test.api"), kPlugPlugErrorCode_success);
    EXPECT_TRUE(runtime().isVisible("com.test.panel"));
    EXPECT_FALSE(runtime().isVisible("com.test.api"));
    // An invisible extension cannot be shown: asking returns invalidArgument rather than being
    // ignored.
    EXPECT_EQ(runtime().setPanelVisible("com.test.api", true), kPlugPlugErrorCode_invalidArgument);
}

// Runs the lifecycle of one panel and checks that only the hide, the show and the close leave
// entries in the dispatch log, in that order.
TEST_F(PanelRuntimeTest, LoadsUnloadsShowsAndHides)
{
    runtime().addExtension({"com.test.panel", PanelRuntime::Kind::kPanel, "index.html"});
    // Unknown IDs and null IDs give different codes, so a caller can tell them apart.
    EXPECT_EQ(runtime().loadExtension("com.test.unknown"), kPlugPlugErrorCode_unknownExtension);
    EXPECT_EQ(runtime().loadExtension(nullptr), kPlugPlugErrorCode_invalidArgument);
    // Not loaded: unloading, closing and hiding fail and send nothing.
    EXPECT_EQ(runtime().unloadExtension("com.test.panel"), kPlugPlugErrorCode_extensionNotLoaded);
    EXPECT_EQ(runtime().closePanel("com.test.panel"), kPlugPlugErrorCode_extensionNotLoaded);
    EXPECT_EQ(runtime().setPanelVisible("com.test.panel", false), kPlugPlugErrorCode_extensionNotLoaded);
    EXPECT_TRUE(runtime().getDispatchLog().empty());

    // Loading itself adds nothing to the log: the first entry checked below is the hide.
    ASSERT_EQ(runtime().loadExtension("com.test.panel"), kPlugPlugErrorCode_success);
    EXPECT_TRUE(runtime().isLoaded("com.test.panel"));
    EXPECT_EQ(runtime().setPanelVisible("com.test.panel", false), kPlugPlugErrorCode_success);
    EXPECT_FALSE(runtime().isVisible("com.test.panel"));
    EXPECT_EQ(runtime().setPanelVisible("com.test.panel", true), kPlugPlugErrorCode_success);
    // Closing unloads the panel, so the unload that follows finds it not loaded.
    EXPECT_EQ(runtime().closePanel("com.test.panel"), kPlugPlugErrorCode_success);
    EXPECT_FALSE(runtime().isLoaded("com.test.panel"));
    EXPECT_EQ(runtime().unloadExtension("com.test.panel"), kPlugPlugErrorCode_extensionNotLoaded);

    // The three entries are the hide with data "false", the show with "true", and the unload
    // event, whose data is an XML body naming the extension.
    auto const& log = runtime().getDispatchLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].type, "com.adobe.csxs.events.WindowVisibilityChanged");
    EXPECT_EQ(log[0].extensionId, "com.test.panel");
    EXPECT_EQ(log[0].data, "false");
    EXPECT_EQ(log[1].data, "true");
    EXPECT_EQ(log[2].type, "com.adobe.csxs.events.ExtensionUnloaded");
    EXPECT_EQ(log[2].data, "<ExtensionUnloadedEvent><Id>com.test.panel</Id></ExtensionUnloadedEvent>");
    EXPECT_EQ(log[2].scope, csxs::event::kEventScope_Application);
    // Nothing has been pumped here, so every logged event is still queued: the log and the queue
    // both hold 3.
    EXPECT_EQ(runtime().getQueuedEventCount(), 3u);
}

// Dispatch only queues and pump delivers in queue order. An event dispatched from inside a
// listener joins the back of the queue and is delivered in the same pump, without re-entering the
// listener that sent it.
TEST_F(PanelRuntimeTest, DeliversInOrderWithoutReentry)
{
    std::vector<std::string> journal;
    Recorder first{"first", &journal};
    Recorder second{"second", &journal};
    // The first listener answers every "call" with a "result" and tries to pump from inside.
    first.action = [&](csxs::event::Event const& event) {
        // Only "call" triggers a reply. Without this guard, every "result" would dispatch another
        // result, and the pump would never empty the queue.
        if (std::string(event.data) != "call") return;
        EXPECT_EQ(dispatch("test.event", nullptr, "result"), kPlugPlugErrorCode_success);
        // A pump started from inside delivery delivers nothing and returns 0, which is what keeps
        // first.deepest at 1.
        EXPECT_EQ(runtime().pump(), 0u);
    };
    ASSERT_EQ(runtime().addEventListener("test.event", &Recorder::listener, &first), kPlugPlugErrorCode_success);
    ASSERT_EQ(runtime().addEventListener("test.event", &Recorder::listener, &second), kPlugPlugErrorCode_success);
    // A second registration of the same listener is kept once.
    ASSERT_EQ(runtime().addEventListener("test.event", &Recorder::listener, &first), kPlugPlugErrorCode_success);
    // Listeners are identified by type, function and context together, so the repeated (listener,
    // &first) pair is counted once.
    EXPECT_EQ(runtime().getListenerCount("test.event"), 2u);

    ASSERT_EQ(dispatch("test.event", nullptr, "call"), kPlugPlugErrorCode_success);
    ASSERT_EQ(dispatch("other.event", nullptr, "ignored"), kPlugPlugErrorCode_success);
    EXPECT_TRUE(journal.empty()) << "dispatch delivers nothing by itself";
    // The 3 counts each queued event handled: "call", the "other.event" that no one listens to,
    // and the "result" dispatched during "call". The result is queued behind "ignored", so both
    // recorders see "call" before "result".
    EXPECT_EQ(runtime().pump(), 3u);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:call", "second:call", "first:result", "second:result"}));
    EXPECT_EQ(first.deepest, 1);
    EXPECT_EQ(runtime().getQueuedEventCount(), 0u);
    EXPECT_TRUE(runtime().getFaults().empty());
}

TEST_F(PanelRuntimeTest, KeepsNullFieldsAndRefusesBadArguments)
{
    std::vector<std::string> strings;
    // A captureless lambda converts to the C listener pointer. Its context is the vector it fills
    // with the four string fields of each event, null ones marked "<null>".
    auto const listener = [](csxs::event::Event const* event, void* context) {
        auto& fields = *static_cast<std::vector<std::string>*>(context);
        for (char const* field : {event->type, event->appId, event->extensionId, event->data})
            fields.push_back(field ? field : "<null>");
    };
    ASSERT_EQ(runtime().addEventListener("test.event", listener, &strings), kPlugPlugErrorCode_success);
    // Only the type is set, and the other fields must arrive as null rather than empty strings,
    // which the three "<null>" markers show.
    EXPECT_EQ(dispatch("test.event", nullptr, nullptr), kPlugPlugErrorCode_success);
    runtime().pump();
    EXPECT_EQ(strings, (std::vector<std::string>{"test.event", "<null>", "<null>", "<null>"}));

    EXPECT_EQ(runtime().dispatchEvent(nullptr), kPlugPlugErrorCode_invalidArgument);
    // A null or empty type is refused at dispatch, just as a null event is.
    EXPECT_EQ(dispatch(nullptr, "x", "y"), kPlugPlugErrorCode_invalidArgument);
    EXPECT_EQ(dispatch("", "x", "y"), kPlugPlugErrorCode_invalidArgument);
    EXPECT_EQ(runtime().addEventListener("test.event", nullptr, nullptr), kPlugPlugErrorCode_invalidArgument);
    EXPECT_EQ(runtime().addEventListener(nullptr, listener, nullptr), kPlugPlugErrorCode_invalidArgument);
    // Removal needs the same type, function and context used to add the listener: a null context
    // where &strings was registered is not found.
    EXPECT_EQ(runtime().removeEventListener("test.event", listener, nullptr), kPlugPlugErrorCode_listenerNotFound);
    EXPECT_EQ(runtime().removeEventListener("no.such", listener, &strings), kPlugPlugErrorCode_listenerNotFound);
    EXPECT_EQ(runtime().removeEventListener("test.event", listener, &strings), kPlugPlugErrorCode_success);
    EXPECT_EQ(runtime().getListenerCount("test.event"), 0u);
}

// first removes second during the delivery of "a", so second is skipped even for that event. third
// throws every time, and each throw becomes one fault string while delivery goes on to the next
// listener and event.
TEST_F(PanelRuntimeTest, ListenersRemovedDuringDeliveryAreNotCalledAndThrowsAreRecorded)
{
    std::vector<std::string> journal;
    Recorder first{"first", &journal};
    Recorder second{"second", &journal};
    Recorder third{"third", &journal};
    first.action = [&](csxs::event::Event const&) {
        runtime().removeEventListener("test.event", &Recorder::listener, &second);
    };
    third.action = [](csxs::event::Event const&) { throw std::runtime_error("boom"); };
    for (Recorder* recorder : {&first, &second, &third})
        runtime().addEventListener("test.event", &Recorder::listener, recorder);

    dispatch("test.event", nullptr, "a");
    // Both events are queued before the single pump. While delivering "b", first's removal of the
    // already-removed second simply finds nothing.
    dispatch("test.event", nullptr, "b");
    runtime().pump();
    EXPECT_EQ(journal, (std::vector<std::string>{"first:a", "third:a", "first:b", "third:b"}));
    EXPECT_EQ(runtime().getFaults(), (std::vector<std::string>{"test.event: a listener threw: boom",
                                                               "test.event: a listener threw: boom"}));
}

// The plug-in binds the runtime with dlopen; the library it opens must be the very runtime that tests drive.
TEST_F(PanelRuntimeTest, ExportsTheFiveCallsFromTheSameRuntime)
{
    // RTLD_LOCAL keeps the library's symbols out of the global namespace, so the five calls
    // resolve only through dlsym. They must still act on the same singleton this test reads
    // through runtime().
    void* const library = dlopen(NIMBREL_PLUGPLUG_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto const load = reinterpret_cast<PlugPlugLoadExtensionFn>(dlsym(library, "PlugPlugLoadExtension"));
    auto const unload = reinterpret_cast<PlugPlugUnloadExtensionFn>(dlsym(library, "PlugPlugUnloadExtension"));
    auto const add = reinterpret_cast<PlugPlugAddEventListenerFn>(dlsym(library, "PlugPlugAddEventListener"));
    auto const remove = reinterpret_cast<PlugPlugRemoveEventListenerFn>(dlsym(library, "PlugPlugRemoveEventListener"));
    auto const send = reinterpret_cast<PlugPlugDispatchEventFn>(dlsym(library, "PlugPlugDispatchEvent"));
    // A missing export ends the test here, before any call through a null pointer.
    ASSERT_TRUE(load && unload && add && remove && send);

    runtime().addExtension({"com.test.panel", PanelRuntime::Kind::kPanel, ""});
    EXPECT_EQ(load("com.test.panel"), kPlugPlugErrorCode_success);
    EXPECT_TRUE(runtime().isLoaded("com.test.panel"));
    std::vector<std::string> journal;
    Recorder recorder{"r", &journal};
    // The recorder listens only for the unload event type, so the "x" event sent below reaches no
    // one.
    EXPECT_EQ(add(csxs::event::kExtensionUnloadedEventType, &Recorder::listener, &recorder),
              kPlugPlugErrorCode_success);
    EXPECT_EQ(unload("com.test.panel"), kPlugPlugErrorCode_success);
    // A second unload through the export gives the same code as the direct call does.
    EXPECT_EQ(unload("com.test.panel"), kPlugPlugErrorCode_extensionNotLoaded);
    csxs::event::Event const event{"x", 1, nullptr, nullptr, nullptr};
    EXPECT_EQ(send(&event), kPlugPlugErrorCode_success);
    runtime().pump();
    // Only the unload reached the recorder, carrying the same XML body that the dispatch log
    // holds.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:<ExtensionUnloadedEvent><Id>com.test.panel</Id></ExtensionUnloadedEvent>"}));
    EXPECT_EQ(remove(csxs::event::kExtensionUnloadedEventType, &Recorder::listener, &recorder),
              kPlugPlugErrorCode_success);
    dlclose(library);
}

// An API extension of the test's own that answers every call with its parameters, keyed by the call ID.
void echo(csxs::event::Event const* event, void*)
{
    // Expects JSON data holding a string "callID" and a "parameters" value. It dispatches a result
    // event that carries the call ID in its third field and the parameters re-serialised as its
    // data. Because echo runs inside delivery, that result is queued and delivered later in the
    // same pump.
    auto const call = json::parse(event->data);
    auto const callID = call["callID"].get<std::string>();
    auto const data = call["parameters"].dump();
    csxs::event::Event const result{"com.nimbrel.csxs.events.callAPIFunctionResult", 1, callID.c_str(), nullptr,
                                    data.c_str()};
    PanelRuntime::get().dispatchEvent(&result);
}

// Two panels with different IDs call the same function of one API extension. Each call ID starts
// with the function name and "_", and left's first call ends in "_1", yet the two IDs differ.
TEST_F(PanelRuntimeTest, SimPanelsTellTheirOwnResultsAndModels)
{
    runtime().addEventListener("com.nimbrel.csxs.events.callAPIFunction", &echo, nullptr);
    SimPanel left("com.test.left", "com.test.api");
    SimPanel right("com.test.right", "com.test.api");
    auto const leftCall = left.send("group.same", json{{"who", "left"}});
    auto const rightCall = right.send("group.same", json{{"who", "right"}});
    EXPECT_NE(leftCall, rightCall);
    EXPECT_EQ(leftCall.rfind("group.same_", 0), 0u);
    EXPECT_EQ(leftCall.substr(leftCall.size() - 2), "_1");
    // One pump delivers both calls to echo, and then both results that echo queued during that
    // same pump.
    runtime().pump();
    EXPECT_EQ(left.result(leftCall), (json{{"who", "left"}}));
    EXPECT_EQ(right.result(rightCall), (json{{"who", "right"}}));
    EXPECT_EQ(left.countResults(leftCall), 1u);
    // Results are not filtered by panel: left holds both echoed results, but result() picks its
    // own by call ID.
    EXPECT_EQ(left.results().size(), 2u) << "every panel sees every result";
    // call() returns the echoed parameters without the test pumping, so it must obtain the result
    // on its own.
    EXPECT_EQ(left.call("group.same", json{{"n", 2}}), (json{{"n", 2}}));

    // Model pushes reach only the panel of their extension.
    csxs::event::Event const push{"com.nimbrel.csxs.events.dialog", 1, "Illustrator-AIPluginCore", "com.test.right",
                                  R"({"event":"modelChanged"})"};
    // The push names com.test.right as its extension ID, so only right records a model and left's
    // list stays empty.
    runtime().dispatchEvent(&push);
    runtime().pump();
    EXPECT_TRUE(left.models().empty());
    ASSERT_EQ(right.models().size(), 1u);
    EXPECT_EQ(right.models()[0], (json{{"event", "modelChanged"}}));
    EXPECT_TRUE(runtime().getFaults().empty());
}

} // namespace
} // namespace Nimbrel::HostSim
