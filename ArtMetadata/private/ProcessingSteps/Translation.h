// Translation of processing-step texts in the context kProcessingStepsLocalizationContext, with the language
// list of the current localization setup.
#pragma once

#include <string>

namespace Nimbrel::ArtMetadata::ProcessingSteps::Translation {

// Whether some translation source knows `key`; its translation goes to `text` when one does.
bool lookUp(std::string const& key, std::string& text);
// The manager's answer for `key` ("NOT LOCALIZED: " and the key when no source knows it).
std::string translate(std::string const& key);

} // namespace Nimbrel::ArtMetadata::ProcessingSteps::Translation
