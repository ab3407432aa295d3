#pragma once

#include "ViewModels/SettingsTabs/RuleRowContent.h"

#include <QAbstractButton>
#include <QWidget>

class QMessageBox;
class QVBoxLayout;

namespace qm {

class PolicyBadge;

// The card of one block rule: a header that opens and closes the details,
// and, where its owner allows deletion, a round trash button that asks
// before it reports deleteConfirmed. The row never deletes anything itself;
// its owner retires it (deleteLater) once the rule has left the list.
class RuleRow : public QWidget
{
    Q_OBJECT
public:
    RuleRow(const RuleRowContent &content, bool deletable, QWidget *parent = nullptr);
    ~RuleRow() override;

    const RuleRowContent &content() const { return m_content; }
    // A changed rule is shown at once, open or closed as it was.
    void setContent(const RuleRowContent &content);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    QAbstractButton *header() const;
    // Null without deletion.
    QAbstractButton *deleteButton() const;
    // Null until first opened.
    QWidget *detail() const { return m_detail; }

    // The question before deletion, as the trash button opens it.
    QMessageBox *confirmDeletion();

    // The height of every closed row: the header alone.
    static int collapsedHeight();

signals:
    void expandedChanged(bool expanded);
    // The user confirmed the deletion of this row's rule.
    void deleteConfirmed(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Header;
    class TrashButton;

    void buildDetail();

    RuleRowContent m_content;
    Header *m_header = nullptr;
    TrashButton *m_delete = nullptr;
    QWidget *m_detail = nullptr;
    QVBoxLayout *m_layout = nullptr;
    bool m_expanded = false;
};

} // namespace qm
