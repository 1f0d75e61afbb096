// An action: a fix that an alert offers (or that the plug-in offers to the panels on its own), applied to a
// rules Document by perform. Its type identifier ("ACT_PS_" and four digits) names the kind and is the key of
// its description; its instance ID is how panels refer to it.
// Held by shared pointer (ActionPtr); an alert keeps its actions alive. Type and layer name never change.
// perform reports problems through the task face's collector and may throw; nothing here catches.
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

namespace Nimbrel::Trevalis::Actions {

class Action {
public:
    explicit Action(std::string const& type);
    virtual ~Action();
    Action(Action const&) = delete;
    Action& operator=(Action const&) = delete;

    // Applies the fix to `document`.
    virtual void perform(Document& document, SystemCore::TaskFace const& taskFace) = 0;
    // The type translated in the framework's context, without arguments.
    virtual std::string getDescription() const;

    std::string const& getType() const { return mType; }
    // Made on the first call, then kept.
    std::string const& getInstanceID() const { return mInstanceID.get(); }

private:
    std::string mType;
    InstanceID mInstanceID;
};

using ActionPtr = std::shared_ptr<Action>;
using ActionList = std::vector<ActionPtr>;

} // namespace Nimbrel::Trevalis::Actions
