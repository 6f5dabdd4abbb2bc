/*
 * Gives the program's global string table a QObject named "StringResource"; resource and
 * setResource pass straight through to the TStringResource instance.
 */
#include "gui/languages/stringresourcecomponent.h"

#include "i18n/stringresource.h"

TStringResourceComponent::TStringResourceComponent(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("StringResource"));
}

QStringList TStringResourceComponent::resource() const
{
    return TStringResource::instance().resource();
}

void TStringResourceComponent::setResource(const QStringList& lines)
{
    TStringResource::instance().setResource(lines);
}
