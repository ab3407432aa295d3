#pragma once

#include <QWidget>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace qm {

class SettingsWindowModel;

// The main window's left column, 180 wide on its own dark fill: the header
// with the application's icon and name, the sections of tab rows (which
// scroll when the window is too low for them), and the signed-in user's card
// at the bottom. It draws the model and hands the rows chosen to it. For the
// keyboard the rows are one Tab stop, entered by the row the content names;
// the arrow keys move between the rows across the sections, and Space or
// Return chooses, as in the kit's other lists: a row passed on the way
// builds no tab.
class SettingsSidebar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 180;

    explicit SettingsSidebar(SettingsWindowModel &model, QWidget *parent = nullptr);

    // The row of a tag; nullptr for a tag without one. A row is checked while
    // it is the selected one.
    QAbstractButton *row(int tag) const;
    // The user's card; nullptr while nobody is signed in.
    QWidget *userCard() const { return m_card; }
    QScrollArea *sectionList() const { return m_list; }
    // The application icon, or the shield drawn in its place.
    QWidget *headerIcon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The rows' focus and arrow keys.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSelection();
    void showUserCard();
    QList<QAbstractButton *> rowsInOrder() const;
    // Which row Tab stops at: the focused one while a row has the focus,
    // otherwise the content's.
    void placeTabStop();
    void focusRowBeside(QAbstractButton *from, int step);

    SettingsWindowModel &m_model;
    QScrollArea *m_list = nullptr;
    QWidget *m_icon = nullptr;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace qm
