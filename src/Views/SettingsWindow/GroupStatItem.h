#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace qm {

// One figure of a member's card: its symbol in its colour over the value.
class GroupStatItem : public QWidget
{
    Q_OBJECT
public:
    GroupStatItem(const QString &icon, const QString &value, const QColor &color, QWidget *parent = nullptr);

    QString value() const;

private:
    QLabel *m_value;
};

} // namespace qm
