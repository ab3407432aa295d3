#pragma once

#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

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
    RoundedPanel *customNamePanel = nullptr;
    QLineEdit *customName = nullptr;

    // cells are the sheet's own, one per category in the content's order.
    static CategoryStep make(const QList<QWidget *> &cells);

    // The step's texts, and the name field as the model holds it, shown
    // while the custom category is the one chosen.
    void show(const QString &titleText, const QString &descriptionText, bool showsCustomName,
              const QString &customNamePlaceholder, const QString &name) const;
};

} // namespace qm
