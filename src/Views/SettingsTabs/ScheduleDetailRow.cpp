#include "Views/SettingsTabs/ScheduleDetailRow.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Services/LocalizationManager.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace qm {

namespace {

// The small round trash button of the lists.
class TrashButton : public QAbstractButton
{
public:
    TrashButton()
    {
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        const QRectF shape(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(Color::qmDanger(), 0.08));
        p.drawEllipse(shape);
        SystemSymbol::paint(p, shape.adjusted(8, 8, -8, -8), QStringLiteral("trash"),
                            Color::withOpacity(Color::qmDanger(), 0.6));
        p.drawFocusRing(shape, shape.height() / 2);
    }
};

// The 8 by 8 status dot.
class Dot : public QWidget
{
public:
    Dot() { setFixedSize(8, 8); }
    QColor color;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(rect()));
    }
};

} // namespace

ScheduleDetailRow::ScheduleDetailRow(const ScheduleRowContent &content, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scheduleRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = plainLabel({}, SystemFont::font(14, QFont::Medium), Color::qmTextPrimary(), "name");
    m_subtitle = plainLabel({}, SystemFont::font(12), Color::qmTextSecondary(), "subtitle");
    m_rules = plainLabel({}, SystemFont::font(12), Color::qmTextMuted(), "rules");
    texts->addWidget(m_name);
    texts->addWidget(m_subtitle);
    texts->addWidget(m_rules);
    row->addLayout(texts, 1);
    auto *dot = new Dot;
    m_dot = dot;
    row->addWidget(dot, 0, Qt::AlignVCenter);
    m_badge = plainLabel({}, SystemFont::font(12), Color::qmSuccess(), "badge");
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    m_delete = new TrashButton;
    m_delete->setObjectName(QStringLiteral("delete"));
    m_delete->setAccessibleName(L.t(QStringLiteral("common.delete")));
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    connect(m_delete, &QAbstractButton::clicked, this, &ScheduleDetailRow::deleteRequested);
    setContent(content);
}

void ScheduleDetailRow::setContent(const ScheduleRowContent &content)
{
    m_content = content;
    m_name->setText(content.name);
    m_subtitle->setText(content.subtitle);
    m_subtitle->setVisible(!content.subtitle.isEmpty());
    m_rules->setText(content.rulesLine.value_or(QString()));
    m_rules->setVisible(content.rulesLine.has_value());
    const QColor state = content.enabled ? Color::qmSuccess() : Color::qmTextMuted();
    static_cast<Dot *>(m_dot)->color = state;
    m_dot->update();
    m_badge->setText(content.badge);
    QPalette p = m_badge->palette();
    p.setColor(QPalette::WindowText, state);
    m_badge->setPalette(p);
}

void ScheduleDetailRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmBgSecondary());
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

} // namespace qm
