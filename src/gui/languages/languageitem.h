#pragma once

#include "app/localelist.h"

#include <QWidgetAction>

// One locale in the translator window's "New language" and "Save as
// language" menus, drawn by the window: the name at the left (bold for the
// system's language), the identifier at the right and, when the locale's
// file exists, "already exists" in the middle.
class TLanguageItem : public QWidgetAction {
    Q_OBJECT
public:
    TLanguageItem(const TLanguage& language, bool systemLanguage, QObject* parent);

    const TLanguage& language() const { return m_language; }
    bool systemLanguage() const { return m_system; }
    bool exists() const { return m_exists; }
    void setExists(bool exists);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    TLanguage m_language;
    bool m_system;
    bool m_exists = false;
};
