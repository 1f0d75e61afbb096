#include "AIPluginCore/Layer.h"

#include "AIPluginCore/Dictionary.h"
#include "AIPluginCore/Logging.h"
#include "HostSDK/AIArtSuite.h"

#include <log4cxx/logger.h>

namespace Nimbrel::AIPluginCore {

using ArtMetadata::ProcessingSteps::ProcessingStep;

bool Layer::locateNimbrelDictionary(Dictionary& out, bool create, bool& attached) const
{
    attached = false;
    AIArtHandle const group = getArtGroup();
    AIDictionaryRef reference = nullptr;
    if (sAIArt->GetDictionary(group, &reference) != kNoErr) return false;
    Dictionary artDictionary(reference);
    Dictionary candidate;
    try {
        if (artDictionary.hasEntry(kNimbrelDictionaryKey)) {
            candidate = artDictionary.entryAsDictionary(kNimbrelDictionaryKey);
        } else if (!create) {
            return false;
        } else {
            artDictionary.setEntry(kNimbrelDictionaryKey, candidate);
        }
        attached = true;
    } catch (...) {
        // A "Nimbrel" entry of another type, or a failure while it is made: the candidate stays detached.
    }
    out = candidate;
    return true;
}

bool Layer::getNimbrelDictionary(Dictionary& out, bool create) const
{
    bool attached = false;
    return locateNimbrelDictionary(out, create, attached);
}

void Layer::setProcessingStep(ProcessingStep const& step)
{
    Dictionary record;
    bool attached = false;
    locateNimbrelDictionary(record, true, attached);
    if (!attached)
        NIMBREL_LOG_WARN(getLogger(), "the processing step of layer \"" << getName()
                                      << "\" cannot be stored: the layer's dictionary has no usable \""
                                      << kNimbrelDictionaryKey << "\" entry");
    record.setEntry(kProcessingStepGroupKey, step.getGroup());
    record.setEntry(kProcessingStepTypeKey, step.getType());
    if (!step.getColorant().empty()) record.setEntry(kProcessingStepColorantKey, step.getColorant());
    else record.deleteEntry(kProcessingStepColorantKey);
}

bool Layer::getProcessingStep(ProcessingStep& step) const
{
    Dictionary record;
    if (!getNimbrelDictionary(record, false)) return false;
    auto read = [&](char const* key) { return record.hasEntry(key) ? record.entryAsString(key) : std::string(); };
    bool const hasGroup = record.hasEntry(kProcessingStepGroupKey);
    std::string const group = read(kProcessingStepGroupKey);
    step = ProcessingStep(group, read(kProcessingStepTypeKey), read(kProcessingStepColorantKey));
    return hasGroup && !group.empty();
}

} // namespace Nimbrel::AIPluginCore
