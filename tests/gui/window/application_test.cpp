/*
 * Checks that TApplication hands an exception thrown in an event handler to its single installed
 * handler, for a sent event and a posted one alike, and that event processing carries on after
 * each.
 */
#include "gui/window/application.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Throws only for QEvent::User; every other event takes the normal QObject path.
class TThrowing : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("The photo could not be read");
        return QObject::event(event);
    }
};

} // namespace

TEST(Application, AnErrorInAnEventHandlerReachesTheOneHandlerAndTheLoopGoesOn)
{
    auto* app = qobject_cast<TApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    QStringList shown;
    app->setExceptionHandler([&](const QString& text) { shown << text; });
    TThrowing target;
    QEvent first(QEvent::User);
    // The sent event comes back as not handled because its handler threw.
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &first));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList({QStringLiteral("The photo could not be read"),
                                  QStringLiteral("The photo could not be read")}));
    // Clears the handler so that later tests do not append to this test's local list.
    app->setExceptionHandler({});
}
