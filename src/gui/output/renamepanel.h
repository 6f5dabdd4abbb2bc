#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TCommands;
class TOptions;
class TWatermarkView;

// The rename settings: template with its Insert menu of macros, start,
// increment, duplicates pattern, web safe, name and extension case, the live
// example for the photo in the view and the guide. Controls write their
// options; the example also becomes the photo's NewFileName, and the view
// redraws so that watermark texts showing it follow.
class TRenamePanel : public QWidget {
    Q_OBJECT
public:
    TRenamePanel(TCommands& commands, TOptions& options, TWatermarkView& view, QWidget* parent = nullptr);

    // Recomputes the example (renTemplateChange): only with a photo in the
    // view and "Rename" on.
    void templateChanged();
    // Macro text enclosed in double quotes at the template's caret, replacing its selection.
    void insertMacro(const QString& macro);
    // Enables the controls by the idle rules (rename on, no batch or scan).
    void updateEnabled(bool free);

protected:
    // The example's warning colour follows the theme.
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildTemplateRow();
    QWidget* buildNumbers();
    void optionChanged(const QString& name);
    // Marks the example when the template's letters outside quotes would be
    // taken as date codes (m_misreadWords), so "holiday" does not turn into digits unseen.
    void showMisreadWords();

    TCommands& m_commands;
    TOptions& m_options;
    TWatermarkView& m_view;
    QLineEdit* m_template = nullptr;
    QToolButton* m_insert = nullptr;
    QSpinBox* m_start = nullptr;
    QSpinBox* m_increment = nullptr;
    QLineEdit* m_duplicate = nullptr;
    QComboBox* m_nameCase = nullptr;
    QComboBox* m_extCase = nullptr;
    QLabel* m_example = nullptr;
    QList<QWidget*> m_followRename;
    QStringList m_misreadWords;
};
