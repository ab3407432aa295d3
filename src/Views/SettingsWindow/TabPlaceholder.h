#pragma once

#include <QWidget>

namespace qm {

// Stands in the content area for a tab that is not built yet: the tab's
// title where the tab's own title will be.
class TabPlaceholder : public QWidget
{
    Q_OBJECT
public:
    explicit TabPlaceholder(const QString &title, QWidget *parent = nullptr);

    QString title() const;
};

} // namespace qm
