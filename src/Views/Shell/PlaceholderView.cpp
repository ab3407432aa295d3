/*
 * Paints its own background in the primary background colour and centres a large title above a
 * smaller secondary note, with a stretch on each side.
 */
#include "Views/Shell/PlaceholderView.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm {

namespace {

QLabel *label(const QString &text, int size, QFont::Weight weight, const QColor &color)
{
    return wrappedPlainLabel(text, SystemFont::font(size, weight), color);
}

} // namespace

PlaceholderView::PlaceholderView(const QString &title, const QString &note, QWidget *parent)
    : QWidget(parent)
{
    // Without autoFillBackground, the Window colour set in the palette below would not be painted
    // behind the labels.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Color::qmBgPrimary());
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(10);
    layout->addStretch();
    layout->addWidget(label(title, 22, QFont::DemiBold, Color::qmTextPrimary()));
    layout->addWidget(label(note, 14, QFont::Normal, Color::qmTextSecondary()));
    layout->addStretch();
}

} // namespace qm
