#pragma once

#include <QObject>

// Whether a long operation runs (0 idle, 1 batch, 2 folder scan) and whether
// the user asked it to stop. Long operations run on the user-interface
// thread, let pending events through between items and poll the flag there.
class TRunState : public QObject {
    Q_OBJECT
public:
    enum TBusyState { bsIdle = 0, bsBatch = 1, bsScan = 2 };

    explicit TRunState(QObject* parent = nullptr) : QObject(parent) {}

    int busyState() const { return m_busyState; }
    void setBusyState(int state)
    {
        if (state == m_busyState)
            return;
        m_busyState = state;
        emit busyStateChanged(state);
    }
    bool busy() const { return m_busyState != bsIdle; }

    bool cancelRequested() const { return m_cancel; }
    void setCancel(bool cancel) { m_cancel = cancel; }

signals:
    // The Cancel button is shown while the state is not 0.
    void busyStateChanged(int state);

private:
    int m_busyState = bsIdle;
    bool m_cancel = false;
};

// Lets pending events through; an error raised by one of their handlers is
// swallowed so that it cannot end the long operation.
void processPendingEvents();
