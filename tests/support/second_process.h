// One test of this program run again in a process of its own, for what must survive the process that wrote it.
#pragma once

#include <gtest/gtest.h>

// True in the process that runTestAgain started.
bool isRunAgain();

// Runs the current test again in a new process, in which isRunAgain() is true, and succeeds when it ran and passed.
testing::AssertionResult runTestAgain();
