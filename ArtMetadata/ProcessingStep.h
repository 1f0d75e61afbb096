// The name of one processing step: a group, a type within the group and a colorant. What a layer carries and
// what every rule and action works on. The default-constructed step (all three empty) stands for "no step".
// A plain copyable value; the description operations translate through the process-wide LocalizationManager
// and never fail (an unknown text falls back as documented below).
#pragma once

#include <string>

namespace Nimbrel::ArtMetadata::ProcessingSteps {

class ProcessingStep {
public:
    // No processing step: group, type and colorant empty.
    ProcessingStep();
    // A step without colorant.
    ProcessingStep(std::string const& group, std::string const& type);
    ProcessingStep(std::string const& group, std::string const& type, std::string const& colorant);

    std::string const& getGroup() const { return mGroup; }
    std::string const& getType() const { return mType; }
    std::string const& getColorant() const { return mColorant; }

    // All three strings equal byte for byte (case-sensitive, no normalisation).
    bool operator==(ProcessingStep const& other) const;
    bool operator!=(ProcessingStep const& other) const { return !(*this == other); }
    // Lexicographic over group, type, colorant; each compared as unsigned bytes, a proper prefix first.
    bool operator<(ProcessingStep const& other) const;

    // ---- Descriptions (translated in kProcessingStepsLocalizationContext)
    // The group's translation; the group itself when no translation source knows it.
    std::string getGroupDescription() const;
    // The type's translation; the type itself when no translation source knows it.
    std::string getTypeDescription() const;
    // For the well-known colorant names ("Cyan", "Magenta", "Yellow", "Black", "Red", "Green", "Blue",
    // "Orange", "Violet", "GWG__Default"): the manager's translation, which reads "NOT LOCALIZED: " and the
    // name when no source knows it. Every other colorant name comes back unchanged.
    std::string getColorantDescription() const;

private:
    std::string mGroup;
    std::string mType;
    std::string mColorant;
};

} // namespace Nimbrel::ArtMetadata::ProcessingSteps
