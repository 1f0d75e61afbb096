/*
 * Answers the colorants request. It checks the parameters and looks up the document by ID through
 * the plug-in's document tracker. When no document is found, it adds a localizable error and
 * throws. Otherwise it turns the filter text into a number with filterValue and walks the
 * document's art with a GetArtColorants visitor, which is restricted by a layer filter whenever
 * that number is not 0. The visitor's colorant names are returned as a JSON array under
 * "colorants".
 */
#include "AIPluginCore/private/Extenders/Functions/Document_getColorants.h"

#include "AIPluginCore/Document.h"
#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/GetArtColorants.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/Plugin.h"
#include "AIPluginCore/ProcessingStepsLayersVisitorFilter.h"
#include "ExtenderCore/Exceptions.h"
#include "SystemCore/Progress.h"
#include "SystemCore/StatusMessage.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/TaskFace.h"

#include <memory>
#include <vector>

namespace Nimbrel::AIPluginCore::Extenders::Functions {

Document_getColorants::Document_getColorants(Plugin& plugin)
    : Function("getColorants", "\nGet the colorants of the specified document.\n"), mPlugin(plugin)
{
    addSignature("string documentID", "");
    // The second signature adds the optional filter; a call without it matches either signature.
    addSignature("string documentID, optional string filter", "");
}

// The value comes from splitting kFilterNames at each slash and then comparing, first the text as
// given and then the text with spaces trimmed at both ends. For example,
// "excludeAllProcessingStepsColorants" gives 1, " excludeAllNonPrintingProcessingStepsColorants "
// gives 2 after trimming, and "ALL" or "" gives 0. Only spaces are trimmed, not tabs.
int Document_getColorants::filterValue(std::string const& filter)
{
    std::vector<std::string> names;
    std::string const list = kFilterNames;
    for (std::size_t start = 0;;) {
        std::size_t const slash = list.find('/', start);
        // On the last name, slash is npos, so substr takes everything to the end of the list.
        names.push_back(list.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // When the text is empty or holds only spaces, trimmed becomes empty, which matches no name.
    std::size_t const first = filter.find_first_not_of(' ');
    std::string const trimmed =
        first == std::string::npos ? std::string() : filter.substr(first, filter.find_last_not_of(' ') - first + 1);
    for (std::string const& candidate : {filter, trimmed})
        for (std::size_t value = 0; value < names.size(); ++value)
            if (candidate == names[value]) return static_cast<int>(value);
    return 0;
}

nlohmann::json Document_getColorants::execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                                              SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    checkParameters(parameters, dispatcher, taskFace);
    std::string const documentID = getStringParameter(parameters, "documentID");
    DocumentTracker const* tracker = mPlugin.getDocumentTracker();
    // A missing tracker is treated the same as an unknown ID.
    DocumentPtr document = tracker != nullptr ? tracker->getDocumentByDocumentID(documentID) : nullptr;
    if (document == nullptr) {
        {
            // The message is added when the last reference to the composed text goes, at the end of this block.
            auto const message = taskFace.getStatusMessageCollector()->addLocalizableMessage(
                SystemCore::StatusMessage::kError, "Document not found", "Document %0 not found", kLoggerName);
            message->add(documentID);
        }
        // The throw comes after the block, so the message has already been added by then.
        throw ExtenderCore::Exceptions::ExecutionFailure();
    }

    // If filter is absent, it reads "all", which gives 0.
    int const filter = filterValue(getStringParameter(parameters, "filter", "all"));
    // Filter 0 walks every layer. Values 1 and 2 are cast straight to the filter's Mode, so the
    // positions in kFilterNames must match that enum.
    Visitors::GetArtColorants visitor =
        filter == 0 ? Visitors::GetArtColorants()
                    : Visitors::GetArtColorants(std::make_unique<Visitors::ProcessingStepsLayersVisitorFilter>(
                          static_cast<Visitors::ProcessingStepsLayersVisitorFilter::Mode>(filter)));
    // The document is passed both as the receiver and as the first argument.
    document->acceptArtVisitor(document, visitor);
    nlohmann::json colorants = nlohmann::json::array();
    // Names are copied in the order the visitor returns them.
    for (std::string const& name : visitor.getColorants()) colorants.push_back(name);
    return {{"colorants", colorants}};
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
