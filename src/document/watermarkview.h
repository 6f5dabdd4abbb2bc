#pragma once

#include "document/outputoptions.h"
#include "document/outputrenderer.h"
#include "document/outputsaver.h"
#include "document/watermarkclipboard.h"
#include "document/watermarkfilebinding.h"
#include "document/watermarkhistory.h"
#include "document/watermarkstack.h"

#include <QObject>

// The document of the program: one photo, the output options that turn it
// into the output bitmap, and the watermarks drawn over it with their undo
// history, bound to a watermark file. It shows nothing itself: the window's
// view control observes its parts.
class TWatermarkView : public QObject {
    Q_OBJECT
public:
    explicit TWatermarkView(QObject* parent = nullptr);
    ~TWatermarkView() override;

    TOutputOptions& options() { return m_options; }
    const TOutputOptions& options() const { return m_options; }
    TWatermarkStack& stack() { return m_stack; }
    const TWatermarkStack& stack() const { return m_stack; }
    TWatermarkHistory& history() { return m_history; }
    const TWatermarkHistory& history() const { return m_history; }
    TWatermarkFileBinding& file() { return m_file; }
    TOutputRenderer& renderer() { return m_renderer; }
    const TOutputRenderer& renderer() const { return m_renderer; }
    TOutputSaver& saver() { return m_saver; }
    const TOutputSaver& saver() const { return m_saver; }
    TWatermarkClipboard& clipboard() { return m_clipboard; }

private:
    // The stack comes before the renderer, which connects to it; the binding
    // goes before both, writing pending changes back while they still live.
    TOutputOptions m_options;
    TWatermarkStack m_stack;
    TOutputRenderer m_renderer;
    TWatermarkHistory m_history;
    TWatermarkFileBinding m_file;
    TOutputSaver m_saver;
    TWatermarkClipboard m_clipboard;
};
