#pragma once

#include <QWidget>

class QComboBox;
class TOptions;
class TWatermarkView;

// The Output tab's "Metadata" list: how much of the photo's metadata every
// saved file carries (all of it, all but its place, or only its maker and
// rights). Bound both ways to its settings entry; the view's saver follows it.
class TMetadataPanel : public QWidget {
    Q_OBJECT
public:
    TMetadataPanel(TOptions& options, TWatermarkView& view, QWidget* parent = nullptr);

    // Enables the list by the idle rules (free: no batch or scan runs).
    void updateEnabled(bool free);

private:
    void optionChanged(const QString& name);

    TOptions& m_options;
    TWatermarkView& m_view;
    QComboBox* m_scope = nullptr;
};
