#include "Views/MenuBarPopover/MenuBarPopoverView.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMDivider.h"
#include "DesignSystem/Components/QMDot.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "DesignSystem/Typography/TextPicture.h"
#include "ViewModels/MenuBarPopover/MenuBarPopoverModel.h"
#include "Views/Kit/MainButton.h"
#include "Views/Kit/RoundedPanel.h"
#include "Views/Kit/TintColor.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {

namespace {

using Content = MenuBarPopoverContent;

// The popover's own backdrop, a shade darker than the windows'.
QColor popoverFill()
{
    return Color::hex(u"0A0A0A");
}

// The far end of the budget bar's usual gradient.
QColor barEnd()
{
    return Color::hex(u"C084FC");
}

QString actionName(Content::Action action)
{
    switch (action) {
    case Content::Action::signIn:
        return QStringLiteral("signIn");
    case Content::Action::copyCode:
        return QStringLiteral("copyCode");
    case Content::Action::copyInviteLink:
        return QStringLiteral("copyInviteLink");
    case Content::Action::endQuickBlock:
        return QStringLiteral("endQuickBlock");
    case Content::Action::quickBlock:
        return QStringLiteral("quickBlock");
    case Content::Action::openDashboard:
        return QStringLiteral("openDashboard");
    case Content::Action::openTasks:
        return QStringLiteral("openTasks");
    case Content::Action::openConnections:
        return QStringLiteral("openConnections");
    case Content::Action::refresh:
        return QStringLiteral("refresh");
    case Content::Action::quit:
        return QStringLiteral("quit");
    }
    return {};
}

// A label that only shows: in its own colour, clicks going through it.
QLabel *shownOnly(QLabel *label)
{
    // Inside a button a label would take the button's text role instead.
    label->setForegroundRole(QPalette::WindowText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Every text here is shown as plain text: codes and counts come from the
// backend.
QLabel *textLabel(const QString &text, const QFont &font, const QColor &color)
{
    return shownOnly(plainLabel(text, font, color));
}

// A symbol in one colour, centred in a column of the given width (0: just
// the symbol).
QLabel *symbolLabel(const QString &symbol, int size, const QColor &color, int column = 0)
{
    auto *label = new QLabel;
    label->setPixmap(SystemSymbol::pixmap(symbol, size, color, label->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    if (column > 0)
        label->setFixedWidth(column);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setProperty("symbol", symbol);
    return label;
}

QFont monospaced(int size, QFont::Weight weight)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(size);
    f.setWeight(weight);
    return f;
}

QHBoxLayout *rowLayout(QWidget *owner, int padX, int padY, int spacing)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(padX, padY, padX, padY);
    layout->setSpacing(spacing);
    return layout;
}

// A rounded fill behind a widget's children; a radius below 0 makes a
// capsule, a see-through colour draws nothing.
void paintRoundedFill(QWidget *widget, const QColor &fill, qreal radius)
{
    if (fill.alpha() == 0)
        return;
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const qreal r = radius < 0 ? widget->height() / 2.0 : radius;
    p.drawRoundedRect(QRectF(widget->rect()), r, r);
}

// A plain button whose whole rectangle answers clicks, drawn as a panel
// under its children, with the focus ring round it when the keyboard brought
// the focus there.
class PanelButton : public QAbstractButton
{
public:
    PanelButton(const QColor &fill, qreal radius)
        : m_fill(fill)
        , m_radius(radius)
    {
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        paintRoundedFill(this, m_fill, m_radius);
        // A square row still gets rounded corners on its ring, as the kit's
        // other controls have.
        const qreal ring = m_radius < 0 ? height() / 2.0 : std::max<qreal>(m_radius, kRingRadius);
        ControlPainter(this).drawFocusRing(QRectF(rect()), ring);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        ControlPainter::pointerPressed(this);
        QAbstractButton::mousePressEvent(event);
    }

    // Return presses the focused row, as it presses every other button.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!pressOnReturn(this, event))
            QAbstractButton::keyPressEvent(event);
    }

    // The dashboard scrolls to a control Tab brings the focus to, also when
    // it came from outside the scroll area (from the popover itself, which
    // holds the keyboard when it opens): a ring out of view shows nothing.
    // A click leaves the scrolling alone, so the press stays on its row.
    void focusInEvent(QFocusEvent *event) override
    {
        QAbstractButton::focusInEvent(event);
        if (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason)
            return;
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                scroll->ensureWidgetVisible(this);
                return;
            }
        }
    }

private:
    static constexpr qreal kRingRadius = 6;
    QColor m_fill;
    qreal m_radius;
};

QMDivider *divider()
{
    auto *line = new QMDivider(Qt::Horizontal, Color::qmBorder());
    line->setObjectName(QStringLiteral("divider"));
    return line;
}

// The day's budget as a 4-unit capsule: the track, then the used share on
// the accent gradient, or from warning to danger once most of it is gone.
class BudgetBarWidget : public QWidget
{
public:
    explicit BudgetBarWidget(const Content::BudgetBar &bar)
        : m_bar(bar)
    {
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setObjectName(QStringLiteral("budgetBar"));
        setProperty("fill", bar.fill);
        setProperty("nearlySpent", bar.nearlySpent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF track(rect());
        p.setBrush(Color::qmBgElevated());
        p.drawRoundedRect(track, 2, 2);
        const qreal width = track.width() * m_bar.fill;
        if (width <= 0)
            return;
        QLinearGradient gradient(track.topLeft(), QPointF(track.left() + width, track.top()));
        gradient.setColorAt(0, m_bar.nearlySpent ? Color::qmWarning() : Color::qmAccent());
        gradient.setColorAt(1, m_bar.nearlySpent ? Color::qmDanger() : barEnd());
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(track.left(), track.top(), width, track.height()), 2, 2);
    }

private:
    Content::BudgetBar m_bar;
};

QWidget *statusRow(const Content::StatusRow &row)
{
    auto *panel = new RoundedPanel(Color::qmBgSecondary(), 8);
    panel->setObjectName(QStringLiteral("status_") + row.id);
    auto *layout = rowLayout(panel, 12, 8, 10);
    layout->addWidget(symbolLabel(row.symbol, 13, tintColor(row.tint), 20));
    layout->addWidget(textLabel(row.label, SystemFont::font(13), Color::qmTextSecondary()));
    layout->addStretch();
    QLabel *value = textLabel(row.value, SystemFont::font(13, QFont::Medium), Qt::white);
    value->setObjectName(QStringLiteral("value"));
    value->setProperty("tint", tintColor(row.tint));
    layout->addWidget(value);
    return panel;
}

QWidget *streakBlock(const Content::Dashboard &d)
{
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("streak"));
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(4);
    QLabel *days = textLabel(d.streakValue, SystemFont::font(48, QFont::Light), Qt::white);
    days->setObjectName(QStringLiteral("streakValue"));
    layout->addWidget(days, 0, Qt::AlignHCenter);
    layout->addWidget(textLabel(d.streakLabel, SystemFont::font(13), Color::qmTextSecondary()), 0, Qt::AlignHCenter);
    return block;
}

QWidget *offlineBanner(const QString &text)
{
    auto *panel = new RoundedPanel(Color::withOpacity(Color::qmWarning(), 0.08), 6);
    panel->setObjectName(QStringLiteral("offlineBanner"));
    auto *layout = rowLayout(panel, 12, 6, 6);
    layout->addWidget(symbolLabel(QStringLiteral("wifi.slash"), 10, Color::qmWarning()));
    layout->addWidget(textLabel(text, SystemFont::font(11), Color::qmWarning()));
    panel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return panel;
}

// Websites are not blocked on this computer: said across the popover, in
// as many lines as the language needs.
QWidget *websitesBanner(const QString &text, Tint tint)
{
    const QColor colour = tintColor(tint);
    auto *panel = new RoundedPanel(Color::withOpacity(colour, 0.08), 6);
    panel->setObjectName(QStringLiteral("websitesBanner"));
    auto *layout = rowLayout(panel, 12, 6, 6);
    layout->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle"), 10, colour), 0, Qt::AlignTop);
    QLabel *label = textLabel(text, SystemFont::font(11), colour);
    label->setObjectName(QStringLiteral("websitesText"));
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    return panel;
}

} // namespace

MenuBarPopoverView::MenuBarPopoverView(ActionHandler onAction, QWidget *parent)
    : QWidget(parent)
    , m_onAction(std::move(onAction))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("menuBarPopover"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

MenuBarPopoverView::MenuBarPopoverView(MenuBarPopoverModel &model, QWidget *parent)
    : MenuBarPopoverView([&model](Content::Action action) { model.perform(action); }, parent)
{
    m_model = &model;
    connect(&model, &MenuBarPopoverModel::contentChanged, this, [this] { setContent(m_model->content()); });
    setContent(model.content());
}

void MenuBarPopoverView::showEvent(QShowEvent *event)
{
    if (m_model)
        m_model->refresh();
    // Each opening starts at the top, where the status the user opened it
    // for is (websites left through first), not where it was last left.
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("dashboardScroll")))
        scroll->verticalScrollBar()->setValue(0);
    // Nor with the keyboard where it was left: the control that held it may
    // be far down, out of view, and a Space or Return would press it unseen
    // (quitting, say). No control holds it until Tab brings it to the first.
    if (QWidget *held = focusWidget())
        held->clearFocus();
    QWidget::showEvent(event);
}

QSize MenuBarPopoverView::sizeHint() const
{
    return QSize(kWidth, kHeight);
}

void MenuBarPopoverView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), popoverFill());
}

void MenuBarPopoverView::report(Content::Action action)
{
    if (m_onAction)
        m_onAction(action);
}

void MenuBarPopoverView::setContent(const Content &content)
{
    if (m_hasContent && content == m_content)
        return;
    m_content = content;
    m_hasContent = true;

    // A control may be reporting its press right now (ending a quick block
    // changes what shows): the old widgets go once that has returned.
    int scrolled = 0;
    if (auto *oldScroll = findChild<QScrollArea *>(QStringLiteral("dashboardScroll")))
        scrolled = oldScroll->verticalScrollBar()->value();
    for (QWidget *old : {m_header, m_body}) {
        if (!old)
            continue;
        old->hide();
        m_layout->removeWidget(old);
        old->setParent(nullptr);
        old->deleteLater();
    }
    // The divider under the header stays with the header.
    m_header = buildHeader();
    m_layout->addWidget(m_header);

    if (m_content.dashboard) {
        m_body = buildDashboard(*m_content.dashboard);
        if (auto *scroll = qobject_cast<QScrollArea *>(m_body)) {
            scroll->widget()->adjustSize();
            scroll->verticalScrollBar()->setValue(scrolled);
        }
    } else if (m_content.signInPrompt) {
        m_body = buildSignInPrompt(*m_content.signInPrompt);
    } else {
        m_body = new QWidget;
    }
    m_layout->addWidget(m_body, 1);
}

QWidget *MenuBarPopoverView::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget;
    auto *row = rowLayout(bar, 16, 12, 8);
    // The feather only the colour emoji font has: drawn once as a picture,
    // so that the popover kept ready does not keep that font (TextPicture).
    QLabel *logo = shownOnly(TextPicture::label(m_content.logo, SystemFont::font(20), Color::qmTextPrimary()));
    logo->setObjectName(QStringLiteral("logo"));
    row->addWidget(logo);
    QLabel *name = textLabel(m_content.productName, SystemFont::font(15, QFont::DemiBold), Color::qmTextPrimary());
    name->setObjectName(QStringLiteral("productName"));
    row->addWidget(name);
    row->addStretch();
    auto *dot = new QMDot(8, tintColor(m_content.statusDot));
    dot->setObjectName(QStringLiteral("statusDot"));
    row->addWidget(dot, 0, Qt::AlignVCenter);
    column->addWidget(bar);
    column->addWidget(divider());
    return header;
}

QWidget *MenuBarPopoverView::buildSignInPrompt(const Content::SignInPrompt &prompt)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("signInPrompt"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(symbolLabel(prompt.symbol, 36, Color::qmTextMuted()), 0, Qt::AlignHCenter);
    QLabel *text = textLabel(prompt.text, SystemFont::font(14), Color::qmTextSecondary());
    text->setObjectName(QStringLiteral("signInText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);
    auto *button = new QMButton(prompt.buttonTitle, QString(), QMButton::Style::primary, false);
    button->setObjectName(QStringLiteral("signInButton"));
    connect(button, &QAbstractButton::clicked, this, [this] { report(Content::Action::signIn); });
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();
    return body;
}

QWidget *MenuBarPopoverView::buildDashboard(const Content::Dashboard &d)
{
    auto *stack = new QWidget;
    stack->setObjectName(QStringLiteral("dashboard"));
    auto *layout = new QVBoxLayout(stack);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);

    // Websites left through come first: below the rows they would sit
    // under the fold at the popover's height.
    if (d.websitesBanner)
        layout->addWidget(websitesBanner(*d.websitesBanner, d.websitesBannerTint));
    layout->addWidget(streakBlock(d), 0, Qt::AlignHCenter);
    for (const Content::StatusRow &row : d.statusRows)
        layout->addWidget(statusRow(row));

    if (d.codeCard) {
        auto *card = new RoundedPanel(Color::qmBgSecondary(), 8);
        card->setObjectName(QStringLiteral("codeCard"));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(6);

        auto *codeRow = new QHBoxLayout;
        codeRow->setSpacing(8);
        codeRow->addWidget(symbolLabel(QStringLiteral("link"), 12, Color::qmAccent()));
        codeRow->addWidget(textLabel(d.codeCard->label, SystemFont::font(12), Color::qmTextSecondary()));
        QLabel *code = textLabel(d.codeCard->code, monospaced(13, QFont::Medium), Qt::white);
        code->setObjectName(QStringLiteral("code"));
        codeRow->addWidget(code);
        codeRow->addStretch();
        auto *copy = new PanelButton(Qt::transparent, 0);
        copy->setObjectName(QStringLiteral("copyCodeButton"));
        // Room round the symbol for the focus ring.
        rowLayout(copy, 4, 4, 0)->addWidget(symbolLabel(QStringLiteral("doc.on.doc"), 11, Color::qmAccent()));
        connect(copy, &QAbstractButton::clicked, this, [this] { report(Content::Action::copyCode); });
        codeRow->addWidget(copy);
        column->addLayout(codeRow);

        auto *invite = new PanelButton(Color::withOpacity(Color::qmAccent(), 0.1), 6);
        invite->setObjectName(QStringLiteral("copyInviteButton"));
        invite->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *inviteRow = rowLayout(invite, 0, 6, 4);
        inviteRow->addStretch();
        inviteRow->addWidget(symbolLabel(QStringLiteral("person.badge.plus"), 10, Color::qmAccent()));
        inviteRow->addWidget(
            textLabel(d.codeCard->inviteButtonTitle, SystemFont::font(11, QFont::Medium), Color::qmAccent()));
        inviteRow->addStretch();
        connect(invite, &QAbstractButton::clicked, this, [this] { report(Content::Action::copyInviteLink); });
        column->addWidget(invite);
        layout->addWidget(card);
    }

    if (d.budgetBar) {
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(4, 0, 4, 0);
        column->setSpacing(4);
        column->addWidget(new BudgetBarWidget(*d.budgetBar));
        layout->addWidget(holder);
    }

    if (d.offlineBanner)
        layout->addWidget(offlineBanner(*d.offlineBanner), 0, Qt::AlignHCenter);

    if (d.quickBlockCard) {
        auto *card = new RoundedPanel(Color::withOpacity(Color::qmWarning(), 0.08), 8);
        card->setObjectName(QStringLiteral("quickBlockCard"));
        auto *row = rowLayout(card, 12, 8, 10);
        row->addWidget(symbolLabel(QStringLiteral("bolt.fill"), 13, Color::qmWarning(), 20));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(textLabel(d.quickBlockCard->title, SystemFont::font(13, QFont::Medium), Qt::white));
        QLabel *summary = textLabel(d.quickBlockCard->summary, SystemFont::font(11), Color::qmTextMuted());
        summary->setObjectName(QStringLiteral("quickBlockSummary"));
        texts->addWidget(summary);
        row->addLayout(texts);
        row->addStretch();
        auto *end = new PanelButton(Color::withOpacity(Color::qmDanger(), 0.15), -1);
        end->setObjectName(QStringLiteral("endQuickBlockButton"));
        rowLayout(end, 10, 4, 0)
            ->addWidget(textLabel(d.quickBlockCard->endTitle, SystemFont::font(11, QFont::Medium), Color::qmDanger()));
        connect(end, &QAbstractButton::clicked, this, [this] { report(Content::Action::endQuickBlock); });
        row->addWidget(end, 0, Qt::AlignVCenter);
        layout->addWidget(card);
    }

    layout->addWidget(divider());
    for (const Content::ActionRow &row : d.actionRows)
        layout->addWidget(actionButton(row));
    layout->addWidget(divider());
    layout->addWidget(actionButton(d.quitRow));

    // The dashboard scrolls when it is taller than the popover, without
    // showing a scroll bar.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    // No Tab stop of its own: it would hold the focus unseen. It follows the
    // focus down to the controls instead, scrolling each into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(stack);
    // Drawn on the popover's own backdrop: the scroll area fills nothing
    // (setting its widget turned filling on).
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    stack->setAutoFillBackground(false);
    return scroll;
}

QWidget *MenuBarPopoverView::actionButton(const Content::ActionRow &row)
{
    auto *button = new PanelButton(Qt::transparent, 0);
    button->setObjectName(QStringLiteral("action_") + actionName(row.action));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = rowLayout(button, 12, 6, 10);
    layout->addWidget(symbolLabel(row.symbol, 13, row.isDanger ? Color::qmDanger() : Color::qmTextSecondary(), 20));
    layout->addWidget(textLabel(row.label, SystemFont::font(13), row.isDanger ? Color::qmDanger() : Qt::white));
    layout->addStretch();
    QLabel *hint = textLabel(row.hint, SystemFont::font(11), Color::qmTextMuted());
    hint->setObjectName(QStringLiteral("hint"));
    layout->addWidget(hint);
    const Content::Action action = row.action;
    connect(button, &QAbstractButton::clicked, this, [this, action] { report(action); });
    return button;
}

} // namespace qm
