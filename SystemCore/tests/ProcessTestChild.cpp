// A small program that the process tests start as a child. The first argument chooses what it does:
//   exit N        ends with status N
//   lines         writes "first", a line with non-ASCII text and "partial" without a newline
//   args          writes each further argument and then the current folder, one per line
//   bytes         writes "a", a byte that is no UTF-8, "b" and a newline
//   stderr        writes "oops" to standard error
//   hold          writes "ready", then waits for one line on standard input and ends with status 0
//   echo          copies standard input to standard output line by line until it ends
//   ignore-term   ignores SIGTERM, writes "ready" and sleeps
//   orphan        starts a grandchild that sleeps, writes its process id and ends
// Every sleeping variant ends by itself after 60 seconds, so no test leaves a process behind for long.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

[[noreturn]] void sleepUntilAlarm()
{
    ::alarm(60);
    for (;;) ::pause();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 100;
    std::string const mode = argv[1];
    if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
    if (mode == "lines") {
        std::cout << "first\nzweite Zeile \xC3\xBC\npartial" << std::flush;
        return 0;
    }
    if (mode == "args") {
        for (int i = 2; i < argc; ++i) std::cout << argv[i] << '\n';
        char folder[4096];
        if (::getcwd(folder, sizeof folder)) std::cout << folder << '\n';
        return 0;
    }
    if (mode == "bytes") {
        std::cout << "a\xFF" "b\n" << std::flush;
        return 0;
    }
    if (mode == "stderr") {
        std::cerr << "oops\n";
        return 0;
    }
    if (mode == "hold") {
        std::cout << "ready\n" << std::flush;
        std::string line;
        std::getline(std::cin, line);
        return 0;
    }
    if (mode == "echo") {
        std::string line;
        while (std::getline(std::cin, line)) std::cout << line << '\n' << std::flush;
        return 0;
    }
    if (mode == "ignore-term") {
        std::signal(SIGTERM, SIG_IGN);
        std::cout << "ready\n" << std::flush;
        sleepUntilAlarm();
    }
    if (mode == "orphan") {
        pid_t const grandchild = ::fork();
        if (grandchild == 0) {
            // Let go of the pipes, so that the test reads to the end of this program's output.
            std::freopen("/dev/null", "r", stdin);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            sleepUntilAlarm();
        }
        std::cout << grandchild << '\n' << std::flush;
        return grandchild > 0 ? 0 : 1;
    }
    return 101;
}
