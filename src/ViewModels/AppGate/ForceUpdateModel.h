#pragma once

#include "BuildConfig.h"
#include "Services/TextLookup.h"
#include "ViewModels/AppGate/ForceUpdateContent.h"

#include <QObject>

namespace qm {

class AppState;
class DesktopActions;

// The required-update window's model: the store's required update beside
// this build's version, made again whenever the store's values change, and
// the button's effect (the update's address, through the desktop).
class ForceUpdateModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        const AppState &state;
        DesktopActions &desktop;
        // This build's version; empty reads as "0.0.0".
        QString buildVersion = QString::fromLatin1(build::kVersion);
        TextLookup text;
    };

    explicit ForceUpdateModel(Deps deps, QObject *parent = nullptr);

    const ForceUpdateContent &content() const { return m_content; }

    // The button: hands the update's address to the browser when it may be
    // opened; the screen does not change either way.
    void openUpdate();

signals:
    void contentChanged();

private:
    ForceUpdateContent make() const;
    void reload();

    Deps m_deps;
    ForceUpdateContent m_content;
};

} // namespace qm
