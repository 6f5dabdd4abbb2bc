#include "imaging/resourceimage.h"

#include "imaging/myimage.h"

#include <QFile>

// Resources compiled into a static library are only registered once their
// initialiser has run; the macro must be used outside any namespace.
static void registerImageResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    Q_UNUSED(registered);
}

bool loadResourceImage(int n, QImage& bitmap, const QString& type)
{
    registerImageResources();
    if (n < 0 || type.isEmpty())
        return false;
    // A type is a plain word; anything else could walk the resource tree.
    for (const QChar c : type) {
        if (!c.isLetterOrNumber())
            return false;
    }
    // Resource names compare without regard to case; ours are stored upper-case.
    const QString name = QStringLiteral("B%1").arg(n);
    const QString path = QStringLiteral(":/%1/%2").arg(type.toUpper(), name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TMyImage image(file.readAll());
    if (image.isNull())
        return false;
    QImage decoded;
    if (image.loadInto(decoded) != stOk)
        return false;
    bitmap = decoded;
    return true;
}
