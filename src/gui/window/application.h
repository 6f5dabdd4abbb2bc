#pragma once

#include <QApplication>

#include <functional>

// The application object: every event handler runs inside one exception
// handler, which shows the error and returns to the event loop.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // What shows the error; a message box over the active window by default.
    void setExceptionHandler(std::function<void(const QString&)> handler) { m_handler = std::move(handler); }
    void handleException(const QString& text);

private:
    std::function<void(const QString&)> m_handler;
    bool m_handling = false;
};

// The desktop program: start-up in order, the single instance, the event loop.
int runProgram(int argc, char** argv);
