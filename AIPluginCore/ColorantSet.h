// An ordered list of colorants (inks): those of a colour or an art object, sorted in colorant order, or the
// colorant list a document stores under "Drossmere-Colorants".
// Colorant order: "Cyan", "Magenta", "Yellow", "Black" first and in this order, then every other name ascending
// by bytes; a process ink never comes after a spot colour.
// Nothing here throws: a host failure answers an empty list or false.
// Host main thread only.
#pragma once

#include "AIPluginCore/Colorant.h"
#include "HostSDK/AIColor.h"
#include "HostSDK/AIDocumentTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore {

class Document;
using DocumentPtr = std::shared_ptr<Document>;

class ColorantSet {
public:
    // The document key of the stored colorant list: an array of dictionaries, each with the entry "name".
    static constexpr char const* kDocumentColorantsKey = "Drossmere-Colorants";

    ColorantSet() = default;
    // The inks of the colour (Color::getColorants with no mode bits), in colorant order.
    explicit ColorantSet(AIColor const& color);
    // The inks the host reports for the content of the object (process plates and spot colours of placed,
    // foreign and plug-in art), in colorant order; empty when the host fails.
    explicit ColorantSet(AIArtHandle art);
    // The colorants the document stores, in their stored order, then those its art uses that are not stored,
    // in colorant order. The art is walked only while the document is the host's current document; a failing
    // walk throws as the walk does. (Built with the art walks, in private/Visitors/.)
    explicit ColorantSet(DocumentPtr document);

    // Appends the colorants the document stores, in their stored order (a colorant without a readable name is
    // appended with an empty name). False when the document stores no list, or when an element is no
    // dictionary: the elements before it are kept.
    bool readFromDocumentDictionary(Document& document);

    std::vector<Colorant> const& getColorants() const { return mColorants; }
    // A copy of the list.
    std::vector<Colorant> getColorants() { return mColorants; }

    // Whether `first` comes before `second` in colorant order.
    static bool isBeforeInColorantOrder(std::string const& first, std::string const& second);

    // Same length and the same names in the same order.
    bool operator==(ColorantSet const& other) const { return mColorants == other.mColorants; }
    bool operator!=(ColorantSet const& other) const { return !(*this == other); }
    // A shorter set is less; sets of one length compare their colorants pairwise in order.
    bool operator<(ColorantSet const& other) const;
    bool operator>(ColorantSet const& other) const { return other < *this; }

private:
    void sortInColorantOrder();

    std::vector<Colorant> mColorants;
};

} // namespace Nimbrel::AIPluginCore
