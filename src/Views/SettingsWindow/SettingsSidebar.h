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
// at the bottom. It draws the model and hands row clicks to it.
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

private:
    void showSelection();
    void showUserCard();

    SettingsWindowModel &m_model;
    QScrollArea *m_list = nullptr;
    QWidget *m_icon = nullptr;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace qm
