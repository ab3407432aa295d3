#pragma once

#include "Views/Kit/TabPage.h"

#include <QList>

class QGridLayout;
class QLabel;

namespace qm {

class ErrorBanner;
class GroupMemberCard;
class GroupTabModel;

// The group tab: a read-only board of the group's members in two columns,
// the placeholder while it loads, the empty state for a group without
// members and the failure with a retry when the board could not be loaded.
class GroupTab : public TabPage
{
    Q_OBJECT
public:
    explicit GroupTab(GroupTabModel &model, QWidget *parent = nullptr);

    QLabel *countLabel() const { return m_count; }
    QWidget *placeholder() const { return m_placeholder; }
    QWidget *emptyState() const { return m_empty; }
    ErrorBanner *banner() const { return m_banner; }
    QGridLayout *grid() const { return m_grid; }
    QList<GroupMemberCard *> cards() const { return m_cards; }

private:
    void redraw();

    GroupTabModel &m_model;
    QLabel *m_count;
    QWidget *m_placeholder;
    QWidget *m_empty;
    ErrorBanner *m_banner;
    QWidget *m_board;
    QGridLayout *m_grid;
    QList<GroupMemberCard *> m_cards;
};

} // namespace qm
