/*
 * Shows one schedule in one of two forms, chosen when the row is made. The detail form adds a
 * rules label and a trash button whose press goes out as deleteRequested. The compact form has
 * neither, and m_rules and m_delete stay null. setContent fills the labels and the badge, first
 * from the constructor and then on each change.
 */
#include "Views/SettingsTabs/ScheduleRow.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/TrashButton.h"
#include "Views/SettingsTabs/ScheduleStatusBadge.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

ScheduleRow::ScheduleRow(const ScheduleRowContent &content, Form form, const QString &deleteName, QWidget *parent)
    : RoundedPanel(Color::qmBgSecondary(), 10, parent)
    , m_form(form)
{
    // The form holds for the row's whole life: labels and buttons are made only here.
    const bool detail = form == Form::detail;
    setObjectName(detail ? QStringLiteral("scheduleRow") : QStringLiteral("compactScheduleRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    auto *texts = new QVBoxLayout;
    // In the compact form the texts sit closer, 2 apart.
    texts->setSpacing(detail ? 4 : 2);
    m_name = oneLineLabel({}, SystemFont::font(14, QFont::Medium), Color::qmTextPrimary(), "name");
    m_subtitle = plainLabel({}, SystemFont::font(12), Color::qmTextSecondary(), "subtitle");
    texts->addWidget(m_name);
    texts->addWidget(m_subtitle);
    if (detail) {
        m_rules = plainLabel({}, SystemFont::font(12), Color::qmTextMuted(), "rules");
        texts->addWidget(m_rules);
    }
    row->addLayout(texts, 1);
    m_status = new ScheduleStatusBadge;
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    if (detail) {
        m_delete = new TrashButton;
        m_delete->setObjectName(QStringLiteral("delete"));
        // deleteName is read only here, so it stays the button's name for as long as the row
        // lives.
        m_delete->setAccessibleName(deleteName);
        row->addWidget(m_delete, 0, Qt::AlignVCenter);
        connect(m_delete, &QAbstractButton::clicked, this, &ScheduleRow::deleteRequested);
    }
    setContent(content);
}

void ScheduleRow::setContent(const ScheduleRowContent &content)
{
    m_content = content;
    m_name->setText(content.name);
    m_subtitle->setText(content.subtitle);
    m_subtitle->setVisible(!content.subtitle.isEmpty());
    // Compact rows have no rules label; their rulesLine is kept in m_content but not shown.
    if (m_rules) {
        m_rules->setText(content.rulesLine.value_or(QString()));
        m_rules->setVisible(content.rulesLine.has_value());
    }
    m_status->set(content.enabled, content.badge);
}

} // namespace qm
