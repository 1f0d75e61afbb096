// What the paint and text suites share: colours between the interface's records and the model's, the art
// behind a handle, the host's default path style and the rule by which a written value enters the form.
#pragma once

#include "HostSDK/AIColor.h"
#include "HostSDK/AIPathStyleSuite.h"
#include "HostSim/Documents.h"
#include "HostSim/Host.h"
#include "HostSim/PaintState.h"
#include "HostSim/private/DocumentSuiteSupport.h"

#include <optional>

namespace Nimbrel::HostSim::PaintSuites {

// The stroke width an object has when its form names none.
inline constexpr double kDefaultStrokeWidth = 1.0;

inline PaintState& paintState(Host& host) { return host.service<PaintState>(); }

// The live art behind a handle; throws HostError(kBadParameterErr) otherwise.
ArtRecord& artOf(Host& host, AIArtHandle art);

AIColor colorToInterface(Color const& color);
// The model's colour of a record. Throws HostError(kBadParameterErr) for an unknown kind and for a custom colour
// or gradient that is stale or, when `document` is not 0, belongs to another document.
Color colorToModel(Documents const& documents, AIColor const& color, Handle document);

// The style an object without further settings has: nothing painted, no paint, not overprinting, the default
// stroke width, and the values of PaintState::PathExtras.
AIPathStyle defaultPathStyle();

// A written value enters the form only where the form had it already or where it differs from what the form's
// absence means, so that writing back what was read leaves the form as it was.
template <typename T>
void assign(std::optional<T>& field, T const& value, T const& absent)
{
    if (field || !(value == absent)) field = value;
}

} // namespace Nimbrel::HostSim::PaintSuites
