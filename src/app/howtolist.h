#pragma once

#include <QList>
#include <QString>

// One how-to page of the "How to" tab: its title and full path.
struct THowTo {
    QString title;
    QString path;
};

// The text between the first "<title>" and the first "</title>" of a page,
// both found without regard to case, blanks around it removed; empty when a
// tag is missing or the closing tag comes first.
QString howToTitle(const QString& pageText);

// The ".html" files (any case) directly in folder, in natural path order
// ("2" before "10"), each with its title. A page without a title or one that
// cannot be read is left out.
QList<THowTo> buildHowToList(const QString& folder);
