/*
 * Keeps a processing step in a dictionary stored under kNimbrelDictionaryKey inside the dictionary
 * of the layer's art group. locateNimbrelDictionary finds that record, or makes it when asked, and
 * reports whether the dictionary it hands back stands under the key. setProcessingStep writes
 * group, type and colorant into the record, and readProcessingStep reads them into a
 * StoredProcessingStep with a state and a problem text. getProcessingStep turns that into a yes or
 * no, passing an unreadable record on to the document.
 */
#include "AIPluginCore/Layer.h"

#include "AIPluginCore/Dictionary.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/Logging.h"
#include "HostSDK/AIArtSuite.h"
#include "SystemCore/Exceptions.h"

#include <log4cxx/logger.h>

namespace Nimbrel::AIPluginCore {

using ArtMetadata::ProcessingSteps::ProcessingStep;

// Returns false only when the group's dictionary can't be had, or when the entry is absent and
// create is false. attached becomes true only once the entry has been read as a dictionary or
// stored. An entry of another type with create false, or any exception while reading or storing,
// still returns true, with a default Dictionary and attached false.
bool Layer::locateNimbrelDictionary(Dictionary& out, bool create, bool& attached) const
{
    attached = false;
    AIArtHandle const group = getArtGroup();
    AIDictionaryRef reference = nullptr;
    if (sAIArt->GetDictionary(group, &reference) != kNoErr) return false;
    Dictionary artDictionary(reference);
    Dictionary candidate;
    try {
        bool const present = artDictionary.hasEntry(kNimbrelDictionaryKey);
        if (!present && !create) return false;
        bool stored = false;
        if (present) {
            try {
                candidate = artDictionary.entryAsDictionary(kNimbrelDictionaryKey);
                stored = true;
            } catch (Exceptions::IncompatibleAIDataType const&) {
                // An entry of another type is no record: made anew when asked to, else left as it is.
                if (!create) {
                    out = candidate;
                    return true;
                }
            }
        }
        // Reached with create true when the entry was absent or of another type; an entry of
        // another type is replaced.
        if (!stored) artDictionary.setEntry(kNimbrelDictionaryKey, candidate);
        attached = true;
    } catch (...) {
        // A failure while the record is made: the candidate stays detached.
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
    // The entries below are set in record whether it is attached or not; only the warning marks
    // the detached case.
    locateNimbrelDictionary(record, true, attached);
    if (!attached)
        NIMBREL_LOG_WARN(getLogger(), "the processing step of layer \"" << getName()
                                      << "\" cannot be stored: the layer's dictionary has no usable \""
                                      << kNimbrelDictionaryKey << "\" entry");
    record.setEntry(kProcessingStepGroupKey, step.getGroup());
    record.setEntry(kProcessingStepTypeKey, step.getType());
    // An empty colorant removes any earlier one, so a step without a colorant does not keep the
    // last stored colorant.
    if (!step.getColorant().empty()) record.setEntry(kProcessingStepColorantKey, step.getColorant());
    else record.deleteEntry(kProcessingStepColorantKey);
}

Layer::StoredProcessingStep Layer::readProcessingStep() const
{
    StoredProcessingStep stored;
    Dictionary record;
    bool attached = false;
    // With no group dictionary or no entry, the default StoredProcessingStep comes back untouched.
    if (!locateNimbrelDictionary(record, false, attached)) return stored;
    if (!attached) {
        stored.state = StoredProcessingStep::State::kUnreadable;
        stored.problem = std::string("\"") + kNimbrelDictionaryKey + "\": not a dictionary";
        return stored;
    }
    // key follows the entry being read so that the problem text names it; it starts at the record
    // key so that a failure before the first read names the record.
    char const* key = kNimbrelDictionaryKey;
    try {
        auto read = [&](char const* name) {
            key = name;
            // A missing entry reads as an empty string, so a record with no group still ends in
            // kRecord.
            return record.hasEntry(name) ? record.entryAsString(name) : std::string();
        };
        std::string const group = read(kProcessingStepGroupKey);
        std::string const type = read(kProcessingStepTypeKey);
        stored.step = ProcessingStep(group, type, read(kProcessingStepColorantKey));
        stored.state = StoredProcessingStep::State::kRecord;
    } catch (SystemCore::Exceptions::BaseException const& error) {
        stored.state = StoredProcessingStep::State::kUnreadable;
        stored.problem = std::string("\"") + key + "\": " + error.what();
    }
    return stored;
}

bool Layer::getProcessingStep(ProcessingStep& step) const
{
    StoredProcessingStep const stored = readProcessingStep();
    if (stored.state == StoredProcessingStep::State::kUnreadable && mDocument)
        mDocument->noteUnreadableProcessingStep(getName(), stored.problem);
    if (stored.state != StoredProcessingStep::State::kRecord) return false;
    step = stored.step;
    // A record whose group is empty counts as no step.
    return !step.getGroup().empty();
}

} // namespace Nimbrel::AIPluginCore
