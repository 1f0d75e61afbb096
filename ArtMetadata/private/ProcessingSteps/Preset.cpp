/*
 * Holds a preset for one group and type: a name plus values for new colorants and layers (colorant
 * name, Lab, layer name). Presets are identified by name and step, and merge fills a preset's
 * empty fields from another preset for the same step.
 */
#include "ArtMetadata/Preset.h"

#include "SystemCore/Exceptions.h"

namespace Nimbrel::ArtMetadata::ProcessingSteps {

Preset::Preset(std::string const& name, ProcessingStep const& step)
    : mName(name), mForProcessingStep(step.getGroup(), step.getType())
{
}

void Preset::getColorantLab(double& L, double& a, double& b) const
{
    L = mL;
    a = mA;
    b = mB;
}

void Preset::setColorantLab(double L, double a, double b)
{
    mL = L;
    mA = a;
    mB = b;
}

bool Preset::operator==(Preset const& other) const
{
    return mName == other.mName && mForProcessingStep == other.mForProcessingStep;
}

bool Preset::operator<(Preset const& other) const
{
    if (int const c = mName.compare(other.mName); c != 0) return c < 0;
    return mForProcessingStep < other.mForProcessingStep;
}

Preset Preset::merge(Preset const& other) const
{
    // Presets for different steps cannot merge; addPreset merges only equal presets, so it never
    // reaches this throw.
    if (mForProcessingStep != other.mForProcessingStep) throw SystemCore::Exceptions::IllegalData();
    Preset result(*this);
    if (result.mName.empty()) result.mName = other.mName;
    if (result.mColorantName.empty()) result.mColorantName = other.mColorantName;
    if (result.mLayerName.empty()) result.mLayerName = other.mLayerName;
    // Lab is handled as one value that is unset only when all three are exactly 0. For example,
    // (0, 0, 5) counts as set and is kept.
    bool const unset = mL == 0.0 && mA == 0.0 && mB == 0.0;
    bool const otherSet = !(other.mL == 0.0 && other.mA == 0.0 && other.mB == 0.0);
    if (unset && otherSet) result.setColorantLab(other.mL, other.mA, other.mB);
    return result;
}

} // namespace Nimbrel::ArtMetadata::ProcessingSteps
