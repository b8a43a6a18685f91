// Ends the run, naming the test and the place, when a test crashes or hangs.
#pragma once

// Call it on the thread that runs the tests. RV_TEST_TIMEOUT sets the seconds that one test may take.
void startWatchdog();

void printCurrentStack();
