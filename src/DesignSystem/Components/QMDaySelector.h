#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>

class QAbstractButton;

namespace qm {

// Seven round day buttons, Monday (index 0) to Sunday (index 6). Clicking a
// day adds it to the chosen set or takes it out, and reports the new set
// through selectedDaysChanged. Each day is read aloud by its full name in
// the selector's language.
class QMDaySelector : public QWidget
{
    Q_OBJECT
public:
    // "M", "T", "W", "T", "F", "S", "S".
    static QStringList defaultDayLabels();

    explicit QMDaySelector(const QSet<int> &selectedDays = {}, const QStringList &dayLabels = defaultDayLabels(),
                           QWidget *parent = nullptr);

    QSet<int> selectedDays() const { return m_selectedDays; }
    void setSelectedDays(const QSet<int> &days);
    QStringList dayLabels() const { return m_dayLabels; }
    void setDayLabels(const QStringList &labels);

    // days with index taken out when present and put in otherwise.
    static QSet<int> toggled(QSet<int> days, int index);

signals:
    void selectedDaysChanged(const QSet<int> &days);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QSet<int> m_selectedDays;
    QStringList m_dayLabels;
    QList<QAbstractButton *> m_buttons;
};

} // namespace qm
