#pragma once

#include <QString>

#include <cstdio>

// Text for the terminal, in the local encoding, written at once (the progress
// bar and the lines of other streams interleave correctly).
void writeText(FILE* stream, const QString& text);

// "velamark-batch: <message>" and a line end on standard error.
void printError(const QString& message);
