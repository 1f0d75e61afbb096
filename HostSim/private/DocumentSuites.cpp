// "AI Document Suite" and "AI Document List Suite" over the document model.
#include "HostSDK/AIDocumentListSuite.h"
#include "HostSDK/AIDocumentSuite.h"
#include "HostSim/DocumentActions.h"
#include "HostSim/FilePaths.h"
#include "HostSim/Fixture.h"
#include "HostSim/private/DocumentSuiteSupport.h"

namespace Nimbrel::HostSim {
namespace {

// ---- Document suite: the current document

constexpr char const* kDocument = kAIDocumentSuite;

// The current document is the front of the model's order; with none open, currentDocument throws
// HostError(kNoDocumentErr), and a null out-parameter fails through required.
ASErr GetDocument(AIDocumentHandle* document)
{
    return Host::call(kDocument, "GetDocument", [&](Host& host) -> ASErr {
        *required(document) = toInterface<AIDocumentHandle>(currentDocument(host));
        return kNoErr;
    });
}

ASErr GetDocumentFileSpecification(AIFilePathRef file)
{
    return Host::call(kDocument, "GetDocumentFileSpecification", [&](Host& host) -> ASErr {
        std::string const path = documentsOf(host).document(currentDocument(host))->path;
        // The answer is written into the string FilePaths keeps for this path reference; a
        // reference it does not know yields kBadParameterErr, and an untitled document yields an
        // empty path.
        std::string* target = host.service<FilePaths>().paths.find(file);
        if (target == nullptr) return kBadParameterErr;
        *target = path;
        return kNoErr;
    });
}

ASErr GetDocumentModified(ASBoolean* modified)
{
    return Host::call(kDocument, "GetDocumentModified", [&](Host& host) -> ASErr {
        *required(modified) = documentsOf(host).document(currentDocument(host))->modified;
        return kNoErr;
    });
}

ASErr SetDocumentModified(ASBoolean modified)
{
    return Host::call(kDocument, "SetDocumentModified", [&](Host& host) -> ASErr {
        // Any nonzero value counts as modified.
        documentsOf(host).document(currentDocument(host))->modified = modified != 0;
        return kNoErr;
    });
}

ASErr GetDocumentSetup(AIDocumentSetup* setup)
{
    return Host::call(kDocument, "GetDocumentSetup", [&](Host& host) -> ASErr {
        DocumentRecord const& record = *documentsOf(host).document(currentDocument(host));
        *required(setup) = AIDocumentSetup{record.pageWidth, record.pageHeight};
        return kNoErr;
    });
}

// Shared by both dictionary getters; `recorded` picks the document's recorded dictionary or its
// non-recorded one.
ASErr documentDictionary(char const* function, bool recorded, AIDictionaryRef* dictionary)
{
    return Host::call(kDocument, function, [&](Host& host) -> ASErr {
        // The out-parameter is checked before the lookup, because the lookup adds a reference that
        // a null pointer would leave with no owner.
        required(dictionary);
        Handle found = 0;
        // A failure from the model is returned unchanged and leaves `*dictionary` untouched.
        if (Result const result = documentsOf(host).documentDictionary(currentDocument(host), recorded, found))
            return result;
        *dictionary = toInterface<AIDictionaryRef>(found);
        return kNoErr;
    });
}

ASErr GetDictionary(AIDictionaryRef* dictionary) { return documentDictionary("GetDictionary", true, dictionary); }

ASErr GetNonRecordedDictionary(AIDictionaryRef* dictionary)
{
    return documentDictionary("GetNonRecordedDictionary", false, dictionary);
}

// Aggregate initialisation is positional, so the entries must follow the field order of
// AIDocumentSuite.
AIDocumentSuite const kDocumentTable = {GetDocument,      GetDocumentFileSpecification, GetDocumentModified,
                                        SetDocumentModified, GetDocumentSetup,           GetDictionary,
                                        GetNonRecordedDictionary};

// ---- Document List suite

constexpr char const* kDocumentList = kAIDocumentListSuite;

// Opens the fixture file behind `file`; the ordinary open tells the plug-ins, a temporary open does not.
ASErr open(char const* function, AIFilePathRef file, bool announce, AIDocumentHandle* document)
{
    return Host::call(kDocumentList, function, [&](Host& host) -> ASErr {
        required(document);
        std::string const path = host.service<FilePaths>().getPath(file);
        // Only a FixtureError becomes kBadParameterErr; any other exception leaves this lambda
        // unchanged.
        try {
            if (announce) {
                *document = DocumentActions(host).open(std::filesystem::path(path));
            } else {
                *document = toInterface<AIDocumentHandle>(Fixture::loadFile(documentsOf(host), path));
            }
        } catch (FixtureError const&) {
            return kBadParameterErr;
        }
        return kNoErr;
    });
}

// The colour model, dialog status and flag are ignored.
ASErr Open(AIFilePathRef file, AIColorModel, AIDialogStatus, ASBoolean, AIDocumentHandle* document)
{
    return open("Open", file, true, document);
}

ASErr OpenTemporary(AIFilePathRef file, AIColorModel, AIDialogStatus, ASBoolean, AIDocumentHandle* document)
{
    return open("OpenTemporary", file, false, document);
}

ASErr Save(AIDocumentHandle document)
{
    return Host::call(kDocumentList, "Save", [&](Host& host) -> ASErr {
        DocumentRecord const* record = documentsOf(host).document(toModel(document));
        // Unknown and untitled documents are answered with kBadParameterErr here, before
        // DocumentActions::save would throw for them; a titled document is saved to its own path.
        if (record == nullptr || record->path.empty()) return kBadParameterErr;
        DocumentActions(host).save(document);
        return kNoErr;
    });
}

ASErr Close(AIDocumentHandle document)
{
    return Host::call(kDocumentList, "Close", [&](Host& host) -> ASErr {
        // Checked here so an unknown handle gives kBadParameterErr rather than the exception
        // DocumentActions throws.
        if (documentsOf(host).document(toModel(document)) == nullptr) return kBadParameterErr;
        DocumentActions(host).close(document);
        return kNoErr;
    });
}

ASErr Activate(AIDocumentHandle document, ASBoolean)
{
    return Host::call(kDocumentList, "Activate", [&](Host& host) -> ASErr {
        // The same pre-check as Close; the flag argument is ignored.
        if (documentsOf(host).document(toModel(document)) == nullptr) return kBadParameterErr;
        DocumentActions(host).activate(document);
        return kNoErr;
    });
}

ASErr Count(ASInt32* count)
{
    return Host::call(kDocumentList, "Count", [&](Host& host) -> ASErr {
        *required(count) = static_cast<ASInt32>(documentsOf(host).order().size());
        return kNoErr;
    });
}

// Index 0 is the current document; with two open, -1 and 2 both give kBadParameterErr, and the
// range is checked before the out-parameter.
ASErr GetNthDocument(ASInt32 index, AIDocumentHandle* document)
{
    return Host::call(kDocumentList, "GetNthDocument", [&](Host& host) -> ASErr {
        auto const& order = documentsOf(host).order();
        if (index < 0 || static_cast<std::size_t>(index) >= order.size()) return kBadParameterErr;
        *required(document) = toInterface<AIDocumentHandle>(order[static_cast<std::size_t>(index)]);
        return kNoErr;
    });
}

AIDocumentListSuite const kDocumentListTable = {Open, OpenTemporary, Save, Close, Activate, Count, GetNthDocument};

void install(Host& host)
{
    // Registers both tables with the host under their suite names and versions.
    host.suites().add(kAIDocumentSuite, kAIDocumentSuiteVersion, &kDocumentTable);
    host.suites().add(kAIDocumentListSuite, kAIDocumentListSuiteVersion, &kDocumentListTable);
}
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
