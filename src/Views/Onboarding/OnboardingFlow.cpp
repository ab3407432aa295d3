#include "Views/Onboarding/OnboardingFlow.h"

#include "State/AppState.h"
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/AuroraBackground.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Platform/Defaults.h"
#include "Services/LocalizationManager.h"
#include "Views/ShellContext.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace qm {

namespace {

QLabel *label(const QString &text, int size, QFont::Weight weight, const QColor &color)
{
    return wrappedPlainLabel(text, SystemFont::font(size, weight), color);
}

} // namespace

OnboardingFlow::OnboardingFlow(ShellContext &context, Defaults &defaults, int currentPage,
                               OnboardingSelection selection, int totalPages, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_defaults(defaults)
    , m_currentPage(currentPage)
    , m_selection(std::move(selection))
    , m_totalPages(totalPages)
{
    auto *stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(10);
    layout->addStretch();
    layout->addWidget(label(QStringLiteral("Quillmoor"), 36, QFont::Light, Qt::white));
    layout->addWidget(
        label(L.t(QStringLiteral("onboarding.welcome.title")), 16, QFont::Normal, Color::qmTextSecondary()));
    layout->addStretch();
    auto *signIn = new QPushButton(L.t(QStringLiteral("onboarding.welcome.signIn")));
    signIn->setObjectName(QStringLiteral("signIn"));
    signIn->setFlat(true);
    signIn->setCursor(Qt::PointingHandCursor);
    signIn->setFont(SystemFont::font(14));
    QPalette palette = signIn->palette();
    palette.setColor(QPalette::ButtonText, Color::qmTextSecondary());
    signIn->setPalette(palette);
    layout->addWidget(signIn, 0, Qt::AlignHCenter);
    connect(signIn, &QPushButton::clicked, this, &OnboardingFlow::skipToAuth);

    stack->addWidget(page);
    stack->addWidget(new AuroraBackground);
    stack->setCurrentWidget(page);
}

void OnboardingFlow::skipToAuth()
{
    m_defaults.setBool(keys::kOnboardingComplete, true);
    m_context.state.setIsOnboarding(false);
}

} // namespace qm
