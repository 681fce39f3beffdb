/*
 * Equips the shipment label button with a menu whose two actions call the given print callback,
 * one with an empty list meaning every line, the other with the line keys of the grid's selected
 * rows gathered by selectedLines.
 */
#include "labelbutton.h"

#include "data/dataset.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace sl::labels {

QStringList selectedLines(const QAbstractItemView *grid, const Dataset *lines)
{
    QStringList out;
    if (!grid || !grid->selectionModel() || !lines) return out;
    const int intno = lines->fieldIndex(QStringLiteral("intno"));
    // Without an intno column in the dataset there are no keys to give.
    if (intno < 0) return out;
    QList<int> rows;
    // selectedIndexes has one entry per selected cell, so rows are collected once each.
    for (const QModelIndex &i : grid->selectionModel()->selectedIndexes())
        if (!rows.contains(i.row())) rows << i.row();
    // With nothing selected, the current row counts as the selection.
    if (rows.isEmpty() && grid->currentIndex().isValid()) rows << grid->currentIndex().row();
    // Sorted so keys come back in grid order rather than selection order.
    std::sort(rows.begin(), rows.end());
    for (int r : rows) {
        const QString key = lines->value(r, intno).toString().trimmed();
        // Rows whose key is blank are dropped.
        if (!key.isEmpty()) out << key;
    }
    return out;
}

void setUpLabelButton(QToolButton *button, const QAbstractItemView *grid, const Dataset *lines,
                      const std::function<void(const QStringList &)> &print)
{
    if (!button) return;
    auto *menu = new QMenu(button);
    QAction *all = menu->addAction(QStringLiteral("全部货物的箱唛"));
    all->setObjectName(QStringLiteral("ActionLabelsAll"));
    QAction *chosen = menu->addAction(QStringLiteral("选中货物的箱唛"));
    chosen->setObjectName(QStringLiteral("ActionLabelsSelected"));
    QObject::connect(all, &QAction::triggered, button, [print] { print({}); });
    QObject::connect(chosen, &QAction::triggered, button, [print, grid, lines] {
        const QStringList keys = selectedLines(grid, lines);
        // When no row yields a key nothing is printed, unlike the all-lines action.
        if (!keys.isEmpty()) print(keys);
    });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolTip(QStringLiteral("打印每箱一张的箱唛(SSCC条码);按右边箭头可只打印选中的货物"));
}

} // namespace sl::labels
