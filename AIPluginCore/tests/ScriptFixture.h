// A small dispatcher for the tests of the generated panel-side script: two groups ("document" and the nested
// "logging.trace") whose functions cover every way a function is written into the script.
#pragma once

#include "ExtenderCore/Dispatcher.h"

#include <memory>

namespace Nimbrel::AIPluginCore::Testing {

// The plug-in name the fixture script addresses.
inline constexpr char kScriptFixturePluginName[] = "NimbrelFixture";

// document.getColorants: two signatures with different counts (documented, with a "*/" in its text);
// document.find: two signatures with the same count; document.list: only optional parameters;
// document.status: no signature; logging.trace.log: three required parameters.
std::unique_ptr<ExtenderCore::Dispatcher> makeScriptFixture();

// Names that must not reach the script, beside some that must: reserved or malformed group and function names
// (left out), a parameter name that is reserved or used by the script (only that positional variant left out),
// two group paths with the same constructor name (the second left out), a group named like the root object's
// constructor, and a signature with ten parameters (positional name "wide10A"). Written: document.positional
// (generic and positional1A), document.wide (generic, wide10A), a.b.g.
std::unique_ptr<ExtenderCore::Dispatcher> makeHostileScriptFixture();

} // namespace Nimbrel::AIPluginCore::Testing
