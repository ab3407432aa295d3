/*
 * Shows one schedule as a card: name, subtitle, rules line, status badge and trash button in one
 * row. The constructor makes the labels empty and fills them through setContent, so the first
 * content and every later one go the same way. A press of the trash button goes out as
 * deleteRequested, and nothing is asked here.
 */
#include "Views/SettingsTabs/ScheduleDetailRow.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Services/LocalizationManager.h"
#include "Views/Kit/TrashButton.h"
#include "Views/SettingsTabs/ScheduleStatusBadge.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

ScheduleDetailRow::ScheduleDetailRow(const ScheduleRowContent &content, QWidget *parent)
    : RoundedPanel(Color::qmBgSecondary(), 10, parent)
{
    setObjectName(QStringLiteral("scheduleRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = oneLineLabel({}, SystemFont::font(14, QFont::Medium), Color::qmTextPrimary(), "name");
    m_subtitle = plainLabel({}, SystemFont::font(12), Color::qmTextSecondary(), "subtitle");
    m_rules = plainLabel({}, SystemFont::font(12), Color::qmTextMuted(), "rules");
    texts->addWidget(m_name);
    texts->addWidget(m_subtitle);
    texts->addWidget(m_rules);
    row->addLayout(texts, 1);
    m_status = new ScheduleStatusBadge;
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    m_delete = new TrashButton;
    m_delete->setObjectName(QStringLiteral("delete"));
    // The read-aloud name comes from the localisation lookup of common.delete.
    m_delete->setAccessibleName(L.t(QStringLiteral("common.delete")));
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    // The click is passed on signal to signal, with no confirmation in between.
    connect(m_delete, &QAbstractButton::clicked, this, &ScheduleDetailRow::deleteRequested);
    setContent(content);
}

void ScheduleDetailRow::setContent(const ScheduleRowContent &content)
{
    m_content = content;
    m_name->setText(content.name);
    m_subtitle->setText(content.subtitle);
    // An empty subtitle hides its label, so no blank line takes space. The rules line hides only
    // when absent, so an empty but present one still takes its line.
    m_subtitle->setVisible(!content.subtitle.isEmpty());
    m_rules->setText(content.rulesLine.value_or(QString()));
    m_rules->setVisible(content.rulesLine.has_value());
    m_status->set(content.enabled, content.badge);
}

} // namespace qm
