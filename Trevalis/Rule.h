// A rule: a check of a rules Document that returns the alerts it found, in the order it found them. Its type
// identifier ("RULE_PS_" and four digits) names the kind and is the key of its description.
// check reports problems through the task face's collector and may throw; nothing here catches.
#pragma once

#include "Trevalis/Alert.h"

#include <string>

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::Trevalis {
class Document;
}

namespace Nimbrel::Trevalis::Rules {

class Rule {
public:
    explicit Rule(std::string const& type);
    virtual ~Rule();
    Rule(Rule const&) = delete;
    Rule& operator=(Rule const&) = delete;

    virtual Alerts::AlertList check(Document& document, SystemCore::TaskFace const& taskFace) = 0;
    virtual std::string const& getType() const;

private:
    std::string mType;
};

} // namespace Nimbrel::Trevalis::Rules
