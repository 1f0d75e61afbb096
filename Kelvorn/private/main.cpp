#include "CommandLineTools/ArgumentList.h"
#include "Kelvorn/Program.h"

int main(int argc, char** argv)
{
    try {
        return Nimbrel::Kelvorn::Program(Nimbrel::CommandLineTools::ArgumentList(argc, argv)).run();
    } catch (...) {
        return Nimbrel::Kelvorn::Program::kExitException;
    }
}
