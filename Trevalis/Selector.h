// A selector: selects in the document the art an alert is about. Its type identifier ("SEL_PS_" and four
// digits) names the kind and is the key of its description; its instance ID is how panels refer to it.
// Held by shared pointer (SelectorPtr); an alert keeps its selectors alive. perform reports problems through
// the task face's collector and may throw; nothing here catches.
#pragma once

#include "Trevalis/InstanceID.h"

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::Trevalis {
class Document;
}

namespace Nimbrel::Trevalis::Selectors {

class Selector {
public:
    explicit Selector(std::string const& type);
    virtual ~Selector();
    Selector(Selector const&) = delete;
    Selector& operator=(Selector const&) = delete;

    // Selects the art in `document`.
    virtual void perform(Document& document, SystemCore::TaskFace const& taskFace) = 0;
    virtual std::string const& getType() const;
    // getType() translated in the framework's context, without arguments.
    virtual std::string getDescription() const;

    // Made on the first call, then kept.
    std::string const& getInstanceID() const { return mInstanceID.get(); }

private:
    std::string mType;
    InstanceID mInstanceID;
};

using SelectorPtr = std::shared_ptr<Selector>;
using SelectorList = std::vector<SelectorPtr>;

} // namespace Nimbrel::Trevalis::Selectors
