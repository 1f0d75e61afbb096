// Runs a test case in a fresh run of its test program, for a case that must see what a process does only once
// (its first configuration of a library, its first report of a failure), whatever ran before it in the program.
#pragma once

namespace Nimbrel::Testing {

// Whether the running case is in its fresh run. In the test program's own process it runs the case again, alone
// and once, in a new run of the program started from the folder the program was started in, with this process's
// environment but for the sharding of cases, and answers false; the case then returns at once. How the case ended
// there is read from that run's own report, not from its console, and ends the case here alike: a failure holding
// the failures' texts and the run's output, a skip whose notice is the one given there, or nothing for a pass. A
// run that could not start, ended badly or left no report of that one case, run, is a failure naming why, with
// its output. In the new run it answers true and the case goes on. A case that needs it begins with
// `if (!inAFreshProcess()) return;`.
bool inAFreshProcess();

} // namespace Nimbrel::Testing
