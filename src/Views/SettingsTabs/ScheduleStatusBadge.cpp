/*
 * Shows whether a schedule is on, as a dot and a label in one colour. set picks the success colour
 * when enabled and the muted one when not, and gives it to both. color() reads it back from the
 * dot.
 */
#include "Views/SettingsTabs/ScheduleStatusBadge.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMDot.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qm {

ScheduleStatusBadge::ScheduleStatusBadge(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("status"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_dot = new QMDot(8);
    // The success colour given here holds only until the first call to set.
    m_label = plainLabel({}, SystemFont::font(12), Color::qmSuccess(), "badge");
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
}

void ScheduleStatusBadge::set(bool enabled, const QString &text)
{
    const QColor state = enabled ? Color::qmSuccess() : Color::qmTextMuted();
    m_dot->setColor(state);
    m_label->setText(text);
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, state);
    m_label->setPalette(p);
}

QColor ScheduleStatusBadge::color() const
{
    return m_dot->color();
}

} // namespace qm
