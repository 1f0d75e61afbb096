// Tests of the preflight's checkers: a simulated host with one fixture document, a catalogue holding the
// test's own step definitions, and a check-and-act walk whose actor writes down what the checker accepted.
//
// The definitions (group / type / colorant: positioning, art types), and the layer names the fixtures of the
// tests give to layers of each step:
//   "Finish" / "Varnish" / "Varnish": Anywhere, Any        layer "varnish"
//   "Finish" / "Gloss"   / none:      Anywhere, Areas      layer "gloss"
//   "Cut"    / "Die"     / "Die":     OffBleedArea, Strokes layer "die"
//   "Mark"   / "Outside" / "Mark":    OffBleedArea, Any     layer "outside"
//   "Mark"   / "Plain"   / none:      Unknown, Unknown     layer "plain"
// A step of group "Nowhere" has no definition.
#pragma once

#include "AIPluginCore/ArtChecker.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/tests/Visitors/WalkTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Testing {

using Acts = std::vector<std::string>;

class CheckerTest : public WalkHost {
public:
    CheckerTest();

    // The "step" member of a fixture layer for the definition whose layer name is given ("varnish", ...),
    // "undefined" for a step without definition; "none" gives no step.
    static std::string step(std::string const& layerName);
    // A fixture layer {"name", "step", "art"} with the step of `kind` (see step; the name when empty) and the
    // art given as JSON text.
    static std::string stepLayer(std::string const& name, std::string const& art, std::string const& kind = "");
    // The art text with every '@' replaced by the name, so that the same art gets other ids in each layer.
    static std::string named(std::string const& art, std::string const& name);
    // A fixture document with the layers (JSON texts, topmost first) and the custom colours.
    static std::string fixture(std::vector<std::string> const& layers, std::string const& customColors = "[]");

    // Walks the current document with the checker and an actor that writes one line per act, in walk order:
    // "layer <name>", "group <id>", "path <id>", "raster <id>", "placed <id>", "foreign <id>", "text <id>",
    // "run <text id> <first>-<end>", "color <id of the object or text>". `onLayer`, when given, runs at each
    // act on a layer, while the checker still holds that layer's results.
    Acts walk(std::unique_ptr<AIPluginCore::Visitors::Checkers::ArtChecker> checker,
              std::function<void(AIPluginCore::Layer&)> const& onLayer = {});

    // A Layer of the current document.
    AIPluginCore::Layer layerNamed(std::string const& name);
};

} // namespace Nimbrel::Testing
