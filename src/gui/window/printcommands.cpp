#include "gui/window/printcommands.h"

#include "app/batchhost.h"
#include "app/processvalues.h"
#include "document/printing.h"
#include "gui/dialogs/messagedialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

bool setUp(QPrinter& printer, QWidget* parent)
{
    printer.setDocName(applicationTitle());
    return printerSetup()(printer, parent);
}

QString refusedMessage(const QPrinter& printer)
{
    const QString name = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    return QStringLiteral("The printer %1 did not accept the print job.").arg(name);
}

} // namespace

std::function<bool(QPrinter&, QWidget*)>& printerSetup()
{
    static std::function<bool(QPrinter&, QWidget*)> dialog = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog setup(&printer, parent);
        setup.setObjectName(QStringLiteral("PrinterSetupDialog"));
        // Every page is one whole photo: there is no range or selection to print.
        setup.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        return setup.exec() == QDialog::Accepted;
    };
    return dialog;
}

bool printCurrentCommand(TWatermarkView& view, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!setUp(printer, parent))
        return false;
    if (printCurrentImage(view, printer))
        return true;
    showMessageDialog(refusedMessage(printer), mtError, mbOK, mrOk, parent);
    return false;
}

TBatchPrintSummary batchPrintCommand(TWatermarkView& view, TInputList& list, TRunState& runState, TBatchHost& host,
                                     const TBatchPrintSettings& settings, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!setUp(printer, parent))
        return {};
    const TBatchPrintSummary summary = TBatchPrint(view, list, runState, host).run(printer, settings);
    if (!summary.started)
        host.showError(refusedMessage(printer));
    else if (!summary.unreadable.isEmpty())
        host.showError(
            QStringLiteral("No page was printed for these files:\n%1").arg(summary.unreadable.join(QLatin1Char('\n'))));
    return summary;
}
