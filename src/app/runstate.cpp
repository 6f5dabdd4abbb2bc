/*
 * Runs queued events between steps, ignoring any exception they throw.
 */
#include "app/runstate.h"

#include <QCoreApplication>

void processPendingEvents()
{
    try {
        QCoreApplication::processEvents();
    } catch (...) {
    }
}
