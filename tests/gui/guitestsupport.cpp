/*
 * Helpers for window tests. TWindowFixtureFolders sets up process values for m_program's path and
 * writes sample photos and watermark files to paths given by path(). answerNextDialog answers the
 * next modal dialog from a polling timer. waitUntil keeps the event loop running until a condition
 * holds. dropUrls gives a widget a drag enter followed by a drop of URLs.
 */
#include "guitestsupport.h"

#include "app/processvalues.h"
#include "document/watermarkview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

TWindowFixtureFolders::TWindowFixtureFolders()
{
    initProcessValues(m_program.path());
}

QString TWindowFixtureFolders::addPhoto(const QString& name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    const QString file = path(name);
    image.save(file, "JPEG", 90);
    return file;
}

QString TWindowFixtureFolders::addWatermarkFile(const QString& name)
{
    const QString file = path(name);
    TWatermarkView view;
    // Binding the new path creates the watermark file, and a text watermark is then added and
    // saved into it.
    view.file().setWatermarkFile(file);
    view.stack().newTextWatermark(QStringLiteral("Sample"), false);
    view.file().saveDocument(file);
    return file;
}

void answerNextDialog(const QString& buttonName, QString* seenText, bool tick)
{
    // The timer polls every 20 ms and does nothing until a modal QDialog holding a button of that
    // object name appears. This lets it be set up before the call that opens the dialog blocks.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, buttonName, seenText, tick] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* button = dialog->findChild<QPushButton*>(buttonName);
        if (!button)
            return;
        if (seenText)
            if (auto* message = dialog->findChild<QLabel*>(QStringLiteral("Message")))
                *seenText = message->text();
        if (tick)
            if (auto* box = dialog->findChild<QCheckBox*>())
                box->setChecked(true);
        // The timer stops and is scheduled for deletion before the click, so no later tick can
        // answer another dialog.
        timer->stop();
        timer->deleteLater();
        button->click();
    });
    timer->start();
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Returns true as soon as the condition holds. Otherwise it checks every 10 ms while
    // processing events, and returns false once more than timeoutMs has passed.
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

bool dropUrls(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As with a real drag, the drop is sent only after the target accepts the drag enter. The
    // result is whether the drop itself was accepted.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}
