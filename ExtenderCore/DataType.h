// A custom parameter type that a Dispatcher can install by name, for the framework's self-description.
// It has a name and a documentation text and no means to judge a value: Dispatcher::checkSetup counts
// parameters of installed types as set up, but Callable::checkParameters rejects their values.
#pragma once

#include <string>

namespace Nimbrel::ExtenderCore {

class DataType {
public:
    DataType(std::string const& name, std::string const& documentation);
    virtual ~DataType();
    DataType(DataType const&) = delete;
    DataType& operator=(DataType const&) = delete;

    std::string const& getName() const { return mName; }
    std::string getDocumentation() const { return mDocumentation; }

private:
    std::string mName;
    std::string mDocumentation;
};

} // namespace Nimbrel::ExtenderCore
