#include "AISorvanta/tests/BundleInHost.h"

#include "HostSim/PanelRuntime.h"
#include "HostSim/PdfWriter.h"
#include "HostSim/Saving.h"

namespace Nimbrel::Testing {

BundleInHost::BundleInHost() : plugin((HostSim::PanelRuntime::get().reset(), host.loadBundle(SORVANTA_BUNDLE)))
{
    host.service<HostSim::Saving>().setFormat(HostSim::Saving::Format::kPdf);
}

BundleInHost::~BundleInHost()
{
    if (plugin.isStarted()) plugin.shutdown();
}

void BundleInHost::SetUp() { ASSERT_EQ(plugin.startup(), kNoErr); }

std::string BundleInHost::hostBytes(AIDocumentHandle document)
{
    return HostSim::PdfWriter::render(actions.documents(), reinterpret_cast<HostSim::Handle>(document));
}

} // namespace Nimbrel::Testing
