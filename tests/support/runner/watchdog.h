// Ends the run, naming the test and the place, when a test crashes or hangs.
#pragma once

// Call it on the thread that runs the tests. RV_TEST_TIMEOUT sets the seconds that one test may take.
void startWatchdog();
// Starts the clock of a hang again, for a test that runs many short cases, each of which must end in time.
void noteProgress();

void printCurrentStack();
