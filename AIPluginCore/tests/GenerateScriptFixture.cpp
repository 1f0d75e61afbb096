// Writes the generated panel-side script of a test fixture to standard output, for the script's tests under
// node: "documented", "plain" (without documentation) or "hostile" (names that must not reach the script).
#include "AIPluginCore/private/Extenders/Functions/Illustrator_getJavaScriptWrapper.h"
#include "AIPluginCore/tests/ScriptFixture.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using Nimbrel::AIPluginCore::Extenders::Functions::Illustrator_getJavaScriptWrapper;
    using namespace Nimbrel::AIPluginCore::Testing;
    std::string const mode = argc > 1 ? argv[1] : "";
    if (mode != "documented" && mode != "plain" && mode != "hostile") {
        std::cerr << "usage: " << argv[0] << " documented|plain|hostile\n";
        return 2;
    }
    auto const dispatcher = mode == "hostile" ? makeHostileScriptFixture() : makeScriptFixture();
    std::cout << Illustrator_getJavaScriptWrapper::generate(*dispatcher, kScriptFixturePluginName, mode != "plain");
    return 0;
}
