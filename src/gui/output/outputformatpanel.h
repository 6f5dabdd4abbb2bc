#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class TActionCheckBox;
class TCommands;
class TOptions;
class TWatermarkView;

// The output format and its encoder settings, each shown while its format
// is chosen: JPEG quality and file-size limit, TIFF compression and colour
// depth, WebP quality and lossless, AVIF quality and speed, JPEG XL quality,
// effort and lossless JPEG recompression; and multi-frame support. The
// view's encoder questions are answered from the same options (TEncoderOptions).
class TOutputFormatPanel : public QWidget {
    Q_OBJECT
public:
    TOutputFormatPanel(TCommands& commands, TOptions& options, TWatermarkView& view, QWidget* parent = nullptr);

    // Enables the controls by the idle rules (free: no batch or scan runs).
    void updateEnabled(bool free);

private:
    // A spin box with its caption as prefix, bound both ways to a number option, on its own row.
    QSpinBox* addSpinBox(QGridLayout* grid, const QString& option, const QString& name, const QString& prefix, int min,
                         int max);
    // A check box bound both ways to a switch option, on its own row.
    QCheckBox* addCheckBox(QGridLayout* grid, const QString& option, const QString& name, const QString& caption);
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
    QSpinBox* m_webpQuality = nullptr;
    QCheckBox* m_webpLossless = nullptr;
    QHash<QString, QSpinBox*> m_spinBoxes;       // by the option each shows
    QHash<QString, QCheckBox*> m_checkBoxes;     // by the option each shows
    QHash<int, QList<QWidget*>> m_formatWidgets; // the controls of each output format
};
