// The process-wide entry point for every translated text: owns the registered translation sources (Localizer)
// and language selectors (LocalizationSetupSelector), each global or bound to one thread, and a translation
// cache per completed LocalizationSetup.
// Every localizer and selector handed over is owned by the manager from then on. A key that no source knows is
// not an error: it yields "NOT LOCALIZED: " followed by the key (quality index Localizer::kNotFound).
// All operations may be called from any thread. Locks, in the order they may be taken: the instance mutex (only
// while the instance is made or deleted), the registry lock, then a localizer's own lock.
#pragma once

#include "SystemCore/LocalizationSetup.h"
#include "SystemCore/LocalizationSetupSelector.h"
#include "SystemCore/Localizer.h"

#include <boost/thread/mutex.hpp>
#include <boost/thread/shared_mutex.hpp>
#include <boost/thread/thread.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::SystemCore {

class LocalizationManager {
public:
    // Registers the default translation sources of a new instance (normally one addLocalizer(…, false) call)
    // on the manager it is given; it runs while the instance is being made and must not call getInstance.
    using DefaultLocalizersHook = std::function<void(LocalizationManager& manager)>;

    // The localizers and selectors bound to one thread; the manager deletes the objects, not the record.
    struct ThreadData {
        explicit ThreadData(boost::thread::id thread) : mThread(thread) {}
        boost::thread::id mThread;
        std::vector<std::pair<Localizer*, unsigned int>> mLocalizers;
        std::vector<std::pair<LocalizationSetupSelector*, unsigned int>> mSelectors;
    };

    // ---- Instance
    // The instance, made on first use: a new manager registers the POSIX language selector (identifier 1) and
    // then runs the default-localizers hook (the file localizer gets identifier 2) before any other thread can
    // see it.
    static LocalizationManager& getInstance();
    // Deletes the instance, if any; the next getInstance makes a fresh one with identifiers from 1 again.
    static void resetInstance();
    // Replaces the hook that a new instance runs to register its default localizers (an empty hook registers
    // none). Does not touch an existing instance.
    static void setDefaultLocalizersHook(DefaultLocalizersHook hook);
    // The hook a new instance will run.
    static DefaultLocalizersHook getDefaultLocalizersHook();

    // ---- Registration (identifiers count from 1, one sequence for localizers and selectors)
    // Appends, or inserts at the front (asked last) when atFront; clears the cache. Null is refused with
    // InvalidObject.
    unsigned int addLocalizer(std::unique_ptr<Localizer> localizer, bool atFront);
    // The registered global localizer of the same getType(), leaving `localizer` with the caller and the cache
    // kept; otherwise inserts `localizer` at the front, clears the cache and returns it.
    Localizer* addLocalizerByType(std::unique_ptr<Localizer> localizer);
    // Appends to the calling thread's localizers; clears the cache.
    unsigned int addLocalizerForThisThread(std::unique_ptr<Localizer> localizer);
    // Selector registration keeps the cache.
    unsigned int addLocalizationSetupSelector(std::unique_ptr<LocalizationSetupSelector> selector);
    unsigned int addLocalizationSetupSelectorForThisThread(std::unique_ptr<LocalizationSetupSelector> selector);
    // Deletes the global or thread localizer of that identifier and clears the cache; an unknown identifier
    // changes nothing.
    void removeLocalizer(unsigned int identifier);
    // The same for selectors; the cache is kept.
    void removeLocalizationSetupSelector(unsigned int identifier);
    // Whether a global localizer has this getType().
    bool hasLocalizer(std::string const& type);

    // ---- Translation
    // The cached road: the setup is completed from the selectors' language lists, the answer cached by
    // (completed setup, key), then "%0", "%1", ... are replaced by the arguments.
    std::string localize(std::string const& key);
    std::string localize(std::string const& key, std::vector<std::string> const& arguments);
    std::string localize(std::string const& key, LocalizationSetup const& setup);
    std::string localize(std::string const& key, std::vector<std::string> const& arguments,
                         LocalizationSetup const& setup);
    // The direct road: the setup exactly as given, no cache. `quality` is the best index found (kNotFound when
    // none), `cacheable` the chosen answer's flag (true when none was found).
    std::string localize(std::string const& key, LocalizationSetup const& setup, unsigned int& quality,
                         bool& cacheable);
    std::string localize(std::string const& key, std::vector<std::string> const& arguments,
                         LocalizationSetup const& setup, unsigned int& quality, bool& cacheable);
    // Language code -> translation for every language the newest global localizer offers and some source knows.
    std::map<std::string, std::string> localizeForAllAvailableLanguages(std::string const& key,
                                                                        std::vector<std::string> const& arguments,
                                                                        std::string const& context);
    std::map<std::string, std::string> localizeForAllAvailableLanguages(std::string const& key,
                                                                        std::string const& context);

    // Replaces every "%<digits>" whose number N is below the argument count by argument N, reading the whole
    // digit run (so "%1" never matches the start of "%10"); inserted text is never scanned again.
    static std::string replacePlaceholders(std::string const& text, std::vector<std::string> const& arguments);

    // ---- Languages and setups
    // The newest global localizer's languages; empty without one.
    std::vector<std::string> getAvailableLanguages();
    // The first defined language list of the thread's selectors, then the global ones, newest first.
    std::vector<std::string> getSelectedLanguages();
    // Language list and context from the selectors (first defined of each); both defined in the result.
    LocalizationSetup makeLocalizationSetup();
    // The selectors' language list and the given context.
    LocalizationSetup makeLocalizationSetup(std::string const& context);

    // ---- Thread clean-up (run by the thread-exit hook; callable directly)
    static void clearThreadSpecificData();
    void removeThreadDataFromThisThread();

    LocalizationManager(LocalizationManager const&) = delete;
    LocalizationManager& operator=(LocalizationManager const&) = delete;

private:
    LocalizationManager();
    ~LocalizationManager();
    friend struct std::default_delete<LocalizationManager>;

    // Called with the registry lock held exclusively.
    ThreadData* getThreadData(boost::thread::id thread, bool create);
    // Called with the registry lock held (either way).
    ThreadData const* findThreadData(boost::thread::id thread) const;
    unsigned int nextIdentifier();
    void clearCache();

    std::string localizeDirect(std::string const& key, LocalizationSetup const& setup, unsigned int& quality,
                               bool& cacheable);

    boost::shared_mutex mRegistryLock;
    unsigned int mIdentifierCounter = 0;
    boost::thread::id mCreatingThread;
    std::vector<std::pair<Localizer*, unsigned int>> mLocalizers;
    std::vector<std::pair<LocalizationSetupSelector*, unsigned int>> mSelectors;
    std::vector<ThreadData> mThreadData;
    // Only found texts are cached, so a key that no source knew is asked again (a source may learn it later).
    std::map<LocalizationSetup, std::map<std::string, std::string>> mCache;
    // Counts cache clearings; a translation is stored only when no clearing happened while it was looked up.
    unsigned long long mCacheGeneration = 0;

    static std::atomic<LocalizationManager*> sInstance;
    static boost::mutex sInstanceMutex;
};

} // namespace Nimbrel::SystemCore
