/*
 * Keeps a recency list of the files that hold a thumbnail. m_where maps each file to its node in
 * m_order, so touch, admitSpare and forget move or remove a file without searching. trim drops
 * thumbnails from the back of the list while the count is above capacity.
 */
#include "document/thumbnailbudget.h"

#include "document/imagefile.h"

#include <algorithm>

TThumbnailBudget::TThumbnailBudget(int capacity)
    : m_capacity(std::max(1, capacity))
{}

void TThumbnailBudget::touch(TImageFile* file)
{
    const auto found = m_where.find(file);
    if (found != m_where.end()) {
        // splice moves the node without invalidating iterators, so the iterator stored in m_where
        // stays valid.
        m_order.splice(m_order.begin(), m_order, found.value());
        return;
    }
    m_order.push_front(file);
    m_where.insert(file, m_order.begin());
    trim();
}

void TThumbnailBudget::admitSpare(TImageFile* file)
{
    if (m_where.contains(file))
        return;
    // When the budget is full, trim removes this spare again at once, because it sits at the back.
    m_order.push_back(file);
    m_where.insert(file, std::prev(m_order.end()));
    trim();
}

void TThumbnailBudget::forget(TImageFile* file)
{
    const auto found = m_where.find(file);
    if (found == m_where.end())
        return;
    // Only the bookkeeping goes; the file keeps its thumbnail.
    m_order.erase(found.value());
    m_where.erase(found);
}

void TThumbnailBudget::clear()
{
    m_order.clear();
    m_where.clear();
}

void TThumbnailBudget::trim()
{
    while (int(m_order.size()) > m_capacity) {
        TImageFile* last = m_order.back();
        m_order.pop_back();
        m_where.remove(last);
        // The file is unlinked from both containers before its thumbnail is dropped.
        last->dropThumbnail();
    }
}
