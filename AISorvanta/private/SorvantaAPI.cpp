#include "AISorvanta/SorvantaAPI.h"

#include "AIPluginCore/Extenders/Dialog.h"
#include "AIPluginCore/Extenders/Document.h"
#include "AIPluginCore/Extenders/Illustrator.h"
#include "AIPluginCore/Extenders/Localization.h"
#include "AIPluginCore/Extenders/Logging.h"
#include "AISorvanta/SorvantaPlugin.h"
#include "ArtMetadata/Extenders/ArtMetadata.h"
#include "ExtenderCore/Dispatcher.h"

#include <memory>

namespace Nimbrel::AISorvanta {

SorvantaAPI::SorvantaAPI(SorvantaPlugin& plugin) : HostedAPI(plugin) {}

SorvantaAPI::~SorvantaAPI() = default;

void SorvantaAPI::populateDispatcher(std::string const&, ExtenderCore::Dispatcher& dispatcher)
{
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Dialog>(getPlugin()));
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Document>(getPlugin()));
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Illustrator>(getPlugin()));
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Localization>());
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Logging>());
    dispatcher.addGroup(std::make_unique<ArtMetadata::Extenders::ArtMetadata>());
}

} // namespace Nimbrel::AISorvanta
