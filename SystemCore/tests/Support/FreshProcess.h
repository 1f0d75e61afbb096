// Runs a test case in a fresh run of its test program, for a case that must see what a process does only once
// (its first configuration of a library, its first report of a failure), whatever ran before it in the program.
#pragma once

namespace Nimbrel::Testing {

// Whether the running case is in its fresh run. In the test program's own process it runs the case again,
// alone, in a new run of the program started from the folder the program was started in, adds a failure holding
// that run's output unless the case passed there (a case that skipped itself there is skipped here), and answers
// false; the case then returns at once. In the new
// run it answers true and the case goes on. A case that needs it begins with `if (!inAFreshProcess()) return;`.
bool inAFreshProcess();

} // namespace Nimbrel::Testing
