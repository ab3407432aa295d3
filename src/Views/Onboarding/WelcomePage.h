#pragma once

#include "Services/TextLookup.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace qm {

// The wizard's first page: the application's icon and name, the way into
// the wizard and the way straight to sign-in.
class WelcomePage : public QWidget
{
    Q_OBJECT
public:
    // The bundle's application icon.
    static QString defaultIconPath();

    // Without onSignIn the sign-in text is still shown and does nothing. An
    // icon that is missing or does not load shows the shield instead.
    WelcomePage(std::function<void()> onContinue, std::function<void()> onSignIn, const TextLookup &text,
                const QString &iconPath = defaultIconPath(), QWidget *parent = nullptr);

    // The icon file was read (otherwise the shield is shown).
    bool showsIcon() const { return m_showsIcon; }

private:
    bool m_showsIcon = false;
};

} // namespace qm
