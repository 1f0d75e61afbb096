// A translation source for tests: texts per language held in memory, changeable while registered, counting
// how often it is asked and remembering the last setup it was asked under.
#pragma once

#include "SystemCore/LocalizationSetupSelector.h"
#include "SystemCore/Localizer.h"

#include <atomic>
#include <ostream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {

// Readable failure messages for setups.
inline void PrintTo(LocalizationSetup const& setup, std::ostream* out)
{
    *out << "{";
    if (setup.isLanguageListDefined()) {
        *out << "[";
        for (auto const& code : setup.getLanguageList()) *out << code << ";";
        *out << "]";
    } else {
        *out << "no list";
    }
    *out << ", " << (setup.isContextDefined() ? "\"" + setup.getContext() + "\"" : std::string("no context")) << "}";
}

} // namespace Nimbrel::SystemCore

namespace Nimbrel::Testing {

class TableLocalizer : public SystemCore::Localizer {
public:
    // Language "" holds language-independent texts (quality = number of requested languages).
    using Table = std::map<std::string, std::map<std::string, std::string>>;

    struct Probe {
        std::atomic<int> mCalls{0};
        std::atomic<bool> mDestroyed{false};
        std::mutex mMutex;
        SystemCore::LocalizationSetup mLastSetup;
        Table mTable;
        bool mCacheable = true;
        bool mEcho = false; // every key is its own text, quality 0

        void set(std::string const& language, std::string const& key, std::string const& text)
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mTable[language][key] = text;
        }
        SystemCore::LocalizationSetup lastSetup()
        {
            std::lock_guard<std::mutex> lock(mMutex);
            return mLastSetup;
        }
    };

    explicit TableLocalizer(std::shared_ptr<Probe> probe, std::string type = "Test.TableLocalizer",
                            std::vector<std::string> languages = {})
        : mProbe(std::move(probe)), mType(std::move(type)), mLanguages(std::move(languages))
    {
    }
    ~TableLocalizer() override { mProbe->mDestroyed = true; }

    std::string localize(std::string const& key, SystemCore::LocalizationSetup const& setup, unsigned int& quality,
                         bool& cacheable) override
    {
        ++mProbe->mCalls;
        std::lock_guard<std::mutex> lock(mProbe->mMutex);
        mProbe->mLastSetup = setup;
        cacheable = mProbe->mCacheable;
        if (mProbe->mEcho) {
            quality = 0;
            return key;
        }
        std::vector<std::string> const languages = setup.getLanguageList();
        for (std::size_t i = 0; i <= languages.size(); ++i) {
            std::string const language = i < languages.size() ? languages[i] : std::string();
            auto const table = mProbe->mTable.find(language);
            if (table == mProbe->mTable.end()) continue;
            auto const text = table->second.find(key);
            if (text == table->second.end()) continue;
            quality = static_cast<unsigned int>(i);
            return text->second;
        }
        quality = kNotFound;
        cacheable = false;
        return {};
    }
    std::vector<std::string> getAvailableLanguages() override { return mLanguages; }
    std::string getType() const override { return mType; }

private:
    std::shared_ptr<Probe> mProbe;
    std::string mType;
    std::vector<std::string> mLanguages;
};

// A selector with a fixed setup.
class FixedSelector : public SystemCore::LocalizationSetupSelector {
public:
    explicit FixedSelector(SystemCore::LocalizationSetup setup) : mSetup(std::move(setup)) {}
    SystemCore::LocalizationSetup getSetup() override { return mSetup; }

private:
    SystemCore::LocalizationSetup mSetup;
};

} // namespace Nimbrel::Testing

#include "SystemCore/LocalizationManager.h"

namespace Nimbrel::Testing {

// A fresh localization manager for one test: the default-localizers hook is replaced for the test's life (and
// restored after), the instance is made anew on first use and deleted at the end.
class ScopedLocalizationManager {
public:
    explicit ScopedLocalizationManager(SystemCore::LocalizationManager::DefaultLocalizersHook hook = {})
        : mPreviousHook(SystemCore::LocalizationManager::getDefaultLocalizersHook())
    {
        SystemCore::LocalizationManager::resetInstance();
        SystemCore::LocalizationManager::setDefaultLocalizersHook(std::move(hook));
    }
    ~ScopedLocalizationManager()
    {
        SystemCore::LocalizationManager::resetInstance();
        SystemCore::LocalizationManager::setDefaultLocalizersHook(std::move(mPreviousHook));
    }
    ScopedLocalizationManager(ScopedLocalizationManager const&) = delete;
    ScopedLocalizationManager& operator=(ScopedLocalizationManager const&) = delete;

private:
    SystemCore::LocalizationManager::DefaultLocalizersHook mPreviousHook;
};

// A manager whose only localizer returns every key as its own text, so composed texts format their key.
inline SystemCore::LocalizationManager::DefaultLocalizersHook echoLocalizerHook()
{
    return [](SystemCore::LocalizationManager& manager) {
        auto probe = std::make_shared<TableLocalizer::Probe>();
        probe->mEcho = true;
        manager.addLocalizer(std::make_unique<TableLocalizer>(probe, "Test.Echo"), false);
    };
}

} // namespace Nimbrel::Testing
