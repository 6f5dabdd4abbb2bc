#include "gui/window/thememenu.h"

#include "app/options.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

TThemeMenu::TThemeMenu(QMenu* options, TOptions& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_group(new QActionGroup(this))
{
    QMenu* menu = options->addMenu(QStringLiteral("Theme"));
    menu->setObjectName(QStringLiteral("ThemeGroup"));
    const QList<QPair<const char*, const char*>> entries = {{"ThemeDefault", "Default"}, {"ThemeDark", "Dark"}};
    for (int position = 0; position < int(entries.size()); ++position) {
        QAction* entry = menu->addAction(QString::fromLatin1(entries[position].second));
        entry->setObjectName(QString::fromLatin1(entries[position].first));
        entry->setCheckable(true);
        m_group->addAction(entry);
        connect(entry, &QAction::triggered, this,
                [this, position] { m_settings.setValue(TOptionName::theme, position); });
    }
    connect(&m_settings, &TOptions::changed, this, [this](const QString& name) {
        if (name == TOptionName::theme)
            choose(m_settings.integerValue(name));
    });
    choose(m_settings.integerValue(TOptionName::theme));
}

QList<QAction*> TThemeMenu::entries() const
{
    return m_group->actions();
}

void TThemeMenu::choose(int position)
{
    const int chosen = ((position % TTheme::count) + TTheme::count) % TTheme::count;
    m_group->actions().at(chosen)->setChecked(true);
    m_theme.apply(TTheme::TKind(chosen));
}
