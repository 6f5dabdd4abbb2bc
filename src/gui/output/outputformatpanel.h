#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class TActionCheckBox;
class TCommands;
class TOptions;
class TWatermarkView;

// The output format and its encoder settings: JPEG quality and file-size
// limit (shown for JPEG only), TIFF compression and colour depth (shown for
// TIFF only), and multi-frame support. The view's encoder questions are
// answered from the same options (TEncoderOptions).
class TOutputFormatPanel : public QWidget {
    Q_OBJECT
public:
    TOutputFormatPanel(TCommands& commands, TOptions& options, TWatermarkView& view, QWidget* parent = nullptr);

    // Enables the controls by the idle rules (free: no batch or scan runs).
    void updateEnabled(bool free);

private:
    void optionChanged(const QString& name);
    void showForFormat();
    void applySizeLimit();

    TOptions& m_options;
    TWatermarkView& m_view;
    QComboBox* m_format = nullptr;
    QSpinBox* m_quality = nullptr;
    QCheckBox* m_limit = nullptr;
    QSpinBox* m_fileSize = nullptr;
    TActionCheckBox* m_compressed = nullptr;
    QLabel* m_colorLabel = nullptr;
    QComboBox* m_tiffColor = nullptr;
};
