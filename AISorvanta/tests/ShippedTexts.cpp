/*
 * Installs the source tree as the top package and a fresh localization manager that answers only
 * "en" for the life of a ShippedTexts object, and reads a context's shipped English XLIFF file
 * into a key-to-text map. The destructor undoes the constructor: it pops the pushed package and
 * resets the manager again.
 */
#include "AISorvanta/tests/ShippedTexts.h"

#include "SystemCore/LocalizationManager.h"
#include "SystemCore/LocalizationSetupSelector.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/Package.h"
#include "SystemCore/PackageManager.h"
#include "SystemCore/XLIFFLocalizer.h"

#include <memory>
#include <vector>

namespace Nimbrel::Testing {
namespace {

// Answers every setup request with the single language list ["en"].
class EnglishSelector : public SystemCore::LocalizationSetupSelector {
public:
    SystemCore::LocalizationSetup getSetup() override { return SystemCore::LocalizationSetup(std::vector<std::string>{"en"}); }
};

} // namespace

ShippedTexts::ShippedTexts()
{
    auto package = std::make_unique<SystemCore::FlatPackage>(false);
    package->setRoot(SystemCore::OSFilePath(std::string(NIMBREL_SOURCE_DIR) + "/", SystemCore::OSFilePath::kPOSIXPath));
    SystemCore::PackageManager::getInstance()->pushPackage(std::move(package), false);
    // The manager is reset before the selector is added, so the selector goes to the fresh
    // instance and not to one made before the package was pushed.
    SystemCore::LocalizationManager::resetInstance();
    SystemCore::LocalizationManager::getInstance().addLocalizationSetupSelector(std::make_unique<EnglishSelector>());
}

ShippedTexts::~ShippedTexts()
{
    // This pops whatever package is on top, so it assumes that nothing was pushed over this
    // object's package in the meantime.
    SystemCore::PackageManager::getInstance()->popPackage();
    SystemCore::LocalizationManager::resetInstance();
}

// Needs no ShippedTexts object, because the file is read by its path in the source tree and not
// through the package stack. For example, context "com.nimbrel.systemcore" reads
// Resources/en.lproj/com.nimbrel.systemcore.xliff.
std::map<std::string, std::string> ShippedTexts::table(std::string const& context)
{
    SystemCore::Localizers::BaseLocalizer::Table texts;
    SystemCore::Localizers::XLIFFLocalizer().loadLocalizedFile(
        std::string(NIMBREL_SOURCE_DIR) + "/Resources/en.lproj/" + context + ".xliff",
        texts, {"en"}, 0);
    std::map<std::string, std::string> result;
    // Keeps each entry's localized string under the same key as in the loaded table.
    for (auto const& [key, item] : texts) result.emplace(key, item.getLocalizedString());
    return result;
}

} // namespace Nimbrel::Testing
