/*
 * Sets up and tears down the simulated host for document tests: the plug-in starts, the tracker is
 * built around a message naming the plug-in, and teardown closes every open document before
 * checking that no host dictionary or array is left alive.
 */
#include "AIPluginCore/tests/DocumentTestSupport.h"

namespace Nimbrel::Testing {

DocumentsInHost::DocumentsInHost()
{
    // EXPECT rather than ASSERT, since a constructor cannot return early; a failed startup is
    // reported and setup continues.
    EXPECT_EQ(plugin.startup(), kNoErr);
    // Set before the tracker is built, because the tracker is given this message.
    message.d.self = plugin.getRef();
    tracker = std::make_unique<AIPluginCore::DocumentTracker>(pluginObject(), message);
}

DocumentsInHost::~DocumentsInHost()
{
    // The tracker goes first, so its documents' references are given back before the count is
    // checked.
    tracker.reset();
    while (!documents.order().empty()) documents.close(documents.order().front());
    EXPECT_EQ(liveContainers(), 0u) << "a dictionary or array reference was not given back";
}

AIDocumentHandle DocumentsInHost::load(std::string const& fixture)
{
    return actions.newDocument(nlohmann::json::parse(fixture));
}

AIPluginCore::DocumentPtr DocumentsInHost::current() { return tracker->getCurrentDocument(); }

std::size_t DocumentsInHost::liveContainers() const
{
    return documents.dictionaries().liveDictionaries() + documents.dictionaries().liveArrays();
}

} // namespace Nimbrel::Testing
