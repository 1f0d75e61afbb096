// The rules for item names of one kind of path: which names it accepts for files, folders and extensions,
// how it repairs a name it would not accept, and where a name's extension begins.
// Every path implementation holds one delegate, shared by all paths of its kind; paths compare delegates
// by identity, so a kind always hands out its single default instance. Delegates hold no state and may be
// used from any thread. Names are UTF-8; lengths are counted in characters (code points).
#pragma once

#include <memory>
#include <string>

namespace Nimbrel::SystemCore {

class FSItemNameDelegate {
public:
    virtual ~FSItemNameDelegate() = default;

    virtual bool isValidFileName(std::string const& name) const = 0;
    // Gives exactly what isValidFileName gives in both delegates of the system.
    virtual bool isValidFolderName(std::string const& name) const = 0;
    virtual bool isValidExtension(std::string const& extension) const = 0;
    // A name the delegate accepts, made from `name`; `replacement` stands in for what cannot stay.
    virtual std::string fixFileName(std::string const& name, char replacement) const = 0;
    virtual std::string fixFolderName(std::string const& name, char replacement) const = 0;
    virtual std::string fixExtension(std::string const& extension, char replacement) const = 0;
    // The extension including its leading ".", or the empty string.
    virtual std::string getExtension(std::string const& name) const = 0;

protected:
    FSItemNameDelegate() = default;
};

using FSItemNameDelegatePtr = std::shared_ptr<FSItemNameDelegate>;

} // namespace Nimbrel::SystemCore
