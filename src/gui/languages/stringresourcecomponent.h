#pragma once

#include <QObject>
#include <QStringList>

// The program's message table as a named component of the translator window,
// so that language files carry it as StringResource.Resource and applying a
// language replaces it like any other component text.
class TStringResourceComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList resource READ resource WRITE setResource)
public:
    explicit TStringResourceComponent(QObject* parent = nullptr);

    QStringList resource() const;
    void setResource(const QStringList& lines);
};
