// The colorants of a document: those it stores, then the ones its art uses that are not stored.
#include "AIPluginCore/ColorantSet.h"

#include "AIPluginCore/Document.h"
#include "AIPluginCore/GetArtColorants.h"

#include <algorithm>

namespace Nimbrel::AIPluginCore {

ColorantSet::ColorantSet(DocumentPtr document)
{
    if (document == nullptr) return;
    readFromDocumentDictionary(*document);

    Visitors::GetArtColorants used;
    document->acceptArtVisitor(document, used);
    std::set<std::string> const names = used.getColorants();
    std::vector<std::string> ordered(names.begin(), names.end());
    std::stable_sort(ordered.begin(), ordered.end(), isBeforeInColorantOrder);
    for (std::string const& name : ordered)
        if (std::none_of(mColorants.begin(), mColorants.end(),
                         [&](Colorant const& colorant) { return colorant.getName() == name; }))
            mColorants.emplace_back(name);
}

} // namespace Nimbrel::AIPluginCore
