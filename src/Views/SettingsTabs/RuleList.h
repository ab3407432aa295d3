#pragma once

#include "ViewModels/SettingsTabs/RuleRowContent.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace qm {

class RuleRow;

// A column of RuleRows, 24 apart, kept by rule id: a changed rule changes
// its own row only, a rule that goes retires its row (deleteLater), and the
// others stay as they were, open or closed.
//
// Rows are made as they come near the scroll area's viewport: a list of a
// thousand rules makes the few rows on screen, and the rest keep their place
// (every closed row has the same height) until they are scrolled to.
class RuleList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSpacing = 24;

    // deletable gives every row its trash button.
    explicit RuleList(bool deletable, QWidget *parent = nullptr);
    ~RuleList() override;

    // The viewport of the scroll area the list lies in. Without one every
    // row is made.
    void setViewport(QWidget *viewport);

    // The rules to show, in order.
    void setRows(const QList<RuleRowContent> &rows);

    qsizetype count() const { return qsizetype(m_entries.size()); }
    QStringList ids() const;
    // The row at index, made now when it was not yet.
    RuleRow *row(qsizetype index);
    // The first row of the rule with this id, made now when needed; null
    // when the list has no such rule.
    RuleRow *rowFor(const QString &id);
    // How many rows exist as widgets.
    int madeRows() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A row's deletion was confirmed.
    void deleteConfirmed(const QString &id);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        RuleRowContent content;
        RuleRow *row = nullptr;
    };

    RuleRow *make(qsizetype index);
    int heightOf(const Entry &entry) const;
    // Places the made rows and sets the list's height.
    void relayout();
    // Makes the rows within (or near) the viewport.
    void fillVisible();
    void chainFocus();

    bool m_deletable;
    std::vector<Entry> m_entries;
    QPointer<QWidget> m_viewport;
    int m_height = 0;
    int m_collapsed;
};

} // namespace qm
