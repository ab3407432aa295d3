#include "Views/SettingsTabs/ScheduleRow.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/SettingsTabs/ScheduleStatusBadge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

ScheduleRow::ScheduleRow(const ScheduleRowContent &content, QWidget *parent)
    : RoundedPanel(Color::qmBgSecondary(), 10, parent)
{
    setObjectName(QStringLiteral("compactScheduleRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = oneLineLabel({}, SystemFont::font(14, QFont::Medium), Color::qmTextPrimary(), "name");
    m_subtitle = plainLabel({}, SystemFont::font(12), Color::qmTextSecondary(), "subtitle");
    texts->addWidget(m_name);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_status = new ScheduleStatusBadge;
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    setContent(content);
}

void ScheduleRow::setContent(const ScheduleRowContent &content)
{
    m_content = content;
    m_name->setText(content.name);
    m_subtitle->setText(content.subtitle);
    m_subtitle->setVisible(!content.subtitle.isEmpty());
    m_status->set(content.enabled, content.badge);
}

} // namespace qm
