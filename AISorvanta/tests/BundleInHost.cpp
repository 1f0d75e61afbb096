/*
 * Builds a LinkedBundle: a temporary copy of the built bundle in which each entry is a symbolic
 * link to the built one, except the real folders leading to Kelvorn, so a test can swap that
 * executable without touching the build. BundleInHost resets the panel runtime, loads a bundle
 * into the simulated host and sets PDF saving while it is constructed. It starts the plug-in in
 * SetUp and shuts it down on destruction only if it started.
 */
#include "AISorvanta/tests/BundleInHost.h"

#include "HostSim/PanelRuntime.h"
#include "HostSim/PdfWriter.h"
#include "HostSim/Saving.h"

#include <algorithm>

namespace Nimbrel::Testing {

namespace fs = std::filesystem;

LinkedBundle::LinkedBundle()
{
    // The folders on the way to Kelvorn are made anew; every other item of the bundle is linked.
    std::string const toolFolder = "Contents/Resources/Kelvorn.app/Contents/MacOS";
    // The lambda takes itself as `self` because a lambda cannot name itself for the recursion.
    auto link = [&](auto& self, fs::path const& relative) -> void {
        fs::create_directories(bundle() / relative);
        for (fs::directory_entry const& entry : fs::directory_iterator(fs::path(SORVANTA_BUNDLE) / relative)) {
            fs::path const inner = relative / entry.path().filename();
            std::string const text = inner.generic_string();
            // rfind at position 0 is a prefix test. For example, "Contents" gives "Contents/", a
            // prefix of the tool folder, so it becomes a real folder, while "Contents/Info.plist"
            // is linked. The tool folder itself is recursed into, so Kelvorn starts out as a link.
            if (toolFolder == text || toolFolder.rfind(text + "/", 0) == 0) self(self, inner);
            else fs::create_symlink(entry.path(), bundle() / inner);
        }
    };
    // The empty relative path stands for the bundle root.
    link(link, fs::path());
}

fs::path LinkedBundle::tool() const
{
    return bundle() / "Contents" / "Resources" / "Kelvorn.app" / "Contents" / "MacOS" / "Kelvorn";
}

void LinkedBundle::setTool(std::string const& script) const
{
    // Whatever stands at the tool path, link or file, is removed first.
    removeTool();
    writeFileBytes(tool(), "#!/bin/sh\n" + script + "\n");
    // owner_all grants read, write and execute, so the script can run.
    fs::permissions(tool(), fs::perms::owner_all);
}

void LinkedBundle::useBuiltTool() const
{
    removeTool();
    fs::create_symlink(fs::path(SORVANTA_BUNDLE) / "Contents" / "Resources" / "Kelvorn.app" / "Contents" / "MacOS" /
                           "Kelvorn",
                       tool());
}

void LinkedBundle::removeTool() const { fs::remove(tool()); }

std::vector<std::string> fileNames(fs::path const& folder)
{
    std::vector<std::string> names;
    // A missing folder yields no names.
    if (!fs::is_directory(folder)) return names;
    for (fs::directory_entry const& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Sorted because directory_iterator order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

BundleInHost::BundleInHost(fs::path const& bundle)
    : plugin((HostSim::PanelRuntime::get().reset(), host.loadBundle(bundle)))
{
    host.service<HostSim::Saving>().setFormat(HostSim::Saving::Format::kPdf);
}

BundleInHost::~BundleInHost()
{
    // SetUp may have failed before startup succeeded.
    if (plugin.isStarted()) plugin.shutdown();
}

void BundleInHost::SetUp() { ASSERT_EQ(plugin.startup(), kNoErr); }

std::string BundleInHost::hostBytes(AIDocumentHandle document)
{
    return HostSim::PdfWriter::render(actions.documents(), reinterpret_cast<HostSim::Handle>(document));
}

} // namespace Nimbrel::Testing
