// The colorant list a document stores: an array under "Drossmere-Colorants" in the document's recorded
// dictionary, each element a dictionary with the colorant's "name". Any exception of the readers is a missing
// or unusable entry.
#include "AIPluginCore/ColorantSet.h"

#include "AIPluginCore/Array.h"
#include "AIPluginCore/Dictionary.h"
#include "AIPluginCore/Document.h"

#include <optional>

namespace Nimbrel::AIPluginCore {

bool Colorant::readFromDocumentDictionary(Dictionary const& dictionary)
{
    try {
        mName = dictionary.entryAsString("name");
        return true;
    } catch (...) {
        return false;
    }
}

bool ColorantSet::readFromDocumentDictionary(Document& document)
{
    std::optional<Array> stored;
    try {
        stored.emplace(document.getRecordedDictionary().entryAsArray(kDocumentColorantsKey));
    } catch (...) {
        return false;
    }
    for (long index = 0; index < stored->size(); ++index) {
        Colorant colorant;
        try {
            colorant.readFromDocumentDictionary(stored->entryAsDictionary(static_cast<unsigned long>(index)));
        } catch (...) {
            return false;
        }
        mColorants.push_back(colorant);
    }
    return true;
}

} // namespace Nimbrel::AIPluginCore
