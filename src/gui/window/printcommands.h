#pragma once

#include "app/batchprint.h"

#include <functional>

class QPrinter;
class QWidget;
class TBatchHost;
class TInputList;
class TRunState;
class TWatermarkView;

// The printer set-up dialog on a printer that carries the job title; false
// when it was cancelled. Replaceable where no dialog should open (tests).
std::function<bool(QPrinter& printer, QWidget* parent)>& printerSetup();

// "Print current image": the photo of the view on one page. False when the
// dialog was cancelled or the printer refused the job (which is then shown).
bool printCurrentCommand(TWatermarkView& view, QWidget* parent);

// "Batch print": every checked file of the list, one page each, as a batch
// with progress and Cancel. Files that could not be read are listed after the job.
TBatchPrintSummary batchPrintCommand(TWatermarkView& view, TInputList& list, TRunState& runState, TBatchHost& host,
                                     const TBatchPrintSettings& settings, QWidget* parent);
