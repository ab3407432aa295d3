#pragma once

#include "ViewModels/SettingsTabs/RuleRowContent.h"
#include "Views/Kit/RoundedPanel.h"

#include <QAbstractButton>
#include <QWidget>

class QMessageBox;
class QVariantAnimation;

namespace qm {

class PolicyBadge;
class TrashButton;

// The card of one block rule: a header that opens and closes the details,
// and, where its owner allows deletion, a round trash button that asks
// before it reports deleteConfirmed. The row never deletes anything itself;
// its owner retires it (deleteLater) once the rule has left the list.
class RuleRow : public RoundedPanel
{
    Q_OBJECT
public:
    RuleRow(const RuleRowContent &content, bool deletable, QWidget *parent = nullptr);
    ~RuleRow() override;

    const RuleRowContent &content() const { return m_content; }
    // A changed rule is shown at once, open or closed as it was.
    void setContent(const RuleRowContent &content);

    // How long opening or closing by the header takes.
    static constexpr int kExpandDuration = 200;
    enum class Animated { no, yes };

    bool isExpanded() const { return m_expanded; }
    // At once unless animated; the header animates (ease-out), and the row's
    // height follows the detail as it slides open or shut.
    void setExpanded(bool expanded, Animated animated = Animated::no);
    bool isAnimating() const;

    QAbstractButton *header() const;
    // Null without deletion.
    QAbstractButton *deleteButton() const;
    // Null until first opened.
    QWidget *detail() const { return m_detail; }

    // The question before deletion, as the trash button opens it.
    QMessageBox *confirmDeletion();

    // The height of every closed row: the header alone.
    static int collapsedHeight();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void expandedChanged(bool expanded);
    // The height the row asks for changed (each step of the animation).
    void heightChanged();
    // The user confirmed the deletion of this row's rule.
    void deleteConfirmed(const QString &id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Header;

    void buildDetail();
    int detailHeight() const;
    // Shows this much (0 closed, 1 open) of the detail.
    void setRevealed(qreal revealed);
    void placeChildren();

    RuleRowContent m_content;
    Header *m_header = nullptr;
    TrashButton *m_delete = nullptr;
    QWidget *m_detail = nullptr;
    QVariantAnimation *m_reveal = nullptr;
    qreal m_revealed = 0;
    bool m_expanded = false;
};

} // namespace qm
