#pragma once

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class TCanvasPanel;
class TCommands;
class TOptions;
class TWatermarkView;

// The Output tab's image settings: image size, interpolation, the frame of a
// multi-frame photo, crop and ratio, the three resize toggles, rotation and
// flips, and the canvas. Controls write their options; every change of an
// output option is handed to the view, whose render timer gathers changes
// into one render.
class TOutputPanel : public QWidget {
    Q_OBJECT
public:
    TOutputPanel(TCommands& commands, TOptions& options, TWatermarkView& view, QWidget* parent = nullptr);

    // Whether a text typed into the image size box is taken on Enter: it
    // holds a lower-case "x", ends with "%", or reads as a number.
    static bool acceptsTypedSize(const QString& text);

    QComboBox* imageSizeBox() const { return m_imageSize; }
    TCanvasPanel* canvas() const { return m_canvas; }
    // Enables the controls by the idle rules (free: no batch or scan runs).
    void updateEnabled(bool free);
    // Pushes every output option into the view.
    void applyToView();

signals:
    // The user chose a frame of a multi-frame photo.
    void frameChosen(int index);
    // Output settings reached the view (the output size may differ now).
    void settingsApplied();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSizeRows();
    QWidget* buildRotation();
    void takeTypedSize();
    void optionChanged(const QString& name);
    void refillFrames();
    void rotationChanged();

    TCommands& m_commands;
    TOptions& m_options;
    TWatermarkView& m_view;
    QComboBox* m_imageSize = nullptr;
    QComboBox* m_interpolation = nullptr;
    QComboBox* m_frames = nullptr;
    QDoubleSpinBox* m_cropRatio = nullptr;
    TCanvasPanel* m_canvas = nullptr;
};
