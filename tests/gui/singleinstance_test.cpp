/*
 * Tests TSingleInstance: a first instance whose handOver finds no listener returns false and
 * starts listening, and a later one with the same name hands its arguments over, which reach the
 * first through argumentsReceived; limitArguments caps how many arguments there are and how long
 * each may be.
 */
#include "gui/singleinstance.h"

#include "guitestsupport.h"

#include <QCoreApplication>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

namespace {

// A fresh name per test keeps runs from reaching another test's or process's listener.
QString uniqueName()
{
    return QStringLiteral("velamark-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TEST(SingleInstance, ArgumentsAreLimitedToTenOf300Characters)
{
    QStringList many;
    // Twelve 400-character arguments exceed both limits.
    for (int i = 0; i < 12; ++i)
        many << QString(400, QLatin1Char('a' + i));
    const QStringList limited = TSingleInstance::limitArguments(many);
    ASSERT_EQ(limited.size(), 10);
    for (const QString& argument : limited)
        EXPECT_EQ(argument.size(), 300);
}

TEST(SingleInstance, FirstListensAndALaterOneHandsOverAndEnds)
{
    const QString name = uniqueName();
    TSingleInstance first(name);
    EXPECT_FALSE(first.handOver({}));
    EXPECT_TRUE(first.listening());
    QStringList received;
    QObject::connect(&first, &TSingleInstance::argumentsReceived, [&](const QStringList& a) { received = a; });
    // The later instance blocks while it waits; the first answers from this thread's event loop.
    QFuture<bool> second = QtConcurrent::run([name] {
        TSingleInstance later(name);
        return later.handOver({QStringLiteral("/s"), QStringLiteral("/photos")});
    });
    // The 15-second bound keeps a hung hand-over from blocking the suite forever.
    ASSERT_TRUE(waitUntil([&] { return second.isFinished(); }, 15000));
    EXPECT_TRUE(second.result());
    EXPECT_EQ(received, QStringList({QStringLiteral("/s"), QStringLiteral("/photos")}));
}

TEST(SingleInstance, NobodyListeningMakesThisTheRunningInstance)
{
    TSingleInstance only(uniqueName());
    EXPECT_FALSE(only.handOver({QStringLiteral("/h")}));
    EXPECT_TRUE(only.listening());
}
