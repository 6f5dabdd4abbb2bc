#pragma once

#include <QHash>

#include <list>

class TImageFile;

// Bounds the memory the input list's thumbnails take: at most capacity()
// files keep their thumbnail, and the one shown longest ago is dropped first
// (it is made again, from the shared cache usually, when it is shown again).
// Pictures made ahead of need come after every shown one, so they never push
// out what the strip shows.
class TThumbnailBudget {
public:
    explicit TThumbnailBudget(int capacity);

    int capacity() const { return m_capacity; }
    int count() const { return int(m_order.size()); }

    // The file's thumbnail was just shown or made for showing: it goes last.
    void touch(TImageFile* file);
    // The file's thumbnail was made ahead of need: it goes first.
    void admitSpare(TImageFile* file);
    void forget(TImageFile* file);
    // Forgets every file without dropping their thumbnails.
    void clear();

private:
    void trim();

    int m_capacity;
    // Most recently shown first.
    std::list<TImageFile*> m_order;
    QHash<TImageFile*, std::list<TImageFile*>::iterator> m_where;
};
