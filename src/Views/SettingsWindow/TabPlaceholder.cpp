/*
 * Builds a bare tab page that shows only its title, in the tabs' light heading size within even
 * padding, and reads that title back from its label.
 */
#include "Views/SettingsWindow/TabPlaceholder.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {
// A tab's column: 32 units of padding, opened by its title at 28 light.
constexpr int kPadding = 32;
constexpr int kTitleSize = 28;
} // namespace

TabPlaceholder::TabPlaceholder(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    QLabel *label = plainLabel(title, SystemFont::font(kTitleSize, QFont::Light), Color::qmTextPrimary(), "tabTitle");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->addWidget(label);
    // The stretch takes the spare height, so the title stays at the top.
    layout->addStretch();
}

QString TabPlaceholder::title() const
{
    // Finds the label by the object name given to it at construction.
    return findChild<QLabel *>(QStringLiteral("tabTitle"))->text();
}

} // namespace qm
