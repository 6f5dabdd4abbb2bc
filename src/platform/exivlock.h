#pragma once

#include <mutex>

// Exiv2's XMP side is one per process: the XMP toolkit's namespace table and
// Exiv2's registry of namespaces it did not know are shared by every thread,
// and reading a packet registers the namespaces met in it. Unguarded, threads
// reading and writing XMP at once lose packets and swap prefixes.
//
// Every use of Exiv2 happens while a TExivLock is held: one thread at a time
// (the same lock guards Exiv2's own namespace registration), and every
// outermost lock starts from the same namespaces, those Exiv2 knows under its
// own prefixes. So what a photo's metadata becomes depends on that photo
// alone, not on the photos read before it or on the number of threads.
// Locks nest; the metadata read under a lock is written out under it too,
// since the namespaces it names are forgotten when the next one begins.
//
// Starting the toolkit afresh costs about half a millisecond, so a lock
// does it only after the namespaces may have changed: after Exiv2
// registered one (it tells the lock), or after an XMP packet was read
// (readExivImage tells it: the toolkit learns a packet's namespaces by
// itself). Every read of a file's metadata goes through readExivImage.
class TExivLock
{
public:
    TExivLock();
    ~TExivLock();
    TExivLock(const TExivLock&) = delete;
    TExivLock& operator=(const TExivLock&) = delete;

    // An XMP packet was read under the lock held: the next outermost lock
    // starts the toolkit afresh.
    static void noteXmpRead();

private:
    std::unique_lock<std::recursive_mutex> m_lock;
};
