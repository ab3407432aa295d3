#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace qm {

class QMSwitch;

// A reminder's row: its symbol, its title and a switch, on a glass card. A
// flip hands the new value to onChange at once.
class ReminderToggle : public QWidget
{
    Q_OBJECT
public:
    ReminderToggle(const QString &icon, const QString &title, bool isOn, std::function<void(bool)> onChange,
                   QWidget *parent = nullptr);

    QMSwitch *toggle() const { return m_switch; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QMSwitch *m_switch;
};

} // namespace qm
