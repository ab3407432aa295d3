#pragma once

#include <QStringList>
#include <QWidget>

class QHBoxLayout;

namespace qm {

// A choice among a few options as a row of pills inside one glass capsule.
// Clicking a pill selects it (the highlight slides over in 0.2 s) and
// reports the new index through selectedChanged.
class QMPillPicker : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)
public:
    explicit QMPillPicker(const QStringList &options = {}, int selected = 0, QWidget *parent = nullptr);

    QStringList options() const { return m_options; }
    void setOptions(const QStringList &options);
    // The chosen index; one outside the options highlights no pill.
    int selected() const { return m_selected; }
    void setSelected(int index);

signals:
    void selectedChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void applySelection(bool animated);

    QStringList m_options;
    int m_selected;
    QHBoxLayout *m_row;
};

} // namespace qm
