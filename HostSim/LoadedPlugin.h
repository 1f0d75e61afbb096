// One plug-in loaded into the simulated host: its entry point, its host reference, the globals the host keeps
// for it between messages, and the host's bookkeeping of its name and access locks.
// Made and owned by Host (loadBundle, loadPlugin); a plug-in library is closed when the Host goes.
// Sending fills the record's common part (self, globals, basic suite), keeps the globals the plug-in left in it
// and answers the plug-in's code. An exception that leaves the entry point is recorded with the host
// (Host::escapedExceptions) and answered kHostInternalErr.
#pragma once

#include "HostSDK/AIMessages.h"

#include <filesystem>
#include <string>

namespace Nimbrel::HostSim {

class Host;

class LoadedPlugin {
public:
    LoadedPlugin(Host& host, std::string name, PluginMainFunction entry, std::filesystem::path bundle,
                 void* library);
    ~LoadedPlugin();
    LoadedPlugin(LoadedPlugin const&) = delete;
    LoadedPlugin& operator=(LoadedPlugin const&) = delete;

    // The bundle's name without ".aip" (or the name given to Host::loadPlugin).
    std::string const& getName() const { return mName; }
    // The bundle folder: where the plug-in finds itself and its resources.
    std::filesystem::path const& getBundle() const { return mBundle; }
    SPPluginRef getRef() const { return mRef; }
    void* getGlobals() const { return mGlobals; }
    // The name the plug-in gave itself through the Plug-ins suite ("" until then).
    std::string const& getHostName() const { return mHostName; }
    void setHostName(std::string const& name) { mHostName = name; }

    // ---- Messages ----
    // Sends any record; `message` starts with SPMessageData.
    ASErr send(char const* caller, char const* selector, void* message);
    // "SP Interface"/"Startup"; when the plug-in answers 0, the notifications "AI Application Started
    // Notifier" and "AI CSXS PlugPlug Setup Complete" follow (to every registered notifier of those types).
    // Answers the code of "Startup".
    ASErr startup();
    // "SP Interface"/"Shutdown".
    ASErr shutdown();
    // "SP Cache"/"Plug-in Purge".
    ASErr purge();
    // Whether "Startup" was answered 0 and no "Shutdown" was sent since.
    bool isStarted() const { return mStarted; }

    // ---- Access locks held through the Access suite ----
    int getAccessCount() const { return mAccessCount; }
    void addAccess() { ++mAccessCount; }
    void removeAccess() { --mAccessCount; }

private:
    Host& mHost;
    std::string mName;
    PluginMainFunction mEntry;
    std::filesystem::path mBundle;
    void* mLibrary;
    SPPluginRef mRef;
    void* mGlobals = nullptr;
    std::string mHostName;
    int mAccessCount = 0;
    bool mStarted = false;
};

} // namespace Nimbrel::HostSim
