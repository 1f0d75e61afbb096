/*
 * Builds the "layer" sub-group: three read-only functions answering the actions, alerts and
 * selectors of the alerts about one layer, all sharing the report lookup given here.
 */
#include "Trevalis/private/Extenders/Trevalis_layer.h"

#include "Trevalis/private/Extenders/Functions/Trevalis_layer_getActionInfo.h"
#include "Trevalis/private/Extenders/Functions/Trevalis_layer_getAlertInfo.h"
#include "Trevalis/private/Extenders/Functions/Trevalis_layer_getSelectorInfo.h"

#include <memory>

namespace Nimbrel::Trevalis::Extenders {

Trevalis_layer::Trevalis_layer(ReportLookup const& reportLookup) : ExtenderCore::Group("layer")
{
    addFunction(std::make_unique<Functions::Trevalis_layer_getActionInfo>(reportLookup));
    addFunction(std::make_unique<Functions::Trevalis_layer_getAlertInfo>(reportLookup));
    addFunction(std::make_unique<Functions::Trevalis_layer_getSelectorInfo>(reportLookup));
}

Trevalis_layer::~Trevalis_layer() = default;

} // namespace Nimbrel::Trevalis::Extenders
