#pragma once

#include <QAbstractButton>

class QLabel;

namespace qm {

// One unblock policy of the rule editor: its symbol, title and two lines of
// description, and a round selection mark; the selected card on a faint
// accent with a thin accent border.
class PolicyCard : public QAbstractButton
{
    Q_OBJECT
public:
    PolicyCard(const QString &symbol, const QString &title, const QString &description, QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &description);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void paintMarks();

    QString m_symbol;
    bool m_selected = false;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_description;
    QLabel *m_mark;
};

} // namespace qm
