// The panel function illustrator.getJavaScriptWrapper: generates, from the functions registered at the moment
// of the call, the script that a panel page evaluates to call the plug-in's panel functions as script functions.
// The script defines window.nimbrel with one object per function group; each panel function becomes a script
// function that sends the call event to the plug-in's API extension and returns a jQuery deferred, resolved
// with the call result or rejected when the result carries "error". Every call ID holds a random token of the
// page, so that no page takes another page's result.
// Only names that are script identifiers and not reserved words are written into the script: a function whose
// group or own name is not is left out, and so is a positional variant whose parameter names are not (each
// with a WARN line). Documentation text is written so that it cannot end its comment.
#pragma once

#include "ExtenderCore/Function.h"

#include <string>

namespace Nimbrel::AIPluginCore::Extenders::Functions {

class Illustrator_getJavaScriptWrapper : public ExtenderCore::Function {
public:
    // `pluginName` names the API extension the script calls: "com.nimbrel.illustrator." + name + ".api".
    explicit Illustrator_getJavaScriptWrapper(std::string pluginName);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;

    // The script for the functions of `dispatcher`, with documentation comments when `documentation`.
    static std::string generate(ExtenderCore::Dispatcher const& dispatcher, std::string const& pluginName,
                                bool documentation);

private:
    std::string mPluginName;
};

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
