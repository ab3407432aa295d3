#pragma once

#include <QColor>
#include <QWidget>

namespace qm {

class QMSwitch;

// One preference of the notifications tab: its symbol in its colour, a title
// over a subtitle, and a small switch at the trailing end, on a rounded
// secondary-coloured row. It only shows its values and flips its switch.
class NotificationToggle : public QWidget
{
    Q_OBJECT
public:
    NotificationToggle(const QString &icon, const QString &title, const QString &subtitle, bool isOn,
                       const QColor &color, QWidget *parent = nullptr);

    void setOn(bool isOn);
    bool isOn() const;
    QMSwitch *toggle() const { return m_switch; }

signals:
    // The user flipped the switch.
    void flipped(bool isOn);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMSwitch *m_switch;
};

} // namespace qm
