// One top-level layer of a tracked document: its name and visibility, the processing step stored in the
// document for it, and the moving, copying and re-ordering of art and layers.
// A light value: it keeps its document alive and holds the host layer handle; two Layer objects may wrap one
// host layer. After reOrder this object wraps the new host layer, other objects of the old one are stale.
// The processing step lives in the dictionary of the layer's group art (its first art), in the sub-dictionary
// "Nimbrel": "ProcessingStepGroup" and "ProcessingStepType" (Unicode strings, written also when empty) and
// "ProcessingStepColorant" (present only when not empty).
// A stored step that cannot be read (a "Nimbrel" entry that is no dictionary, or a step key that holds no text)
// counts as no step: the document is told (Document::noteUnreadableProcessingStep) and setting a step replaces
// it.
// Errors: host failures answer false or a default, except inserting and naming layers, setName, getArtGroup and
// the first step of reading or writing the step, which throw Exceptions::Exception. Host main thread only.
#pragma once

#include "AIPluginCore/Document.h"
#include "ArtMetadata/ProcessingStep.h"
#include "HostSDK/AIDocumentTypes.h"

#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore {

class Dictionary;

// The keys of a layer's processing step in its group's dictionary.
inline constexpr char kNimbrelDictionaryKey[] = "Nimbrel";
inline constexpr char kProcessingStepGroupKey[] = "ProcessingStepGroup";
inline constexpr char kProcessingStepTypeKey[] = "ProcessingStepType";
inline constexpr char kProcessingStepColorantKey[] = "ProcessingStepColorant";

class Layer {
public:
    Layer(DocumentPtr const& document, AILayerHandle const& layer);

    AILayerHandle getAILayerHandle() const { return mLayer; }
    DocumentPtr getDocument() const { return mDocument; }

    // The layer's title ("" when the host fails).
    std::string getName() const;
    void setName(std::string const& name);
    // The host's visibility; true when the host fails.
    bool isVisible() const;
    // The layer's own group art (its first art).
    AIArtHandle getArtGroup() const;

    // The first top-level layer (the topmost) whose title is `name` byte for byte; null when none, on a host
    // failure or when the document is not the current one (then logged).
    static LayerPtr getLayerByName(DocumentPtr& document, std::string const& name);
    // A new named top-level layer above (onTop) or below all layers.
    static Layer addLayer(DocumentPtr const& document, bool onTop, std::string const& name);
    // A new named layer directly above or below `reference`.
    static Layer addLayer(DocumentPtr const& document, bool above, Layer& reference, std::string const& name);

    // ---- Processing step
    // What the layer's dictionary holds for its step.
    struct StoredProcessingStep {
        enum class State {
            kNone,       // no record
            kRecord,     // a readable record: `step` holds its values
            kUnreadable, // a record that cannot be read: `problem` says why
        };
        State state = State::kNone;
        ArtMetadata::ProcessingSteps::ProcessingStep step;
        std::string problem;
    };

    // Stores `step`, replacing a record that cannot be read.
    void setProcessingStep(ArtMetadata::ProcessingSteps::ProcessingStep const& step);
    // True when a step with a group is stored; `step` is filled whenever a readable record exists. A record
    // that cannot be read answers false, leaves `step` alone and is noted with the document.
    bool getProcessingStep(ArtMetadata::ProcessingSteps::ProcessingStep& step) const;
    // The record as it is, noting nothing: the one reading of a layer's stored step.
    StoredProcessingStep readProcessingStep() const;
    // The layer's "Nimbrel" dictionary in `out` (made and stored when missing and `create`); false when there
    // is none and none was made, or the host has no dictionary for the group. A "Nimbrel" entry that is no
    // dictionary is replaced by a new one with `create`; without, `out` is a detached empty dictionary.
    bool getNimbrelDictionary(Dictionary& out, bool create) const;

    // ---- Order and art
    // Moves this layer next to `reference` (above or below) or to the top or bottom of the list, with its
    // art, step and other marks, its visibility and its lock. True when done; on a failure part-way everything
    // is put back and false is answered (an ERROR is logged).
    bool reOrder(Layer const& reference, bool above);
    bool reOrder(bool onTop);
    // Moves this layer's art and dictionary into `newLayer`, gives it this layer's title, visibility and lock,
    // deletes this layer and takes over the new one.
    bool transferLayerInfoAndArt(AILayerHandle& newLayer);
    // Moves the objects to the bottom of this layer, the first element of the list lowest.
    bool moveArtIntoLayer(std::vector<AIArtHandle>& art);
    // Copies the objects to the bottom of this layer; `copies` receives each copy as made (the copy of the
    // last element first).
    bool copyArtIntoLayer(std::vector<AIArtHandle> const& art, std::vector<AIArtHandle>& copies);
    bool copyArtIntoLayer(std::vector<AIArtHandle> const& art);

private:
    // A new unnamed layer placed by the paint order; throws Exceptions::Exception when the host refuses.
    static AILayerHandle insert(AILayerHandle reference, ASInt16 paintOrder);
    // getNimbrelDictionary, telling also whether `out` is part of the layer's dictionary.
    bool locateNimbrelDictionary(Dictionary& out, bool create, bool& attached) const;
    // Puts moved art back on top of this layer's group in its order and deletes `newLayer` (a failed transfer).
    void rollBackTransfer(AILayerHandle newLayer, AIArtHandle oldGroup, std::vector<AIArtHandle> const& moved);

    DocumentPtr mDocument;
    AILayerHandle mLayer;
};

} // namespace Nimbrel::AIPluginCore
