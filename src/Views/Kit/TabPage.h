#pragma once

#include <QList>
#include <QScrollArea>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace qm {

// The frame every tab of the main window draws in: a vertical scroll area
// (indicator shown when the content is taller) holding one leading-aligned
// column, its children 24 apart, 32 of padding on every side, opened by a
// header row: the title at 28 light with an optional subtitle under it, a
// flexible space, then the tab's header actions.
//
// A tab adds its children with addWidget() in their order; the column ends
// in a stretch so that short content stays at the top.
class TabPage : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kPadding = 32;
    static constexpr int kSpacing = 24;
    static constexpr int kTitleSize = 28;

    explicit TabPage(const QString &title, QWidget *parent = nullptr);

    // The line under the title (14 regular, secondary colour); hidden while empty.
    void setSubtitle(const QString &subtitle);
    // A control at the header's trailing end, after those added before.
    // Titled buttons among them show only their symbols (their titles as
    // tooltips) while the header has no room for the titles beside the
    // tab's title.
    void addHeaderAction(QWidget *action);

    // The next child of the column.
    void addWidget(QWidget *child, int stretch = 0);
    // A child placed before the child at index (0 is the header).
    void insertWidget(int index, QWidget *child);
    // The column itself, for tabs that lay out more than a list of children.
    QVBoxLayout *column() const { return m_column; }

    QString title() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Titles or symbols for the header's buttons, by the room there is.
    void fitHeaderActions();
    // Shows or hides the scroll indicator now that the range says it is
    // needed or not.
    void placeIndicator();

    QList<QWidget *> m_actions;
    QVBoxLayout *m_column = nullptr;
    QHBoxLayout *m_header = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    bool m_placingIndicator = false;
};

} // namespace qm
