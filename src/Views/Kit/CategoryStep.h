#pragma once

#include "Views/Kit/GlyphCell.h"

#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace qm {

class RoundedPanel;

// The first step of both rule sheets: a title over its description, the
// categories in rows of three, and under them the field that names a custom
// category, then room. The sheet adds its own lines and buttons to column.
struct CategoryStep
{
    QWidget *page = nullptr;
    QVBoxLayout *column = nullptr;
    QLabel *title = nullptr;
    QLabel *description = nullptr;
    QList<GlyphCell *> cells;
    RoundedPanel *customNamePanel = nullptr;
    QLineEdit *customName = nullptr;

    // cells are the sheet's own kind, one per category in the content's
    // order.
    static CategoryStep make(const QList<GlyphCell *> &cells);

    // The step's texts, and the name field as the model holds it, shown
    // while the custom category is the one chosen.
    void show(const QString &titleText, const QString &descriptionText, bool showsCustomName,
              const QString &customNamePlaceholder, const QString &name) const;

    // Each cell's label and whether it is the chosen one, from the content's
    // categories (label, chosen) in the same order.
    template <typename Category>
    void showCategories(const QList<Category> &categories) const
    {
        for (qsizetype i = 0; i < cells.size() && i < categories.size(); ++i) {
            cells[i]->setLabel(categories[i].label);
            cells[i]->setChosen(categories[i].chosen);
        }
    }
};

} // namespace qm
