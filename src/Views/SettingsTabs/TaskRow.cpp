#include "Views/SettingsTabs/TaskRow.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/TintColor.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

void setInk(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The 40 by 40 square with the status symbol on a faint fill of its colour.
class StatusTile : public QWidget
{
public:
    StatusTile()
    {
        setFixedSize(40, 40);
        setObjectName(u"taskStatusTile"_s);
    }
    void set(const QString &symbol, const QColor &color)
    {
        m_symbol = symbol;
        m_color = color;
        update();
    }
    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(m_color, 0.1));
        p.drawRoundedRect(rect(), 10, 10);
        SystemSymbol::paint(p, QRectF(12, 12, 16, 16), m_symbol, m_color);
    }

private:
    QString m_symbol;
    QColor m_color;
};

// A 28 by 28 circle holding one symbol: the approve and reject buttons.
class CircleSymbolButton : public QAbstractButton
{
public:
    CircleSymbolButton(const QString &symbol, const QColor &color)
        : m_symbol(symbol)
        , m_color(color)
    {
        setFixedSize(28, 28);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ControlPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(m_color, isDown() ? 0.3 : 0.15));
        p.drawEllipse(QRectF(rect()));
        SystemSymbol::paint(p, QRectF(8, 8, 12, 12), m_symbol, m_color);
        p.drawFocusRing(QRectF(rect()), 14);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }

private:
    QString m_symbol;
    QColor m_color;
};

} // namespace

TaskRow::TaskRow(const TaskRowContent &content, QWidget *parent)
    : RoundedPanel(Color::qmBgSecondary(), 12, parent)
{
    setObjectName(u"taskRow"_s);
    auto *tile = new StatusTile;
    m_tile = tile;

    m_title = oneLineLabel({}, SystemFont::font(14, QFont::Medium), Color::qmTextPrimary(), "taskTitle");
    m_gift = new QLabel;
    m_gift->setObjectName(u"taskGift"_s);
    m_gift->setPixmap(SystemSymbol::pixmap(u"gift"_s, 12, Color::qmSuccess(), devicePixelRatioF()));
    m_reward = plainLabel({}, SystemFont::font(12), Color::qmSuccess(), "taskReward");
    m_assigner = oneLineLabel({}, SystemFont::font(12), Color::qmTextMuted(), "taskAssigner");
    m_status = plainLabel({}, SystemFont::font(12), Color::qmAccent(), "taskStatus");

    auto *details = new QHBoxLayout;
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(8);
    auto *reward = new QHBoxLayout;
    reward->setContentsMargins(0, 0, 0, 0);
    reward->setSpacing(3);
    reward->addWidget(m_gift);
    reward->addWidget(m_reward);
    details->addLayout(reward);
    details->addWidget(m_assigner);
    details->addWidget(m_status);
    details->addStretch(1);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addLayout(details);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(m_tile, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    m_row = row;
    // Most rows never show the earned chip, the complete button or the
    // review buttons: they are made with the row only when its task needs
    // them, else when it first does, so that a long list makes a third fewer
    // widgets. Made here, they go into the layout before it is set (see
    // makeReview()).
    if (content.earned)
        makeEarned();
    if (content.action == TaskRowContent::Action::complete
        || content.action == TaskRowContent::Action::completeWithProof)
        makeComplete();
    if (content.action == TaskRowContent::Action::review)
        makeReview();
    setLayout(row);

    setContent(content);
}

void TaskRow::makeComplete()
{
    m_complete = new QMCapsuleChip({}, {}, QMCapsuleChip::status(Color::qmSuccess()), 12);
    m_complete->setObjectName(u"taskComplete"_s);
    m_complete->setCheckable(false);
    m_complete->setPadding(12, 6);
    connect(m_complete, &QAbstractButton::clicked, this, [this] { emit completeClicked(m_content.id); });

    // After the tile, the texts and the earned chip, before the review
    // buttons.
    m_row->insertWidget(m_earned ? 3 : 2, m_complete, 0, Qt::AlignVCenter);
    placeInTabOrder(this, m_complete);
}

void TaskRow::placeInTabOrder(QWidget *after, QWidget *widget)
{
    // Made with the row, a widget joins it when the row's layout is set, in
    // the layout's order; made later, Qt would put it last in the window.
    if (!layout())
        return;
    // Qt places nothing after a widget that takes no focus, as the row
    // itself does not.
    const Qt::FocusPolicy policy = after->focusPolicy();
    after->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(after, widget);
    after->setFocusPolicy(policy);
}

void TaskRow::makeEarned()
{
    m_earned = new QMCapsuleChip({}, u"checkmark.circle.fill"_s, QMCapsuleChip::status(Color::qmSuccess()), 12);
    m_earned->setObjectName(u"taskEarned"_s);
    m_earned->setCheckable(false);
    m_earned->setFocusPolicy(Qt::NoFocus);
    m_earned->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_earned->setPadding(8, 4);
    // After the tile and the texts, before the buttons.
    m_row->insertWidget(2, m_earned, 0, Qt::AlignVCenter);
}

void TaskRow::makeReview()
{
    m_review = new QWidget;
    m_review->setObjectName(u"taskReview"_s);
    // Both layouts are filled before they are set on their widgets. A layout
    // made on its widget asks the event loop to lay the widget out, while the
    // widget's own request to be polished still waits there; Qt then looks
    // through every waiting event for one to merge with, and a list that
    // makes thousands of rows at once would look through all the rows made
    // before. Set afterwards, a layout asks nothing: it is laid out when its
    // row is shown and sized.
    auto *review = new QHBoxLayout;
    review->setContentsMargins(0, 0, 0, 0);
    review->setSpacing(6);
    m_approve = new CircleSymbolButton(u"checkmark"_s, Color::qmSuccess());
    m_approve->setObjectName(u"taskApprove"_s);
    m_reject = new CircleSymbolButton(u"xmark"_s, Color::qmDanger());
    m_reject->setObjectName(u"taskReject"_s);
    review->addWidget(m_approve);
    review->addWidget(m_reject);
    m_review->setLayout(review);
    connect(m_approve, &QAbstractButton::clicked, this, [this] { emit approveClicked(m_content.id); });
    connect(m_reject, &QAbstractButton::clicked, this, [this] { emit rejectClicked(m_content.id); });

    // Last in the row, and next after the complete button (or the row) when
    // moving through the window with the keyboard, as if made with the row.
    m_row->addWidget(m_review, 0, Qt::AlignVCenter);
    placeInTabOrder(m_complete ? static_cast<QWidget *>(m_complete) : this, m_approve);
    placeInTabOrder(m_approve, m_reject);
}

void TaskRow::setContent(const TaskRowContent &content)
{
    m_content = content;
    const QColor color = tintColor(content.tint);
    static_cast<StatusTile *>(m_tile)->set(content.symbol, color);
    m_tile->setAccessibleName(content.statusText);

    m_title->setText(content.title);
    m_gift->setVisible(content.reward.has_value());
    m_reward->setVisible(content.reward.has_value());
    m_reward->setText(content.reward.value_or(QString()));
    m_assigner->setVisible(content.assigner.has_value());
    m_assigner->setText(content.assigner.value_or(QString()));
    m_status->setText(content.statusText);
    setInk(m_status, color);

    if (content.earned && !m_earned)
        makeEarned();
    if (m_earned) {
        m_earned->setVisible(content.earned.has_value());
        m_earned->setTitle(content.earned.value_or(QString()));
    }

    const bool completes = content.action == TaskRowContent::Action::complete
        || content.action == TaskRowContent::Action::completeWithProof;
    if (completes && !m_complete)
        makeComplete();
    if (m_complete)
        m_complete->setVisible(completes);
    if (completes) {
        const bool proof = content.action == TaskRowContent::Action::completeWithProof;
        m_complete->setTitle(content.completeText);
        m_complete->setSymbol(proof ? u"camera.fill"_s : QString());
        m_complete->setColors(QMCapsuleChip::status(proof ? Color::qmAccent() : Color::qmSuccess()));
    }
    const bool reviews = content.action == TaskRowContent::Action::review;
    if (reviews && !m_review)
        makeReview();
    if (m_review) {
        m_review->setVisible(reviews);
        m_approve->setAccessibleName(content.approveText);
        m_reject->setAccessibleName(content.rejectText);
    }
    updateGeometry();
}

QList<QWidget *> TaskRow::focusables() const
{
    QList<QWidget *> controls;
    for (QWidget *control :
         {static_cast<QWidget *>(m_complete), static_cast<QWidget *>(m_approve), static_cast<QWidget *>(m_reject)}) {
        if (control)
            controls.append(control);
    }
    return controls;
}

QSize TaskRow::sizeHint() const
{
    return RoundedPanel::sizeHint().expandedTo(QSize(0, 64));
}

} // namespace qm
