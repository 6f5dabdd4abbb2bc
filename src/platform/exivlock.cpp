#include "platform/exivlock.h"

#include <exiv2/exiv2.hpp>

namespace {

std::recursive_mutex& exivMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

int g_depth = 0;   // locks held by the owning thread; guarded by the mutex
// The toolkit knows the namespaces it started with and no other; guarded by the mutex.
bool g_fresh = false;

// Exiv2 takes this around its own namespace registrations.
void lockUnlock(void* data, bool lock)
{
    auto* mutex = static_cast<std::recursive_mutex*>(data);
    if (lock) {
        mutex->lock();
        g_fresh = false;
    } else {
        mutex->unlock();
    }
}

// The toolkit learns every namespace Exiv2 knows under Exiv2's prefix, so no
// packet can choose one for them.
void startToolkit()
{
    Exiv2::XmpParser::initialize(lockUnlock, &exivMutex());
    Exiv2::Dictionary known;
    Exiv2::XmpProperties::registeredNamespaces(known);
}

// Exiv2 prints its warnings about malformed files; every caller copes with
// what could not be read. Settings for the whole process, made once.
void configureOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::LogMsg::setHandler(nullptr);
        // HEIF, AVIF, JPEG XL and Canon's CR3 are read only once asked for.
        Exiv2::enableBMFF(true);
    });
}

// Forgets the namespaces earlier packets brought (Exiv2's registry and the
// toolkit's table alike); about a tenth of a millisecond.
void restartToolkit()
{
    Exiv2::XmpParser::terminate();
    startToolkit();
}

} // namespace

TExivLock::TExivLock()
    : m_lock(exivMutex())
{
    configureOnce();
    if (g_depth++ > 0 || g_fresh)
        return;
    try {
        restartToolkit();
        g_fresh = true;
    } catch (...) {
        // Exiv2 reports a failed start again on first use; every use is guarded.
    }
}

void TExivLock::noteXmpRead()
{
    g_fresh = false;
}

TExivLock::~TExivLock()
{
    --g_depth;
}
