#pragma once

#include <QStringList>

// Exit codes of the batch command.
enum TBatchExit { beSuccess = 0, beFileFailed = 1, beSetup = 2 };

// Runs "velamark-batch [options] SOURCE" (arguments include the program
// name). Needs an application object.
int runBatchCommand(const QStringList& arguments);
