// The host's decimal separator is asked once per process and then remembered; tests that change the host's
// notation make it be asked again.
#pragma once

namespace Nimbrel::AIPluginCore {

void forgetDecimalSeparator();

} // namespace Nimbrel::AIPluginCore
