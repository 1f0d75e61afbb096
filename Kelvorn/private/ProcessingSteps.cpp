#include "Kelvorn/private/ProcessingSteps.h"

#include "Kelvorn/LoggingSetup.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/TaskFace.h"

#include <log4cxx/logger.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Nimbrel::Kelvorn {

namespace {

char const* const kStepMembers[] = {"group", "type", "colorant"};

// A layer's optional step member; absent means empty.
std::string optionalString(nlohmann::json const& layer, char const* key)
{
    auto const found = layer.find(key);
    return found == layer.end() ? std::string() : found->get<std::string>();
}

// The name of an entry of `container`, itself named `name`, for messages: "name[2]" for an element of an
// array, "name.key" for a member of an object, and `name` for a single value that stands for itself.
std::string entryName(std::string const& name, nlohmann::json const& container, std::string const& key)
{
    if (container.is_array()) return name + "[" + key + "]";
    if (container.is_object()) return name + "." + key;
    return name;
}

// The layers of a command by name; the first layer of a name wins.
using LayersByName = std::unordered_map<std::string_view, nlohmann::json const*>;

LayersByName indexLayers(nlohmann::json const& layers)
{
    LayersByName index;
    index.reserve(layers.size());
    for (nlohmann::json const& layer : layers) index.emplace(layer.at("name").get_ref<std::string const&>(), &layer);
    return index;
}

nlohmann::json const* findLayer(LayersByName const& index, std::string const& name)
{
    auto const found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

} // namespace

bool isProcessingStepsCommand(nlohmann::json const& command)
{
    if (!command.is_object()) return false;
    auto const id = command.find("id");
    return id != command.end() && *id == "processingSteps";
}

void checkCommands(nlohmann::json const& root)
{
    if (!root.is_object() || !root.contains("commands")) return;
    nlohmann::json const& commands = root.at("commands");
    for (auto const& commandEntry : commands.items()) {
        std::string const commandName = entryName("commands", commands, commandEntry.key());
        nlohmann::json const& command = commandEntry.value();
        if (!command.is_object()) throw CommandsFileError(commandName + " is not an object");
        if (!isProcessingStepsCommand(command)) continue;
        auto const layers = command.find("layers");
        if (layers == command.end()) throw CommandsFileError(commandName + ".layers is missing");
        for (auto const& layerEntry : layers->items()) {
            std::string const layerName = entryName(commandName + ".layers", *layers, layerEntry.key());
            nlohmann::json const& layer = layerEntry.value();
            if (!layer.is_object()) throw CommandsFileError(layerName + " is not an object");
            auto const name = layer.find("name");
            if (name == layer.end()) throw CommandsFileError(layerName + ".name is missing");
            if (!name->is_string()) throw CommandsFileError(layerName + ".name is not a string");
            for (char const* key : kStepMembers) {
                auto const value = layer.find(key);
                if (value != layer.end() && !value->is_string())
                    throw CommandsFileError(layerName + "." + key + " is not a string");
            }
        }
    }
}

bool injectProcessingSteps(OptionalContentUpdate& update, nlohmann::json const& command,
                           SystemCore::TaskFace const& taskFace, std::string* reason)
{
    NIMBREL_LOG_TRACE(getLogger(), "Injecting Processing Steps");
    nlohmann::json const& layers = command.at("layers");

    // What is missing: the log's text, and the user's words.
    auto const missing = [reason](char const* logged, char const* words) {
        NIMBREL_LOG_ERROR(getLogger(), logged);
        if (reason) *reason = words;
        return false;
    };
    std::vector<OptionalContentUpdate::Group> groups;
    switch (update.listGroups(groups)) {
    case OptionalContentUpdate::Listing::kNoRoot:
        return missing("Can't get /Root object", "it has no catalog");
    case OptionalContentUpdate::Listing::kNoCatalog:
        return missing("Can't get /Catalog object", "its catalog is damaged");
    case OptionalContentUpdate::Listing::kNoProperties:
        return missing("Can't get /OCProperties dictionary", "it has no layers");
    case OptionalContentUpdate::Listing::kNoGroupArray:
        return missing("Can't get /OCGs array", "it has no list of layers");
    case OptionalContentUpdate::Listing::kListed:
        break;
    }

    LayersByName const index = indexLayers(layers);
    for (OptionalContentUpdate::Group const& group : groups) {
        // Only the name as the rules read it: another reading of the same bytes may be the name of another layer
        // of the document, one that the commands leave out because it has no step or an unclear name.
        nlohmann::json const* match = findLayer(index, group.name);
        if (!match) continue;
        ProcessingStep const wanted{optionalString(*match, "group"), optionalString(*match, "type"),
                                    optionalString(*match, "colorant")};
        if (wanted == group.step) continue;
        if (wanted.group.find('\0') != std::string::npos || wanted.type.find('\0') != std::string::npos ||
            wanted.colorant.find('\0') != std::string::npos) {
            NIMBREL_LOG_WARN(getLogger(), "Skipping OCG " << group.name << ": a processing step holds a NUL character");
            taskFace.getStatusMessageCollector()
                ->addLocalizableMessage(SystemCore::StatusMessage::kWarning, "Processing step not written",
                                        "Processing step of layer %0 holds a NUL character and was not written",
                                        kLocalizationContext)
                ->add(group.name);
            continue;
        }
        NIMBREL_LOG_TRACE(getLogger(), "Updating OCG " << group.name);
        update.setGroupMetadata(group, wanted);
    }
    return true;
}

} // namespace Nimbrel::Kelvorn
