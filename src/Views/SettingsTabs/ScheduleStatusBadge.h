#pragma once

#include <QWidget>

class QLabel;

namespace qm {

class QMDot;

// Whether a schedule is on, as both schedule rows show it: an 8 by 8 dot and
// the badge text at 12, in the success colour when on, muted when off.
class ScheduleStatusBadge : public QWidget
{
    Q_OBJECT
public:
    explicit ScheduleStatusBadge(QWidget *parent = nullptr);

    void set(bool enabled, const QString &text);

    QColor color() const;
    QLabel *label() const { return m_label; }

private:
    QMDot *m_dot;
    QLabel *m_label;
};

} // namespace qm
