/*
 * Gives the wizard's pages their shared pieces: the centred column and its header, a scroll area
 * that lets the background show, title and subtitle labels, and the forward, text and skip
 * buttons. Each builder returns a new object whose parent is its page or the layout it joins. A
 * page usually calls pageColumn or headedColumn first and adds its body. It then ends the column
 * with addContinueBar, or with its own buttons as bottomBar lays them out.
 */
#include "Views/Onboarding/OnboardingPageKit.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/LinkButton.h"
#include "Views/Kit/MainButton.h"
#include "Views/Onboarding/OnboardingBackButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm::onboarding {

// The outer row fills the page and centres a single column widget inside it; the returned layout
// belongs to that column.
QVBoxLayout *pageColumn(QWidget *page, int spacing)
{
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(page);
    column->setMaximumWidth(kColumnWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    outer->addWidget(column, 0, Qt::AlignHCenter);
    // This pins the column's minimum and maximum width to 460, so it is exactly 460 wide; the
    // Expanding policy still lets it grow in height.
    column->setFixedWidth(kColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The subtitle is made by the caller, so it can pick its own size and colour. Adding it to the
// header moves it into the column.
QVBoxLayout *headedColumn(QWidget *page, int spacing, std::function<void()> onBack, const QString &titleText,
                          QLabel *subtitle, int headerSpacing)
{
    QVBoxLayout *column = pageColumn(page, spacing);
    column->addWidget(new OnboardingBackButton(std::move(onBack)));
    auto *header = new QVBoxLayout;
    header->setSpacing(headerSpacing);
    header->addWidget(title(titleText));
    header->addWidget(subtitle);
    column->addLayout(header);
    return column;
}

QScrollArea *scrollArea(QWidget *body)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own: it would hold the focus unseen. It follows the
    // focus down to the controls it holds instead.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The body always fits the viewport's width, so only vertical scrolling remains.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar shows where the page is taller than the wizard: choices below
    // the fold would otherwise sit there unseen.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The body is resized to the viewport, so its layout wraps to the visible width.
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    // Setting its widget turned filling on: the wizard's background shows.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    return scroll;
}

QLabel *title(const QString &text)
{
    auto *label = wrappedPlainLabel(text, SystemFont::font(32, QFont::Light), Qt::white);
    label->setObjectName(QStringLiteral("pageTitle"));
    label->setContentsMargins(20, 0, 20, 0);
    return label;
}

// An invalid colour, the default, falls back to the secondary text colour. So subtitle(text) gives
// 14-point secondary text with 20 at each side, the same inset as the title.
QLabel *subtitle(const QString &text, int size, const QColor &color)
{
    auto *label = wrappedPlainLabel(text, SystemFont::font(size), color.isValid() ? color : Color::qmTextSecondary());
    label->setContentsMargins(20, 0, 20, 0);
    return label;
}

// The button takes its title, style and enabled state through restyle, so creating it and updating
// it later apply a look in the same way.
QMButton *continueButton(const OnboardingContinue &look)
{
    auto *button = new QMButton(look.title, {}, QMButton::Style::primary, true);
    button->setObjectName(QStringLiteral("onboardingContinue"));
    markMainButton(button);
    restyle(button, look);
    return button;
}

// Not primary means ghost. The enabled flag is set separately, so the look alone decides the
// style.
void restyle(QMButton *button, const OnboardingContinue &look)
{
    button->setTitle(look.title);
    button->setButtonStyle(look.primary ? QMButton::Style::primary : QMButton::Style::ghost);
    button->setEnabled(look.enabled);
}

// The bar's layout reparents the button into the bar. The bottom margin of 40 is fixed; only the
// sides vary.
QWidget *bottomBar(QWidget *button, int sides)
{
    auto *bar = new QWidget;
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(sides, 0, sides, 40);
    layout->addWidget(button);
    return bar;
}

QMButton *addContinueBar(QVBoxLayout *column, const OnboardingContinue &look, std::function<void()> onContinue)
{
    QMButton *button = continueButton(look);
    // The button is the connection's context, so the connection ends when the button is deleted.
    // An empty onContinue makes a press do nothing.
    QObject::connect(button, &QAbstractButton::clicked, button, [onContinue = std::move(onContinue)] {
        if (onContinue)
            onContinue();
    });
    column->addWidget(bottomBar(button));
    return button;
}

QAbstractButton *textButton(const QString &text, int size, const QColor &color)
{
    // The kit's link: it shows the focus ring that Tab brings, which a flat
    // push button drew nowhere.
    auto *button = new LinkButton;
    button->setText(text);
    button->setFont(SystemFont::font(size));
    button->setInk(color);
    // The ring keeps clear of the text.
    button->setPadding(8, 4);
    return button;
}

// Muted 12-point text with the kit's link padding; a press only calls onContinue, when it is set.
QAbstractButton *skipForNow(const QString &title, std::function<void()> onContinue)
{
    auto *button = textButton(title, 12, Color::qmTextMuted());
    button->setObjectName(QStringLiteral("skipForNow"));
    QObject::connect(button, &QAbstractButton::clicked, button, [onContinue = std::move(onContinue)] {
        if (onContinue)
            onContinue();
    });
    return button;
}

} // namespace qm::onboarding
