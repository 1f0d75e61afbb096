/*
 * Keeps the process-wide registry of localizers and setup selectors and answers text lookups from
 * it. getInstance creates the singleton lazily, installing the POSIX selector and running the
 * default-localizers hook before publishing it, and the singleton is deleted at process end.
 * Registrations are global or per thread, owned by the manager, and removed by the identifier they
 * return; a thread's own records are dropped when that thread ends, unless it created the manager.
 * A lookup completes the language list from the selectors, tries a cache keyed by the resulting
 * setup, and otherwise asks the localizers for the best quality. One shared mutex guards both the
 * registry and the cache.
 */
#include "SystemCore/LocalizationManager.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/private/DefaultLocalizers.h"
#include "SystemCore/private/Placeholders.h"
#include "SystemCore/private/Posix/LocalizationSetupSelector.h"

#include <boost/thread/locks.hpp>

#include <algorithm>
#include <mutex>

namespace Nimbrel::SystemCore {

// Defined before the deleter below, so that they are destroyed after it at the end of the process.
std::atomic<LocalizationManager*> LocalizationManager::sInstance{nullptr};
// Taken before mRegistryLock wherever both are held, as in getInstance and
// clearThreadSpecificData.
boost::mutex LocalizationManager::sInstanceMutex;

namespace {

// Starts the text returned when no localizer finds a key: "ok.button" comes back as "NOT
// LOCALIZED: ok.button".
std::string const kNotLocalizedPrefix = "NOT LOCALIZED: ";

// The hook lives in a function-local static so that a replacement made during static initialisation of
// another file finds it constructed. Naming registerDefaultLocalizers here also keeps the XLIFF localizer in
// every program that links the library statically.
std::mutex& hookMutex()
{
    static std::mutex mutex;
    return mutex;
}

LocalizationManager::DefaultLocalizersHook& defaultLocalizersHook()
{
    // An empty hook, set through setDefaultLocalizersHook, leaves a new instance with only the
    // POSIX selector, because getInstance tests the hook before calling it.
    static LocalizationManager::DefaultLocalizersHook hook = &registerDefaultLocalizers;
    return hook;
}

// Deletes the instance at the end of the process.
struct InstanceDeleter {
    // After this runs, a getInstance call from a later static destructor builds a fresh instance.
    ~InstanceDeleter() { LocalizationManager::resetInstance(); }
} sInstanceDeleter;

// Drops the thread's registrations when a thread that made any ends (std::thread, boost::thread or plain
// POSIX threads alike).
struct ThreadExitHook {
    // Set by getThreadData when this thread gets its first record and is not the thread that
    // created the manager. An unarmed hook does nothing.
    bool mArmed = false;
    ~ThreadExitHook()
    {
        if (!mArmed) return;
        // Exceptions must not leave a destructor during thread exit, so any failure of the cleanup
        // is swallowed.
        try {
            LocalizationManager::clearThreadSpecificData();
        } catch (...) {
        }
    }
};
thread_local ThreadExitHook tThreadExitHook;

template <typename T>
bool eraseByIdentifier(std::vector<std::pair<T*, unsigned int>>& list, unsigned int identifier)
{
    // Removes the first entry with this identifier and deletes the object it owns. Answers false
    // when the list has no such entry.
    auto const found = std::find_if(list.begin(), list.end(), [identifier](auto const& e) { return e.second == identifier; });
    if (found == list.end()) return false;
    delete found->first;
    list.erase(found);
    return true;
}

} // namespace

// ---- Instance

LocalizationManager::LocalizationManager() : mCreatingThread(boost::this_thread::get_id()) {}

// The lists hold raw owning pointers, so every global and per-thread localizer and selector is
// deleted here.
LocalizationManager::~LocalizationManager()
{
    for (auto& entry : mLocalizers) delete entry.first;
    for (auto& entry : mSelectors) delete entry.first;
    for (auto& record : mThreadData) {
        for (auto& entry : record.mLocalizers) delete entry.first;
        for (auto& entry : record.mSelectors) delete entry.first;
    }
    mCache.clear();
}

LocalizationManager& LocalizationManager::getInstance()
{
    // This fast path skips the mutex. The acquire load pairs with the release store below, so a
    // caller that sees the pointer also sees a fully set-up instance.
    if (LocalizationManager* instance = sInstance.load(std::memory_order_acquire)) return *instance;
    boost::lock_guard<boost::mutex> lock(sInstanceMutex);
    // Checked again under the mutex, because another thread may have published while this one
    // waited.
    if (LocalizationManager* instance = sInstance.load(std::memory_order_relaxed)) return *instance;
    std::unique_ptr<LocalizationManager> fresh(new LocalizationManager());
    fresh->addLocalizationSetupSelector(std::make_unique<Posix::LocalizationSetupSelector>());
    // The hook runs with sInstanceMutex held and before the instance is published, so it must
    // configure the manager it is given. Calling getInstance from the hook would lock
    // sInstanceMutex a second time on this thread.
    if (DefaultLocalizersHook const hook = getDefaultLocalizersHook()) hook(*fresh);
    // If the hook throws, the unique_ptr deletes the half-built instance and nothing is published,
    // so the next call tries again.
    LocalizationManager* published = fresh.release();
    sInstance.store(published, std::memory_order_release);
    return *published;
}

void LocalizationManager::resetInstance()
{
    boost::lock_guard<boost::mutex> lock(sInstanceMutex);
    // The next getInstance builds a new instance with whatever hook is current then. References
    // taken from the deleted instance must not be used afterwards.
    delete sInstance.exchange(nullptr, std::memory_order_acq_rel);
}

void LocalizationManager::setDefaultLocalizersHook(DefaultLocalizersHook hook)
{
    std::lock_guard<std::mutex> hookLock(hookMutex());
    // Only instances created afterwards are affected. An existing instance keeps whatever its hook
    // registered.
    defaultLocalizersHook() = std::move(hook);
}

LocalizationManager::DefaultLocalizersHook LocalizationManager::getDefaultLocalizersHook()
{
    std::lock_guard<std::mutex> hookLock(hookMutex());
    return defaultLocalizersHook();
}

// ---- Registration

unsigned int LocalizationManager::nextIdentifier() { return ++mIdentifierCounter; }

void LocalizationManager::clearCache()
{
    mCache.clear();
    // Bumping the generation makes any lookup that started before this change skip storing its
    // result, because that result came from the old registrations.
    ++mCacheGeneration;
}

unsigned int LocalizationManager::addLocalizer(std::unique_ptr<Localizer> localizer, bool atFront)
{
    if (!localizer) throw Exceptions::InvalidObject();
    boost::unique_lock<boost::shared_mutex> lock(mRegistryLock);
    unsigned int const identifier = nextIdentifier();
    // The identifier comes from one counter shared with the selectors, so removeLocalizer finds no
    // localizer under a selector's identifier.
    std::pair<Localizer*, unsigned int> const entry(localizer.get(), identifier);
    // Localizers are asked newest first, from the back, so atFront makes this one the last asked.
    if (atFront)
        mLocalizers.insert(mLocalizers.begin(), entry);
    else
        mLocalizers.push_back(entry);
    // Released only after the insert, so if the insert throws, the unique_ptr still owns and
    // deletes the localizer.
    localizer.release();
    clearCache();
    return identifier;
}

Localizer* LocalizationManager::addLocalizerByType(std::unique_ptr<Localizer> localizer)
{
    if (!localizer) throw Exceptions::InvalidObject();
    boost::unique_lock<boost::shared_mutex> lock(mRegistryLock);
    std::string const type = localizer->getType();
    // Allows at most one localizer per type. If one exists it is returned, and the passed
    // localizer is destroyed with the unique_ptr.
    for (auto const& entry : mLocalizers)
        if (entry.first->getType() == type) return entry.first;
    // Inserted at the front, so it is asked after every other global localizer.
    mLocalizers.insert(mLocalizers.begin(), {localizer.get(), nextIdentifier()});
    clearCache();
    return localizer.release();
}

unsigned int LocalizationManager::addLocalizerForThisThread(std::unique_ptr<Localizer> localizer)
{
    if (!localizer) throw Exceptions::InvalidObject();
    boost::unique_lock<boost::shared_mutex> lock(mRegistryLock);
    ThreadData* record = getThreadData(boost::this_thread::get_id(), true);
    unsigned int const identifier = nextIdentifier();
    record->mLocalizers.emplace_back(localizer.get(), identifier);
    localizer.release();
    // Clears the shared cache even though texts from a thread's own localizers never enter it.
    clearCache();
    return identifier;
}

unsigned int LocalizationManager::addLocalizationSetupSelector(std::unique_ptr<LocalizationSetupSelector> selector)
{
    if (!selector) throw Exceptions::InvalidObject();
    boost::unique_lock<boost::shared_mutex> lock(mRegistryLock);
    unsigned int const identifier = nextIdentifier();
    // The cache is not cleared: cached texts are keyed by the effective setup, so a selector that
    // changes the languages leads to another cache entry.
    mSelectors.emplace_back(selector.release(), identifier);
    return identifier;
}

unsigned int LocalizationManager::addLocalizationSetupSelectorForThisThread(
    std::unique_ptr<LocalizationSetupSelector> selector)
{
    if (!selector) throw Exceptions::InvalidObject();
    boost::unique_lock<boost::shared_mutex> lock(mRegistryLock);
    ThreadData* record = getThreadData(boost::this_thread::get_id(), true);
    unsigned int const identifier = nextIdentifier();
    record->mSelectors.emplace_back(selector.release(), identifier);
    return identifier;
}

void LocalizationManager::removeLocalizer(unsigned int identifier)
{
    boost::unique_lock<boost::shared_mutex> lock(mRegistryLock);
    bool found = eraseByIdentifier(mLocalizers, identifier);
    // Searches the global list first, then each thread's list, and stops at the first match.
    for (auto it = mThreadData.begin(); !found && it != mThreadData.end(); ++it)
        found = eraseByIdentifier(it->mLocalizers, identifier);
    // The cache is cleared only when something was actually removed.
    if (found) clearCache();
}

void LocalizationManager::removeLocalizationSetupSelector(unsigned int identifier)
{
    boost::unique_lock<boost::shared_mutex> lock(mRegistryLock);
    bool found = eraseByIdentifier(mSelectors, identifier);
    for (auto it = mThreadData.begin(); !found && it != mThreadData.end(); ++it)
        found = eraseByIdentifier(it->mSelectors, identifier);
}

bool LocalizationManager::hasLocalizer(std::string const& type)
{
    boost::shared_lock<boost::shared_mutex> lock(mRegistryLock);
    return std::any_of(mLocalizers.begin(), mLocalizers.end(),
                       [&type](auto const& entry) { return entry.first->getType() == type; });
}

// ---- Thread records

LocalizationManager::ThreadData* LocalizationManager::getThreadData(boost::thread::id thread, bool create)
{
    for (auto& record : mThreadData)
        if (record.mThread == thread) return &record;
    if (!create) return nullptr;
    mThreadData.emplace_back(thread);
    // The creating thread's exit hook is never armed here, so its records are not dropped when it
    // ends.
    if (thread != mCreatingThread) tThreadExitHook.mArmed = true;
    return &mThreadData.back();
}

LocalizationManager::ThreadData const* LocalizationManager::findThreadData(boost::thread::id thread) const
{
    for (auto const& record : mThreadData)
        if (record.mThread == thread) return &record;
    return nullptr;
}

void LocalizationManager::clearThreadSpecificData()
{
    // Holding sInstanceMutex keeps resetInstance from deleting the instance during the cleanup.
    // With no instance, there is nothing to drop.
    boost::lock_guard<boost::mutex> lock(sInstanceMutex);
    if (LocalizationManager* instance = sInstance.load(std::memory_order_acquire))
        instance->removeThreadDataFromThisThread();
}

void LocalizationManager::removeThreadDataFromThisThread()
{
    boost::unique_lock<boost::shared_mutex> lock(mRegistryLock);
    auto const thread = boost::this_thread::get_id();
    auto const record = std::find_if(mThreadData.begin(), mThreadData.end(),
                                     [thread](ThreadData const& r) { return r.mThread == thread; });
    if (record == mThreadData.end()) return;
    for (auto& entry : record->mLocalizers) {
        delete entry.first;
        clearCache();
    }
    for (auto& entry : record->mSelectors) delete entry.first;
    mThreadData.erase(record);
}

// ---- Translation

std::string LocalizationManager::replacePlaceholders(std::string const& text,
                                                     std::vector<std::string> const& arguments)
{
    // With no arguments the text is returned unchanged, placeholders included.
    if (arguments.empty()) return text;
    return Placeholders::replace(text, arguments.size(), [&arguments](std::size_t i) { return arguments[i]; });
}

std::string LocalizationManager::localize(std::string const& key) { return localize(key, std::vector<std::string>()); }

std::string LocalizationManager::localize(std::string const& key, std::vector<std::string> const& arguments)
{
    return localize(key, arguments, makeLocalizationSetup());
}

std::string LocalizationManager::localize(std::string const& key, LocalizationSetup const& setup)
{
    return localize(key, std::vector<std::string>(), setup);
}

std::string LocalizationManager::localize(std::string const& key, std::vector<std::string> const& arguments,
                                          LocalizationSetup const& setup)
{
    LocalizationSetup effective = setup;
    unsigned long long generation = 0;
    bool threadHasLocalizers = false;
    {
        boost::shared_lock<boost::shared_mutex> lock(mRegistryLock);
        ThreadData const* record = findThreadData(boost::this_thread::get_id());
        // Only a setup without a language list is completed. The thread's selectors are tried
        // first, newest first, and the global ones only when none of them defines languages.
        if (!setup.isLanguageListDefined()) {
            auto completeFrom = [&](std::vector<std::pair<LocalizationSetupSelector*, unsigned int>> const& list) {
                for (auto it = list.rbegin(); it != list.rend(); ++it) {
                    LocalizationSetup const selected = it->first->getSetup();
                    if (selected.isLanguageListDefined()) {
                        effective = LocalizationSetup(selected.getLanguageList()).merge(setup);
                        return true;
                    }
                }
                return false;
            };
            if (!(record && completeFrom(record->mSelectors))) completeFrom(mSelectors);
        }
        // A thread's own localizers are seen by that thread only, so its answers bypass the shared cache.
        threadHasLocalizers = record && !record->mLocalizers.empty();
        if (!threadHasLocalizers) {
            auto const table = mCache.find(effective);
            if (table != mCache.end()) {
                auto const text = table->second.find(key);
                // A cache hit returns while still holding the shared lock and never calls a
                // localizer.
                if (text != table->second.end()) return replacePlaceholders(text->second, arguments);
            }
        }
        // Read under the lock and compared again before storing, to detect registry changes made
        // while the localizers were asked.
        generation = mCacheGeneration;
    }
    unsigned int quality = Localizer::kNotFound;
    bool cacheable = true;
    // Called after the lock is released, because localizeDirect takes its own shared lock.
    std::string const text = localizeDirect(key, effective, quality, cacheable);
    // Only found texts are kept: a key unknown now may become known through a source that learns it later.
    if (cacheable && quality != Localizer::kNotFound && !threadHasLocalizers) {
        boost::unique_lock<boost::shared_mutex> lock(mRegistryLock);
        // If generation 5 was read above and a localizer added meanwhile makes it 6, the text is
        // returned but not stored.
        if (generation == mCacheGeneration) mCache[effective][key] = text;
    }
    return replacePlaceholders(text, arguments);
}

std::string LocalizationManager::localize(std::string const& key, LocalizationSetup const& setup,
                                          unsigned int& quality, bool& cacheable)
{
    return localizeDirect(key, setup, quality, cacheable);
}

std::string LocalizationManager::localize(std::string const& key, std::vector<std::string> const& arguments,
                                          LocalizationSetup const& setup, unsigned int& quality, bool& cacheable)
{
    return replacePlaceholders(localizeDirect(key, setup, quality, cacheable), arguments);
}

// A lower quality is better. Starting from kNotFound, any answer below it replaces the prefixed
// key, and the search stops at the first localizer that answers 0. The cache and placeholders are
// not involved.
std::string LocalizationManager::localizeDirect(std::string const& key, LocalizationSetup const& setup,
                                                unsigned int& quality, bool& cacheable)
{
    boost::shared_lock<boost::shared_mutex> lock(mRegistryLock);
    quality = Localizer::kNotFound;
    cacheable = true;
    std::string result = kNotLocalizedPrefix + key;
    auto ask = [&](Localizer* localizer) {
        unsigned int localQuality = Localizer::kNotFound;
        bool localCacheable = true;
        std::string text = localizer->localize(key, setup, localQuality, localCacheable);
        // On a tie the earlier answer stays, so the localizer asked first wins at equal quality.
        if (localQuality < quality) {
            quality = localQuality;
            cacheable = localCacheable;
            result = std::move(text);
        }
        return quality == 0;
    };
    // The thread's own localizers are asked first, newest first, and then the global ones from the
    // back.
    if (ThreadData const* record = findThreadData(boost::this_thread::get_id()))
        for (auto it = record->mLocalizers.rbegin(); it != record->mLocalizers.rend(); ++it)
            if (ask(it->first)) return result;
    for (auto it = mLocalizers.rbegin(); it != mLocalizers.rend(); ++it)
        if (ask(it->first)) return result;
    return result;
}

std::map<std::string, std::string> LocalizationManager::localizeForAllAvailableLanguages(
    std::string const& key, std::vector<std::string> const& arguments, std::string const& context)
{
    std::map<std::string, std::string> result;
    // Each language is localized on its own with placeholders filled, bypassing the shared cache.
    for (std::string const& language : getAvailableLanguages()) {
        unsigned int quality = Localizer::kNotFound;
        bool cacheable = true;
        std::string text = localize(key, arguments, LocalizationSetup({language}, context), quality, cacheable);
        // Languages without a found text are left out of the map.
        if (quality != Localizer::kNotFound) result.emplace(language, std::move(text));
    }
    return result;
}

std::map<std::string, std::string> LocalizationManager::localizeForAllAvailableLanguages(std::string const& key,
                                                                                         std::string const& context)
{
    return localizeForAllAvailableLanguages(key, {}, context);
}

// ---- Languages and setups

std::vector<std::string> LocalizationManager::getAvailableLanguages()
{
    boost::shared_lock<boost::shared_mutex> lock(mRegistryLock);
    if (mLocalizers.empty()) return {};
    // Consults only the last global localizer, which is the first one asked; thread localizers are
    // not consulted. With no global localizers, the answer is an empty list.
    return mLocalizers.back().first->getAvailableLanguages();
}

std::vector<std::string> LocalizationManager::getSelectedLanguages()
{
    // Keeps only the languages, so the empty context passed here does not matter.
    return makeLocalizationSetup(std::string()).getLanguageList();
}

LocalizationSetup LocalizationManager::makeLocalizationSetup()
{
    boost::shared_lock<boost::shared_mutex> lock(mRegistryLock);
    std::optional<std::vector<std::string>> languages;
    std::optional<std::string> context;
    auto search = [&](std::vector<std::pair<LocalizationSetupSelector*, unsigned int>> const& list) {
        // The language list and the context are taken separately, each from the newest selector
        // that defines it, the thread's selectors before the global ones. The loop stops once both
        // are found.
        for (auto it = list.rbegin(); it != list.rend() && !(languages && context); ++it) {
            LocalizationSetup const selected = it->first->getSetup();
            if (!languages && selected.isLanguageListDefined()) languages = selected.getLanguageList();
            if (!context && selected.isContextDefined()) context = selected.getContext();
        }
    };
    if (ThreadData const* record = findThreadData(boost::this_thread::get_id())) search(record->mSelectors);
    search(mSelectors);
    // A part no selector defines becomes empty: an empty language list or an empty context.
    return LocalizationSetup(languages.value_or(std::vector<std::string>()), context.value_or(std::string()));
}

LocalizationSetup LocalizationManager::makeLocalizationSetup(std::string const& context)
{
    boost::shared_lock<boost::shared_mutex> lock(mRegistryLock);
    auto search = [](std::vector<std::pair<LocalizationSetupSelector*, unsigned int>> const& list)
        -> std::optional<std::vector<std::string>> {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            LocalizationSetup const selected = it->first->getSetup();
            if (selected.isLanguageListDefined()) return selected.getLanguageList();
        }
        return std::nullopt;
    };
    std::optional<std::vector<std::string>> languages;
    if (ThreadData const* record = findThreadData(boost::this_thread::get_id())) languages = search(record->mSelectors);
    // Unlike the overload without arguments, the context comes from the caller, and only the
    // language list is taken from the selectors, the thread's ones winning over the global ones.
    if (!languages) languages = search(mSelectors);
    return LocalizationSetup(languages.value_or(std::vector<std::string>()), context);
}

} // namespace Nimbrel::SystemCore
