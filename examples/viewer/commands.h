// The viewer's menu: one row for each thing that the library offers, and what choosing it does.
#pragma once

#include <windows.h>

class Viewer;

HMENU buildMenu();
HACCEL buildAccelerators();
// Greys and ticks the items of a menu that is about to open.
void updateMenu(const Viewer& viewer, HMENU menu);
// Does nothing for a command that is not available now.
void runCommand(Viewer& viewer, UINT id);

// Writes the changes and commits them, or rolls back. False when nothing was written.
bool updateAndCommit(Viewer& viewer);
