/*
 * Sets the application's look: the Fusion style plus a palette whose roles are filled from the
 * named theme colours. apply installs the style first and the palette second; palette can also be
 * used alone on a single window.
 */
#include "DesignSystem/Colors/DarkTheme.h"

#include "DesignSystem/Colors/Color.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace qm {

void DarkTheme::apply(QApplication &app)
{
    // When Fusion cannot be created, the current style stays and the palette is still applied.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // This has to follow the style change, because installing a style resets the application
    // palette to defaults.
    app.setPalette(palette());
}

QPalette DarkTheme::palette()
{
    QPalette p;
    p.setColor(QPalette::Window, Color::qmBgPrimary());
    p.setColor(QPalette::WindowText, Color::qmTextPrimary());
    p.setColor(QPalette::Base, Color::qmBgSecondary());
    p.setColor(QPalette::AlternateBase, Color::qmBgElevated());
    p.setColor(QPalette::Text, Color::qmTextPrimary());
    p.setColor(QPalette::PlaceholderText, Color::qmTextMuted());
    p.setColor(QPalette::Button, Color::qmBgElevated());
    p.setColor(QPalette::ButtonText, Color::qmTextPrimary());
    p.setColor(QPalette::BrightText, Color::qmDanger());
    p.setColor(QPalette::Highlight, Color::qmAccent());
    p.setColor(QPalette::HighlightedText, Color::qmBgPrimary());
    p.setColor(QPalette::Link, Color::qmAccent());
    p.setColor(QPalette::LinkVisited, Color::qmAurora2());
    p.setColor(QPalette::ToolTipBase, Color::qmBgElevated());
    p.setColor(QPalette::ToolTipText, Color::qmTextPrimary());
    p.setColor(QPalette::Light, Color::qmBgElevated());
    p.setColor(QPalette::Midlight, Color::qmBorder());
    p.setColor(QPalette::Mid, Color::qmBgSecondary());
    p.setColor(QPalette::Dark, Color::qmBgPrimary());
    // Shadow is the only role not taken from the theme's colours.
    p.setColor(QPalette::Shadow, Qt::black);
    // The role-only calls above set every colour group, so these disabled overrides must follow
    // them or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, Color::qmTextMuted());
    p.setColor(QPalette::Disabled, QPalette::Highlight, Color::qmBgElevated());
    return p;
}

} // namespace qm
