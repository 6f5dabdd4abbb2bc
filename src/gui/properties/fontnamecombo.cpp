/*
 * Provides the font family list: installedScalableFonts collects the families offered, and
 * TFontNameCombo shows them through a delegate that draws each name in its own font. setFontName
 * selects a family by exact name and adds it when it is not in the list.
 */
#include "gui/properties/fontnamecombo.h"

#include "gui/languages/componenttexts.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class TFontNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString family = index.data().toString();
        // A symbol font cannot spell its own name: that entry keeps the list's font.
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin)) {
            QFont font(family);
            font.setPointSize(10);
            item.font = font;
            item.fontMetrics = QFontMetrics(font);
        }
        QStyledItemDelegate::paint(painter, item, index);
    }

    // Every row as tall as a 10-point line of the list's own font: measuring
    // each font for its row would load them all.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QFont font = option.font;
        font.setPointSize(10);
        // Half a line again of spacing: a line height of 16 pixels gives rows 24 high.
        const int height = QFontMetrics(font).height() * 3 / 2;
        return {QStyledItemDelegate::sizeHint(option, index).width(), height};
    }
};

} // namespace

QStringList installedScalableFonts()
{
    QStringList names;
    for (const QString& family : QFontDatabase::families())
        if (!family.startsWith(QLatin1Char('@')) && QFontDatabase::isScalable(family)
            && !QFontDatabase::isPrivateFamily(family))
            names.append(family);
    return names;
}

TFontNameCombo::TFontNameCombo(QWidget* parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("fmtFontName"));
    auto* list = new QListView(this);
    // Lets the view size all rows from one row, which matches the delegate's fixed height.
    list->setUniformItemSizes(true);
    setView(list);
    setItemDelegate(new TFontNameDelegate(this));
    setMaxVisibleItems(20);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(14);
    addItems(installedScalableFonts());
    markComputedItems(this);
    // Default selection; setFontName adds it at the top if it is not installed.
    setFontName(QStringLiteral("Tahoma"));
}

void TFontNameCombo::setFontName(const QString& name)
{
    // Case-sensitive, whole-name match.
    int index = findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) {
        // An unlisted name, such as a family not installed here, is put first so the combo can
        // still show it.
        insertItem(0, name);
        index = 0;
    }
    setCurrentIndex(index);
}
