#pragma once

#include <functional>

// Nesting counter for the busy cursor. Long operations wrap themselves in
// beginBusy()/endBusy() (or a TBusyCursor guard); only the outermost pair
// reaches the hooks, so nested operations do not flicker the cursor.
// The core has no widgets: the desktop program installs hooks that show the
// wait cursor and restore the previous one; without hooks nothing is shown.
// Use from the user-interface thread only.

void setBusyHooks(std::function<void()> showBusy, std::function<void()> restore);
void beginBusy();
// An end without a matching begin is ignored.
void endBusy();
int busyDepth();

class TBusyCursor {
public:
    TBusyCursor() { beginBusy(); }
    ~TBusyCursor() { endBusy(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
