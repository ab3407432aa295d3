#include "Views/BlockModal/ContinueConfirmation.h"

#include "DesignSystem/Components/QMButton.h"
#include "Views/Kit/MainButton.h"
#include "Views/Kit/SheetKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

// The height it is given; a longer message in another language grows it.
constexpr int kHeight = 180;

} // namespace

ContinueConfirmation::ContinueConfirmation(const Texts &texts, QWidget *parent)
    : SheetDialog(QStringLiteral("confirmation"), {kWidth, kHeight}, parent)
{
    // Over the block window, which stays above every other window.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(texts.title);

    QVBoxLayout *root = sheet::column(this, 24, 20);
    m_message = sheet::description("message");
    m_message->setText(texts.message);
    root->addLayout(sheet::heading(sheet::title("title", texts.title), m_message));
    root->addStretch(1);

    auto *cancel = new QMButton(texts.cancel, QString(), QMButton::Style::secondary);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *proceed = new QMButton(texts.proceed, QString(), QMButton::Style::danger);
    proceed->setObjectName(QStringLiteral("continue"));
    auto *buttons = sheet::row(12);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(proceed);
    root->addLayout(buttons);
    m_cancel = cancel;
    m_continue = proceed;

    // Staying is what Return does, as it is what the block screen is for.
    markMainButton(cancel);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(proceed, &QAbstractButton::clicked, this, &QDialog::accept);
    fitHeightToContent();
}

} // namespace qm
