/*
 * Builds dispatchers whose functions exist only to be described: each Described function carries a
 * name, documentation and signatures, and returns an empty JSON object if it is ever run.
 * makeScriptFixture nests a "trace" group inside "logging" beside a flat "document" group.
 * makeHostileScriptFixture uses a local helper that wraps one function in its own top-level group,
 * then adds a hand-built nested a.b group and a document group. Dispatchers and groups take their
 * children by unique_ptr, so each group is filled before it is moved into its parent.
 */
#include "AIPluginCore/tests/ScriptFixture.h"

#include "ExtenderCore/Function.h"
#include "ExtenderCore/Group.h"

#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::AIPluginCore::Testing {
namespace {

// A function that is only described; the script tests never run it.
class Described : public ExtenderCore::Function {
public:
    Described(std::string const& name, std::string const& documentation, std::vector<std::string> const& signatures)
        : Function(name, documentation)
    {
        // Each string is one signature and its parameters are comma-separated, so an empty list
        // gives a function with no signature; the second argument of addSignature is always passed
        // empty.
        for (auto const& signature : signatures) addSignature(signature, "");
    }
    nlohmann::json execute(nlohmann::json const&, ExtenderCore::Dispatcher const&,
                           SystemCore::TaskFace const&) override
    {
        return nlohmann::json::object();
    }
};

std::unique_ptr<ExtenderCore::Function> described(std::string const& name, std::string const& documentation,
                                                  std::vector<std::string> const& signatures)
{
    return std::make_unique<Described>(name, documentation, signatures);
}

} // namespace

std::unique_ptr<ExtenderCore::Dispatcher> makeScriptFixture()
{
    auto document = std::make_unique<ExtenderCore::Group>("document");
    document->addFunction(described("getColorants", "\nGet the colorants of the specified document.\nEnds */ early?\n",
                                    {"string documentID", "string documentID, optional string filter"}));
    document->addFunction(described("find", "Find by name or by index", {"string name", "integer index"}));
    document->addFunction(described("list", "List what matches", {"optional string filter"}));
    document->addFunction(described("status", "\nThe status\n", {}));
    auto trace = std::make_unique<ExtenderCore::Group>("trace");
    // One string, so this is one signature of three parameters, not three signatures.
    trace->addFunction(described("log", "\nAdd a tracing message\n", {"string context, string level, string message"}));
    auto logging = std::make_unique<ExtenderCore::Group>("logging");
    // Moving trace into logging gives the nested path logging.trace.
    logging->addGroup(std::move(trace));

    auto dispatcher = std::make_unique<ExtenderCore::Dispatcher>();
    dispatcher->addGroup(std::move(document));
    dispatcher->addGroup(std::move(logging));
    return dispatcher;
}

std::unique_ptr<ExtenderCore::Dispatcher> makeHostileScriptFixture()
{
    auto dispatcher = std::make_unique<ExtenderCore::Dispatcher>();
    // Wraps one function in a new group of the given name and adds that group to the dispatcher at
    // top level.
    auto group = [&dispatcher](std::string const& name, std::unique_ptr<ExtenderCore::Function> function) {
        auto added = std::make_unique<ExtenderCore::Group>(name);
        added->addFunction(std::move(function));
        dispatcher->addGroup(std::move(added));
    };
    group("delete", described("run", "reserved group", {}));
    group("bad-name", described("x", "malformed group", {}));
    group("defer", described("h", "the root object's constructor", {}));
    group("a_b", described("f", "the constructor of a.b", {}));
    // b is filled and then nested into a, giving the path a.b beside the flat group a_b.
    auto b = std::make_unique<ExtenderCore::Group>("b");
    b->addFunction(described("g", "nested", {}));
    auto a = std::make_unique<ExtenderCore::Group>("a");
    a->addGroup(std::move(b));
    dispatcher->addGroup(std::move(a));

    auto document = std::make_unique<ExtenderCore::Group>("document");
    document->addFunction(described("new", "reserved function", {}));
    document->addFunction(described("it's", "malformed function", {}));
    // Its documentation starts with a comment-closing sequence followed by script text.
    document->addFunction(described("positional", "*/ alert('out of the comment'); /*",
                                    {"string ok", "string default, string ok", "string ok, string callFunction"}));
    // The adjacent literals join into one signature string of ten parameters.
    document->addFunction(described("wide", "ten parameters",
                                    {"string p0, string p1, string p2, string p3, string p4, string p5, string p6, "
                                     "string p7, string p8, string p9"}));
    dispatcher->addGroup(std::move(document));
    return dispatcher;
}

} // namespace Nimbrel::AIPluginCore::Testing
