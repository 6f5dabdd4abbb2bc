/*
 * Builds the document's parts in declaration order, handing each one the parts it works with by
 * reference.
 */
#include "document/watermarkview.h"

TWatermarkView::TWatermarkView(QObject* parent)
    : QObject(parent)
    , m_stack(&m_renderer)
    , m_renderer(m_options, m_stack)
    , m_history(m_stack)
    , m_file(m_stack, m_history)
    , m_saver(m_options, m_renderer, m_stack)
    , m_clipboard(m_stack)
{}

TWatermarkView::~TWatermarkView() = default;
