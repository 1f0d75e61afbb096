// The panel function document.getColorants: {"colorants": the names of the inks the document's art uses, each
// once, in byte order}. The optional "filter" restricts the walk to some layers: "all" (the default, and what
// any name not in the list means), "excludeAllProcessingStepsColorants" (only layers without a processing
// step) or "excludeAllNonPrintingProcessingStepsColorants" (also layers of a known printing step); blanks
// around the name are ignored. A document ID no tracked document has fails the call with "Execution Failure"
// and the message "Document %0 not found". Borrows the plug-in.
#pragma once

#include "ExtenderCore/Function.h"

#include <string>

namespace Nimbrel::AIPluginCore {
class Plugin;
}

namespace Nimbrel::AIPluginCore::Extenders::Functions {

class Document_getColorants : public ExtenderCore::Function {
public:
    explicit Document_getColorants(Plugin& plugin);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;

    // The filter names, slash-separated, each worth its position.
    static constexpr char const* kFilterNames =
        "all/excludeAllProcessingStepsColorants/excludeAllNonPrintingProcessingStepsColorants";
    // The value of a filter text: its position in kFilterNames, also after removing blanks at both ends; 0
    // for any other text.
    static int filterValue(std::string const& filter);

private:
    Plugin& mPlugin;
};

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
