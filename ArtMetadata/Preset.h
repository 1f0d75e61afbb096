// The defaults for a new layer or colorant of one processing step: a layer name, a colorant name and a Lab
// colour. A preset belongs to a step's group and type (its step never has a colorant); the preset with the
// empty name is the step's default preset. A plain copyable and movable value.
#pragma once

#include "ArtMetadata/ProcessingStep.h"

#include <string>

namespace Nimbrel::ArtMetadata::ProcessingSteps {

class Preset {
public:
    // The name and the step's group and type (the step's colorant is dropped); no colorant name, no layer
    // name, Lab (0, 0, 0), which means "no colour given".
    Preset(std::string const& name, ProcessingStep const& step);

    std::string const& getName() const { return mName; }
    ProcessingStep const& getForProcessingStep() const { return mForProcessingStep; }
    std::string const& getColorantName() const { return mColorantName; }
    std::string const& getLayerName() const { return mLayerName; }
    void getColorantLab(double& L, double& a, double& b) const;

    void setColorantName(std::string const& name) { mColorantName = name; }
    void setLayerName(std::string const& name) { mLayerName = name; }
    // Stored unchanged (the definition-file reader clamps).
    void setColorantLab(double L, double a, double b);

    // Name and step equal; the other values are not compared.
    bool operator==(Preset const& other) const;
    bool operator!=(Preset const& other) const { return !(*this == other); }
    // By name (byte order), then by step.
    bool operator<(Preset const& other) const;

    // A copy of this preset whose empty name, colorant name and layer name take the other's values, and whose
    // Lab, when exactly (0, 0, 0), takes the other's. Throws SystemCore::Exceptions::IllegalData when the two
    // presets belong to different steps.
    Preset merge(Preset const& other) const;

private:
    std::string mName;
    ProcessingStep mForProcessingStep;
    std::string mColorantName;
    double mL = 0.0;
    double mA = 0.0;
    double mB = 0.0;
    std::string mLayerName;
};

} // namespace Nimbrel::ArtMetadata::ProcessingSteps
