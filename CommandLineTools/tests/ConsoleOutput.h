// A console over a memory stream, written in the terminal or in the plain form, for tests of the console front
// ends.
#pragma once

#include "CommandLineTools/Console.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace Nimbrel::CommandLineTools::Testing {

class ConsoleOutput {
public:
    explicit ConsoleOutput(bool terminal) : mStream(open_memstream(&mBuffer, &mSize))
    {
        if (!mStream) throw std::runtime_error("open_memstream failed");
        console = std::make_shared<Console>(mStream, terminal);
    }
    ~ConsoleOutput()
    {
        std::fclose(mStream);
        std::free(mBuffer);
    }
    ConsoleOutput(ConsoleOutput const&) = delete;
    ConsoleOutput& operator=(ConsoleOutput const&) = delete;

    // What was written since the last call.
    std::string take()
    {
        std::fflush(mStream);
        std::string text(mBuffer + mTaken, mSize - mTaken);
        mTaken = mSize;
        return text;
    }

    std::shared_ptr<Console> console;

private:
    char* mBuffer = nullptr;
    std::size_t mSize = 0;
    std::size_t mTaken = 0;
    std::FILE* mStream;
};

} // namespace Nimbrel::CommandLineTools::Testing
