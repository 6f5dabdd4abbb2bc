#pragma once

#include <QComboBox>
#include <QStringList>

// The installed fonts a watermark can be drawn in: scalable ones, without the
// vertical variants whose names begin with "@".
QStringList installedScalableFonts();

// The font name list (fmtFontName): a drop-down list whose entries are each
// drawn in their own font at 10 points. Entries take a fixed height, so
// opening the list loads only the fonts of the rows in sight.
class TFontNameCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TFontNameCombo(QWidget* parent = nullptr);

    // Selects the font; a name that is not installed (from a watermark file)
    // joins the list so that it can be shown and kept.
    void setFontName(const QString& name);
};
