/*
 * Identifies a processing step by group, type and an optional colorant, and compares and orders
 * steps over all three fields. Each field is turned into display text through the translation
 * table, keeping the raw text when no translation applies.
 */
#include "ArtMetadata/ProcessingStep.h"

#include "ArtMetadata/private/ProcessingSteps/Translation.h"

#include <array>
#include <string_view>

namespace Nimbrel::ArtMetadata::ProcessingSteps {
namespace {

// Colorant names that are texts of their own; every other colorant name is shown as it is.
constexpr std::array<std::string_view, 10> kTranslatedColorants = {
    "Cyan", "Magenta", "Yellow", "Black", "Red", "Green", "Blue", "Orange", "Violet", "GWG__Default",
};

} // namespace

ProcessingStep::ProcessingStep() = default;

ProcessingStep::ProcessingStep(std::string const& group, std::string const& type) : mGroup(group), mType(type) {}

ProcessingStep::ProcessingStep(std::string const& group, std::string const& type, std::string const& colorant)
    : mGroup(group), mType(type), mColorant(colorant)
{
}

bool ProcessingStep::operator==(ProcessingStep const& other) const
{
    // The colorant takes part, so a step with a colorant never equals the colorant-free step that
    // a Preset stores.
    return mGroup == other.mGroup && mType == other.mType && mColorant == other.mColorant;
}

bool ProcessingStep::operator<(ProcessingStep const& other) const
{
    // std::string compares through char_traits<char>::compare, which orders as unsigned bytes.
    if (int const c = mGroup.compare(other.mGroup); c != 0) return c < 0;
    if (int const c = mType.compare(other.mType); c != 0) return c < 0;
    return mColorant.compare(other.mColorant) < 0;
}

std::string ProcessingStep::getGroupDescription() const
{
    std::string text;
    // On a miss the raw group is shown, so an untranslated custom group appears as written.
    return Translation::lookUp(mGroup, text) ? text : mGroup;
}

std::string ProcessingStep::getTypeDescription() const
{
    std::string text;
    return Translation::lookUp(mType, text) ? text : mType;
}

std::string ProcessingStep::getColorantDescription() const
{
    // Colorants other than the ten listed skip translation, so any other colorant name is shown
    // unchanged even if a text with that key exists.
    for (std::string_view const name : kTranslatedColorants)
        if (mColorant == name) return Translation::translate(mColorant);
    return mColorant;
}

} // namespace Nimbrel::ArtMetadata::ProcessingSteps
