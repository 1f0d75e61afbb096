// SDKPlugPlug: the plug-in's binding of the host's panel runtime library. load() asks the host's Folders suite
// for the application's frameworks folder, opens the runtime library there and binds its five calls; the
// binding then passes every call on and answers the runtime's code unchanged.
// Until a load has succeeded, and after a failed one, every call answers kPlugPlugErrorCode_runtimeNotLoaded
// and does nothing. Never throws. The library stays open until the binding is destroyed. Host main thread only;
// load() calls the host, so it runs inside a host message or a pushed application context.
#pragma once

#include "HostSDK/AIError.h"
#include "HostSDK/AIFilePath.h"
#include "HostSDK/AIFoldersSuite.h"
#include "HostSDK/PlugPlugRuntime.h"

#include <dlfcn.h>

#include <string>

class SDKPlugPlug {
public:
    SDKPlugPlug() = default;
    ~SDKPlugPlug() { unbind(); }
    SDKPlugPlug(SDKPlugPlug const&) = delete;
    SDKPlugPlug& operator=(SDKPlugPlug const&) = delete;

    // Finds and binds the runtime library through `folders`; a binding that is loaded already stays as it is.
    // Answers whether the five calls are bound. A missing suite, a folder the host does not name, a library
    // that does not open or lacks one of the calls leave the binding unloaded.
    bool load(AIFoldersSuite const* folders) noexcept
    {
        if (isLoaded()) return true;
        if (folders == nullptr) return false;
        try {
            ai::FilePath folder;
            if (folders->FindFolder(kAIApplicationFrameworksFolderType, false, folder.getRef()) != kNoErr) return false;
            std::string const library = std::string(folder.getPlatformSpecification().path) + "/" + kPlugPlugLibraryName;
            mLibrary = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        } catch (...) {
            return false;
        }
        if (mLibrary == nullptr) return false;
        mLoad = reinterpret_cast<PlugPlugLoadExtensionFn>(dlsym(mLibrary, "PlugPlugLoadExtension"));
        mUnload = reinterpret_cast<PlugPlugUnloadExtensionFn>(dlsym(mLibrary, "PlugPlugUnloadExtension"));
        mAddListener = reinterpret_cast<PlugPlugAddEventListenerFn>(dlsym(mLibrary, "PlugPlugAddEventListener"));
        mRemoveListener =
            reinterpret_cast<PlugPlugRemoveEventListenerFn>(dlsym(mLibrary, "PlugPlugRemoveEventListener"));
        mDispatch = reinterpret_cast<PlugPlugDispatchEventFn>(dlsym(mLibrary, "PlugPlugDispatchEvent"));
        if (!isLoaded()) unbind();
        return isLoaded();
    }
    bool isLoaded() const noexcept
    {
        return mLoad != nullptr && mUnload != nullptr && mAddListener != nullptr && mRemoveListener != nullptr &&
               mDispatch != nullptr;
    }

    PlugPlugErrorCode loadExtension(char const* extensionID) const noexcept
    {
        return mLoad ? mLoad(extensionID) : kPlugPlugErrorCode_runtimeNotLoaded;
    }
    PlugPlugErrorCode unloadExtension(char const* extensionID) const noexcept
    {
        return mUnload ? mUnload(extensionID) : kPlugPlugErrorCode_runtimeNotLoaded;
    }
    PlugPlugErrorCode addEventListener(char const* type, csxs::event::EventListenerFn listener,
                                       void* context) const noexcept
    {
        return mAddListener ? mAddListener(type, listener, context) : kPlugPlugErrorCode_runtimeNotLoaded;
    }
    PlugPlugErrorCode removeEventListener(char const* type, csxs::event::EventListenerFn listener,
                                          void* context) const noexcept
    {
        return mRemoveListener ? mRemoveListener(type, listener, context) : kPlugPlugErrorCode_runtimeNotLoaded;
    }
    PlugPlugErrorCode dispatchEvent(csxs::event::Event const& event) const noexcept
    {
        return mDispatch ? mDispatch(&event) : kPlugPlugErrorCode_runtimeNotLoaded;
    }

private:
    void unbind() noexcept
    {
        mLoad = nullptr;
        mUnload = nullptr;
        mAddListener = nullptr;
        mRemoveListener = nullptr;
        mDispatch = nullptr;
        if (mLibrary != nullptr) dlclose(mLibrary);
        mLibrary = nullptr;
    }

    void* mLibrary = nullptr;
    PlugPlugLoadExtensionFn mLoad = nullptr;
    PlugPlugUnloadExtensionFn mUnload = nullptr;
    PlugPlugAddEventListenerFn mAddListener = nullptr;
    PlugPlugRemoveEventListenerFn mRemoveListener = nullptr;
    PlugPlugDispatchEventFn mDispatch = nullptr;
};
