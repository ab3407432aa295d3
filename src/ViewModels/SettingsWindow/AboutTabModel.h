#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/SettingsWindow/AboutTabContent.h"

#include <QObject>

namespace qm {

class DesktopActions;

// The about tab's model: its fixed content and the one effect, opening the
// web site in the user's browser.
class AboutTabModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        DesktopActions &desktop;
        // The product's web site as configured for the build.
        QString websiteUrl;
        TextLookup text;
    };

    explicit AboutTabModel(Deps deps, QObject *parent = nullptr);

    const AboutTabContent &content() const { return m_content; }

    // Opens the web site; does nothing when its address is not openable.
    void openWebsite();

private:
    Deps m_deps;
    AboutTabContent m_content;
};

} // namespace qm
