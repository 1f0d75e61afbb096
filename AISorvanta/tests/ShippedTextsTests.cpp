/*
 * Checks the plug-in's shipped English texts against its code. Every key the sources pass to
 * message helpers, loggers and translate must have a text, and so must every rule, alert, action
 * and selector identifier. Each text must be unique to its key, on a single line, trimmed, and
 * carry the placeholders its key does. Identifier texts take %0 and %1 as their objects do, and
 * descriptions built while a ShippedTexts is installed show the layer name and colorant fully
 * filled in. Keys come from regex scans of the source tree in scanSources, which typeIdentifiers
 * joins with the declared identifier constants.
 */
#include "AISorvanta/ProcessingStepsCompliant.h"
#include "AISorvanta/ProcessingStepsLayer.h"
#include "AISorvanta/Trevalis/Actions.h"
#include "AISorvanta/Trevalis/Selectors.h"
#include "AISorvanta/tests/ShippedTexts.h"
#include "SystemCore/tests/Support/TestSupport.h"
#include "Trevalis/LayerAlert.h"
#include "Trevalis/Localization.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta {
namespace {

namespace fs = std::filesystem;
namespace Actions = Trevalis::Actions;
namespace Selectors = Trevalis::Selectors;
using Texts = std::map<std::string, std::string>;
using Keys = std::set<std::string>;

// The module's own context: it is listed in kContexts and also receives keys from several scan
// rows.
constexpr char kModuleContext[] = "com.nimbrel.aisorvanta";
// Every context the plug-in's texts are shipped for.
constexpr std::array<char const*, 5> kContexts{Nimbrel::Trevalis::kLocalizationContext, kModuleContext,
                                               "com.nimbrel.aiplugincore", "com.nimbrel.extendercore",
                                               "com.nimbrel.systemcore"};

// Group 1 of every match of `pattern` in the product sources (headers and private sources, not tests) of the
// source tree's file or folder `where`, a quoted quote or backslash in it read as the character.
Keys scanSources(std::string const& where, boost::regex const& pattern)
{
    // A set, so a key written in many places counts once.
    Keys found;
    auto scan = [&](fs::path const& file) {
        std::string const text = Testing::readFileBytes(file);
        // Group 1 of each match is unescaped before it is stored, so source text Layer \"%0\"
        // becomes Layer "%0", as the key appears in the XLIFF table. Other escapes such as \n stay
        // as written.
        for (boost::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match)
            found.insert(boost::regex_replace((*match)[1].str(), boost::regex(R"(\\(["\\]))"), "$1"));
    };
    fs::path const root = fs::path(NIMBREL_SOURCE_DIR) / where;
    // A single file named directly is scanned as it is, so a test file or another extension is not
    // filtered out here.
    if (fs::is_regular_file(root)) scan(root);
    else
        for (fs::directory_entry const& entry : fs::recursive_directory_iterator(root)) {
            std::string const path = entry.path().generic_string();
            // generic_string uses '/' separators on every platform, so the "/tests/" filter also
            // holds for Windows paths.
            if (!entry.is_regular_file() || path.find("/tests/") != std::string::npos) continue;
            if (entry.path().extension() == ".h" || entry.path().extension() == ".cpp") scan(entry.path());
        }
    return found;
}

// The form of a rule, alert, action or selector identifier.
boost::regex const& identifier()
{
    // Static, so it is compiled once. With regex_match the whole string must fit: "SEL_PS_0003a"
    // matches, but "ACT_PS_12" does not, because four digits are required.
    static boost::regex const form("(RULE|ALERT|ACT|SEL)_PS_[0-9]{4}[a-z]?");
    return form;
}

// The rule, alert, action and selector identifiers: the plug-in's constants and every identifier written in
// its sources.
Keys typeIdentifiers()
{
    // Only identifiers written as a whole quoted literal are found. The constants are added as
    // well, so they count even when AISorvanta's sources hold no literal of them.
    Keys keys = scanSources("AISorvanta", boost::regex("\"(" + identifier().str() + ")\""));
    keys.insert(Trevalis::Rules::ProcessingStepsCompliant::kType);
    keys.insert(Actions::kActionTypes.begin(), Actions::kActionTypes.end());
    keys.insert(Selectors::kSelectorTypes.begin(), Selectors::kSelectorTypes.end());
    return keys;
}

// Collects the keys each context uses from the scans and the identifiers, then expects each one in
// that context's table.
TEST(ShippedTexts, EveryKeyThePluginShowsHasAnEnglishText)
{
    // A quoted text, its content as group 1.
    std::string const literal = "\"((?:[^\"\\\\]|\\\\.)*)\"";
    // A message helper's call: (task face, type, key ...), the key as group 1.
    auto message = [&literal](std::string const& helper) {
        // For example, message("fail") matches fail(taskFace, "T", "Layer %0 not found" with the
        // key as group 1. The second argument must not contain a quote.
        return "\\b" + helper + "\\(\\s*taskFace\\s*,\\s*\"[^\"]*\"\\s*,\\s*" + literal;
    };
    struct Row {
        std::string context;
        std::string where;   // file or folder of the source tree
        std::string pattern; // of the keys written there
        std::string seen;    // one key the pattern must find (a broken pattern would find none)
    };
    // Several rows share one context, and their keys are merged. The systemcore keys are taken
    // from the ExtenderCore folder and from a single SystemCore file.
    std::vector<Row> const rows = {
        {Nimbrel::Trevalis::kLocalizationContext, "Trevalis", message("fail"), "Report %0 not found"},
        {kModuleContext, "AISorvanta", literal + "\\s*,\\s*kLoggerName\\b", "Create Erasor Objects"},
        {kModuleContext, "AISorvanta", message("(?:addError|fail)"), "Layer %0 not found"},
        {kModuleContext, "AISorvanta",
         "\\baddMessage\\(\\s*taskFace\\s*,\\s*[\\w:]+\\s*,\\s*\"[^\"]*\"\\s*,\\s*" + literal,
         "Layer \"%0\" keeps its name: another layer is named \"%1\""},
        {kModuleContext, "AISorvanta", "\\btranslate\\(\\s*" + literal + "\\s*\\)", "mixed"},
        {"com.nimbrel.aiplugincore", "AIPluginCore", literal + "\\s*,\\s*kLoggerName\\b", "Dialog %0 not found"},
        {"com.nimbrel.extendercore", "ExtenderCore", message("addErrorMessage"), "Missing parameter %0"},
        {"com.nimbrel.systemcore", "ExtenderCore", literal + "\\s*,\\s*SystemCore::kLocalizationContext\\b",
         "function %0 not found"},
        {"com.nimbrel.systemcore", "SystemCore/private/Unix/SubProcessImpl.cpp", message("addError"),
         "SubProcess could not be created. %0"},
    };
    std::map<std::string, Keys> used;
    for (Row const& row : rows) {
        Keys const found = scanSources(row.where, boost::regex(row.pattern));
        // The expected key guards against a pattern that compiles but silently finds nothing,
        // which would make the later checks pass vacuously.
        EXPECT_EQ(found.count(row.seen), 1U) << row.pattern << " finds no \"" << row.seen << "\" in " << row.where;
        used[row.context].insert(found.begin(), found.end());
    }
    Keys const types = typeIdentifiers();
    // One identifier of each kind, to catch a broken identifier scan.
    for (char const* seen : {"ALERT_PS_0001", "ALERT_PS_0018", "SEL_PS_0003a", "RULE_PS_0001"})
        EXPECT_EQ(types.count(seen), 1U) << seen;
    used[Nimbrel::Trevalis::kLocalizationContext].insert(types.begin(), types.end());
    // This key is added by its constant, not found by a scan.
    used[kModuleContext].insert(kErasorLayerNameKey);

    for (auto const& [context, keys] : used) {
        Texts const texts = Testing::ShippedTexts::table(context);
        // A count of 1 means the table has the key.
        for (std::string const& key : keys) EXPECT_EQ(texts.count(key), 1U) << "no text for " << key << " in " << context;
    }
}

TEST(ShippedTexts, EachKeyHasATextOfItsOwnWithItsPlaceholders)
{
    // Shared across all contexts, so the uniqueness of texts is checked over the whole product.
    std::map<std::string, std::string> owners; // text -> the key that has it
    for (char const* context : kContexts) {
        Texts const texts = Testing::ShippedTexts::table(context);
        EXPECT_FALSE(texts.empty()) << "no texts for " << context;
        for (auto const& [key, text] : texts) {
            SCOPED_TRACE(std::string(context) + " " + key);
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find_first_of("\n\t"), std::string::npos);
            EXPECT_NE(text.front(), ' ');
            EXPECT_NE(text.back(), ' ');
            // emplace keeps the first key seen with a text, and a later key with the same text is
            // compared against it.
            auto const [owner, isNew] = owners.emplace(text, key);
            // The same key in two contexts may share its text; two keys never do.
            if (!isNew) {
                EXPECT_EQ(owner->second, key) << "\"" << text << "\" is also the text of " << owner->second;
            }
            // A message's text fills in exactly the placeholders its key has (the identifiers' texts are
            // checked against their objects below).
            if (boost::regex_match(key, identifier())) continue;
            // For example, key "Layer %0 not found" needs a text that contains %0 and neither %1
            // nor %2. Only %0 to %2 are checked.
            for (std::string const placeholder : {"%0", "%1", "%2"})
                EXPECT_EQ(text.find(placeholder) != std::string::npos, key.find(placeholder) != std::string::npos)
                    << placeholder;
        }
    }
}

TEST(ShippedTexts, TypeIdentifiersTakeTheLayerNameAndTheColorantWhereTheirObjectsGiveOne)
{
    // The identifiers whose objects take a colorant besides the layer name, filled in as %1.
    Keys const twoArguments = {Actions::kFixOtherColorantsInLayerType, Selectors::kSelectOtherColorantsType,
                               Selectors::kSelectArtworkColorantsType, Selectors::kSelectProcessColorantsType};
    std::size_t checked = 0;
    for (auto const& [key, text] : Testing::ShippedTexts::table(Nimbrel::Trevalis::kLocalizationContext)) {
        if (!boost::regex_match(key, identifier())) continue;
        SCOPED_TRACE(key + ": " + text);
        ++checked;
        // rfind at position 0 tests for a prefix. Rules get no %0, and every other identifier text
        // must take the layer name as %0.
        bool const rule = key.rfind("RULE_", 0) == 0;
        EXPECT_EQ(text.find("%0") != std::string::npos, !rule);
        EXPECT_EQ(text.find("%1") != std::string::npos, twoArguments.count(key) == 1);
        EXPECT_EQ(text.find("%2"), std::string::npos);
    }
    // The first test finds a text for every used identifier, so equal counts here mean no
    // identifier text exists that the plug-in does not use.
    EXPECT_EQ(checked, typeIdentifiers().size()) << "texts for identifiers the plug-in does not use";
}

// A selector of any type with the layer-bound description.
class AnySelector : public Nimbrel::Trevalis::Selectors::LayerSelector {
public:
    using LayerSelector::LayerSelector;
    // Does nothing: only the type and description are used.
    void perform(Nimbrel::Trevalis::Document&, SystemCore::TaskFace const&) override {}
};

TEST(ShippedTexts, DescriptionsShowTheLayerNameAndColorant)
{
    // Installed, so getDescription localizes through the shipped English texts.
    Testing::ShippedTexts const installed;
    // The literal is split after the second escape so that "f" is not read as another hex digit.
    // The trailing "%" checks that filling in the placeholders leaves the name's own percent sign
    // alone.
    std::string const layer = "Box \xC2\xAB" "front\xC2\xBB 50%";
    std::string const colorant = "PANTONE 123 C";

    struct Row {
        std::string type;
        std::string description;
        bool withColorant;
    };
    std::vector<Row> rows;
    // Generic, so any action, selector or alert that offers getType and getDescription can be
    // added.
    auto add = [&rows](auto const& object, bool withColorant) {
        rows.push_back({object.getType(), object.getDescription(), withColorant});
    };
    add(Actions::FixOtherColorantsInLayer(layer, colorant), true);
    add(Actions::SetObjectsInLayerToOverprint(layer), false);
    add(Actions::SetObjectsInLayerToStrokeOnly(layer), false);
    add(Actions::SetStandardColorantInLayer(layer), false);
    add(Actions::SetObjectsInLayerToFillOnly(layer), false);
    add(Actions::DeleteImagesInLayer(layer), false);
    add(Actions::DeletePlacedInLayer(layer), false);
    add(Actions::DeleteClipPathsInLayer(layer), false);
    add(Actions::ReorderProcessingStepLayer(layer, Actions::ReorderProcessingStepLayer::kUp), false);
    add(Actions::FixZeroTintColorantsInLayer(layer), false);
    add(Actions::ResetTransparencyInLayer(layer), false);
    add(Actions::ResetRegistrationColorInLayer(layer), false);
    add(Selectors::SelectOtherColorantsInLayer(layer, colorant), true);
    add(Selectors::SelectColorantsInLayer(Selectors::kSelectArtworkColorantsType, layer, {colorant, "Spot Z"}), true);
    add(Selectors::SelectColorantsInLayer(Selectors::kSelectProcessColorantsType, layer, {colorant, "Spot Z"}), true);
    // The three colorant selectors were added above with their colorants, and every other selector
    // type is added with only the layer.
    for (char const* type : Selectors::kSelectorTypes)
        if (Keys{Selectors::kSelectOtherColorantsType, Selectors::kSelectArtworkColorantsType,
                 Selectors::kSelectProcessColorantsType}
                .count(type) == 0)
            add(AnySelector(type, layer), false);
    // Every alert identifier becomes a layer alert.
    for (std::string const& type : typeIdentifiers())
        if (type.rfind("ALERT_", 0) == 0)
            add(Nimbrel::Trevalis::Alerts::LayerAlert(type, Nimbrel::Trevalis::Alerts::Alert::Severity::Error, layer),
                false);
    // Ties the rows to typeIdentifiers minus the one rule identifier, so a new identifier without
    // a row here fails the count.
    ASSERT_EQ(rows.size(), typeIdentifiers().size() - 1) << "every identifier but the rule's is described";

    // Duplicate descriptions shrink the set, which the final count detects.
    std::set<std::string> descriptions;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.type + ": " + row.description);
        EXPECT_EQ(row.description.find("NOT LOCALIZED"), std::string::npos);
        // The layer name must appear inside quotes.
        EXPECT_NE(row.description.find("\"" + layer + "\""), std::string::npos);
        EXPECT_EQ(row.description.find(colorant) != std::string::npos, row.withColorant);
        // Nothing is left to fill in (the layer name's own "%" is followed by no digit).
        EXPECT_FALSE(boost::regex_search(row.description, boost::regex("%[0-9]")));
        descriptions.insert(row.description);
    }
    // No two identifiers describe themselves alike.
    EXPECT_EQ(descriptions.size(), rows.size());
}

} // namespace
} // namespace Nimbrel::AISorvanta
