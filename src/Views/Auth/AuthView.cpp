/*
 * Builds the sign-in screen: a shield disc above a glass card that holds the title, a waiting
 * block (spinner, status line, user code and hint), a problem block for expiry or failure, and the
 * browser button. refresh reads the model's content, shows exactly one of the two blocks, fills
 * its texts, updates the button, and opens an alert when the content asks for one. showEvent and
 * hideEvent call the model's appear and disappear, guarded by m_appeared, so each appear is
 * matched by one disappear, the destructor's included.
 */
#include "Views/Auth/AuthView.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/AuroraBackground.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMGlassCard.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "ViewModels/Auth/AuthModel.h"
#include "Views/AppGate/GateLayout.h"
#include "Views/Auth/ActivitySpinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qm {

namespace {

// The shield on its soft accent disc above the card.
class AuthHero : public QWidget
{
public:
    explicit AuthHero(QString symbol)
        : m_symbol(std::move(symbol))
    {
        setFixedSize(80, 80);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(Color::qmAccent(), 0.1));
        p.drawEllipse(QRectF(rect()));
        // Centres the 32-unit symbol in the 80-unit disc: (80 − 32) / 2 = 24.
        SystemSymbol::paint(p, QRectF(24, 24, 32, 32), m_symbol, Color::qmAccent());
    }

private:
    QString m_symbol;
};

// Every text here may come from outside (the backend's messages): never
// read as rich text.
QLabel *textLabel(int size, QFont::Weight weight, const QColor &color, const char *name)
{
    // Every label here wraps and is centred horizontally.
    return wrappedPlainLabel(QString(), SystemFont::font(size, weight), color, Qt::AlignHCenter, name);
}

void setSymbol(QLabel *label, const QString &symbol, const QColor &color)
{
    // Renders the symbol at 28 units, at the label's own device pixel ratio.
    label->setPixmap(SystemSymbol::pixmap(symbol, 28, color, label->devicePixelRatioF()));
}

} // namespace

AuthView::AuthView(AuthModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("authView"));
    setMinimumSize(520, 620);

    // Horizontal margins only. The fixed 40 spacings added outside the stretches keep the hero and
    // card at least 40 from the top and bottom.
    QVBoxLayout *stack = GateLayout::auroraColumn(this, QMargins(32, 0, 32, 0), 28);
    stack->addSpacing(40);
    stack->addStretch();
    stack->addWidget(new AuthHero(QStringLiteral("shield.checkered")), 0, Qt::AlignHCenter);

    auto *card = new QMGlassCard(32, 28);
    card->setObjectName(QStringLiteral("card"));
    card->setMaximumWidth(460);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->contentLayout()->setSpacing(24);
    // Centred by stretches rather than by alignment, so that the card's
    // width comes from the layout and its wrapped texts get their height.
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(card, 1);
    row->addStretch();
    stack->addLayout(row);
    stack->addStretch();
    stack->addSpacing(40);

    // Title block.
    auto *titles = new QVBoxLayout;
    titles->setSpacing(8);
    auto *title = textLabel(32, QFont::Light, Qt::white, "title");
    auto *subtitle = textLabel(14, QFont::Normal, Color::qmTextSecondary(), "subtitle");
    titles->addWidget(title);
    titles->addWidget(subtitle);
    card->addLayout(titles);

    // Waiting block: spinner, its line and, once a code is held, the code.
    m_waiting = new QWidget;
    m_waiting->setObjectName(QStringLiteral("waitingBlock"));
    m_waiting->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *waiting = new QVBoxLayout(m_waiting);
    waiting->setContentsMargins(0, 8, 0, 8);
    waiting->setSpacing(16);
    m_spinner = new ActivitySpinner(Color::qmAccent());
    waiting->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_waitingText = textLabel(14, QFont::Normal, Color::qmTextMuted(), "waitingText");
    waiting->addWidget(m_waitingText);
    m_userCode = textLabel(28, QFont::DemiBold, Color::qmTextPrimary(), "userCode");
    // The code can be selected with the mouse and copied.
    m_userCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont codeFont = m_userCode->font();
    // Three pixels between the characters of the code.
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    m_userCode->setFont(codeFont);
    waiting->addWidget(m_userCode);
    m_userCodeHint = textLabel(12, QFont::Normal, Color::qmTextSecondary(), "userCodeHint");
    waiting->addWidget(m_userCodeHint);
    card->addWidget(m_waiting);

    // Expired and failed blocks share one shape.
    m_problem = new QWidget;
    m_problem->setObjectName(QStringLiteral("problemBlock"));
    m_problem->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *problem = new QVBoxLayout(m_problem);
    problem->setContentsMargins(0, 0, 0, 0);
    problem->setSpacing(12);
    m_problemSymbol = new QLabel;
    m_problemSymbol->setObjectName(QStringLiteral("problemSymbol"));
    problem->addWidget(m_problemSymbol, 0, Qt::AlignHCenter);
    m_problemText = textLabel(14, QFont::Normal, Color::qmDanger(), "problemText");
    problem->addWidget(m_problemText);
    m_tryAgain = new QMButton(QString(), QString(), QMButton::Style::secondary, true);
    m_tryAgain->setObjectName(QStringLiteral("tryAgain"));
    problem->addWidget(m_tryAgain);
    card->addWidget(m_problem);

    m_openBrowser = new QMGradientButton(QString(), QString(), true);
    m_openBrowser->setObjectName(QStringLiteral("openBrowser"));
    card->addWidget(m_openBrowser);

    connect(m_tryAgain, &QAbstractButton::clicked, &m_model, &AuthModel::tryAgain);
    connect(m_openBrowser, &QAbstractButton::clicked, &m_model, &AuthModel::openBrowserForCurrentCode);
    // Every change of the model's content reruns refresh.
    connect(&m_model, &AuthModel::contentChanged, this, &AuthView::refresh);

    // The title and subtitle are set only here; refresh leaves them as they are.
    m_content = m_model.content();
    title->setText(m_content.title);
    subtitle->setText(m_content.subtitle);
    refresh();
}

AuthView::~AuthView()
{
    // A window destroyed while shown is closed as far as the sign-in knows.
    if (m_appeared)
        m_model.disappear();
}

void AuthView::refresh()
{
    m_content = m_model.content();
    const bool waiting = m_content.block == AuthContent::Block::waiting;
    m_waiting->setVisible(waiting);
    // Exactly one of the two blocks is visible.
    m_problem->setVisible(!waiting);
    if (waiting) {
        m_waitingText->setText(m_content.waitingText);
        m_userCode->setText(m_content.userCode.value_or(QString()));
        // The code and its hint stay hidden until the content holds a code.
        m_userCode->setVisible(m_content.userCode.has_value());
        m_userCodeHint->setText(m_content.userCodeHint);
        m_userCodeHint->setVisible(m_content.userCode.has_value());
    } else {
        setSymbol(m_problemSymbol, m_content.blockSymbol, Color::qmDanger());
        m_problemText->setText(m_content.message);
        m_tryAgain->setTitle(m_content.tryAgainTitle);
    }
    m_openBrowser->setTitle(m_content.openBrowserTitle);
    m_openBrowser->setSymbol(m_content.openBrowserSymbol);
    m_openBrowser->setEnabled(m_content.openBrowserEnabled);
    // Opens a dialog only while none is held, so repeated refreshes that still ask for the alert
    // do not stack dialogs.
    if (m_content.showAlert && !m_alert)
        showAlert();
}

void AuthView::showAlert()
{
    m_alert = new QMessageBox(QMessageBox::Warning, m_content.alertTitle, m_content.alertMessage, QMessageBox::NoButton,
                              this);
    m_alert->setObjectName(QStringLiteral("alert"));
    // The alert's texts may come from the backend, so they are shown as plain text.
    m_alert->setTextFormat(Qt::PlainText);
    m_alert->addButton(m_content.alertButton, QMessageBox::RejectRole);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    // finished fires however the dialog closes, and each close is reported to the model.
    connect(m_alert, &QMessageBox::finished, &m_model, &AuthModel::dismissAlert);
    // open shows the dialog modally to the window without blocking here.
    m_alert->open();
}

// Only the window being opened or closed counts. A minimised window's
// content is hidden and shown again by the window system (spontaneous
// events); that must neither pause the polling nor poll at once on restore.
void AuthView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_appeared)
        return;
    m_appeared = true;
    m_model.appear();
}

void AuthView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hide caused by minimising is skipped as well, so the model is not told to disappear while
    // the window is only minimised.
    if (event->spontaneous() || !m_appeared || (window() && window()->isMinimized()))
        return;
    m_appeared = false;
    // Clearing the flag lets the next deliberate show call appear again.
    m_model.disappear();
}

} // namespace qm
