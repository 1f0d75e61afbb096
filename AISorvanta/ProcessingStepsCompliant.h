// The plug-in's one rule ("RULE_PS_0001"): checks a document against what the processing steps of its layers
// require and returns one alert per finding, in pass order and, within a pass, in walk order.
// check takes a rules document of the plug-in (AISorvanta::Trevalis::Document) whose host document is the
// host's current document; any other document is refused with an AIPluginCore::Exceptions::Exception and no
// alert. Host failures inside the walks climb out unchanged. Holds no state between calls; host main thread only.
#pragma once

#include "Trevalis/Rule.h"

namespace Nimbrel::AISorvanta::Trevalis::Rules {

class ProcessingStepsCompliant : public Nimbrel::Trevalis::Rules::Rule {
public:
    // The rule's type identifier and description key.
    static char const* const kType; // "RULE_PS_0001"

    ProcessingStepsCompliant();
    ~ProcessingStepsCompliant() override;

    // Runs the fifteen passes over the host document of `document`. The task face is not used.
    Nimbrel::Trevalis::Alerts::AlertList check(Nimbrel::Trevalis::Document& document,
                                               SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::AISorvanta::Trevalis::Rules
