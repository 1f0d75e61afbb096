// One source of translations. The localization manager asks every registered localizer for a key and keeps the
// answer with the lowest quality index. Localizers handed to the manager are owned by it.
// localize may run on many threads at once (under the manager's registry lock held shared); an implementation
// guards its own state and never calls back into the manager.
#pragma once

#include "SystemCore/LocalizationSetup.h"

#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

class Localizer {
public:
    // The quality index of a key the localizer does not know.
    static constexpr unsigned int kNotFound = 4294967295u;

    virtual ~Localizer() = default;

    // The translation of `key` under `setup`. Always sets `quality` (the position of the setup's language the
    // text was found for; the number of languages for a language-independent text; kNotFound when unknown) and
    // `cacheable` (whether the manager may keep the answer).
    virtual std::string localize(std::string const& key, LocalizationSetup const& setup, unsigned int& quality,
                                 bool& cacheable) = 0;
    // The language codes this source offers.
    virtual std::vector<std::string> getAvailableLanguages() = 0;
    // A fixed text naming the class; the manager finds a registered localizer of a kind by it.
    virtual std::string getType() const = 0;

protected:
    Localizer() = default;
    Localizer(Localizer const&) = delete;
    Localizer& operator=(Localizer const&) = delete;
};

} // namespace Nimbrel::SystemCore
