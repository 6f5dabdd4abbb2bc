/*
 * One process-wide depth counter with its two hooks. beginBusy and endBusy move the depth, and a
 * hook runs only when the depth leaves zero or returns to it.
 */
#include "platform/busycursor.h"

namespace {

struct TBusyState {
    int depth = 0;
    std::function<void()> showBusy;
    std::function<void()> restore;
};

TBusyState& state()
{
    static TBusyState s;
    return s;
}

}

void setBusyHooks(std::function<void()> showBusy, std::function<void()> restore)
{
    state().showBusy = std::move(showBusy);
    state().restore = std::move(restore);
}

void beginBusy()
{
    TBusyState& s = state();
    if (s.depth++ == 0 && s.showBusy)
        s.showBusy();
}

void endBusy()
{
    TBusyState& s = state();
    if (s.depth == 0)
        return;
    if (--s.depth == 0 && s.restore)
        s.restore();
}

int busyDepth()
{
    return state().depth;
}
