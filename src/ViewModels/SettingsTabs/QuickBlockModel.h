#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/QuickBlockContent.h"

#include <QObject>
#include <QTimeZone>

namespace qm {

class ApplicationCatalogue;
class Clock;
class ProcessMonitorService;

// The quick-block sheet's state and what its controls do. The catalogue is
// read and the duration labels looked up once, when the sheet is made.
// Start hands the session to the process monitor; nothing is stored.
class QuickBlockModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        ProcessMonitorService &monitor;
        ApplicationCatalogue &catalogue;
        const Clock &clock;
        // Where "end of day" is midnight.
        QTimeZone zone = QTimeZone::systemTimeZone();
        TextLookup text;
    };

    explicit QuickBlockModel(Deps deps, QObject *parent = nullptr);
    ~QuickBlockModel() override;

    const QuickBlockInput &input() const { return m_input; }
    const QList<InstalledApp> &installedApps() const { return m_installedApps; }
    const QuickBlockContent &content() const { return m_content; }

    void chooseDuration(int minutes);
    void chooseTab(int tab);
    void toggleApp(const QString &bundleId);
    void setAppSearchText(const QString &text);
    void setDomainInput(const QString &text);
    // Starts the session (only while Start is enabled) and finishes. Over a
    // line that is no website nothing starts: the websites tab is shown,
    // with the line marked and named.
    void start();

signals:
    void contentChanged();
    // The session started: the sheet closes.
    void finished();

private:
    void changed();

    Deps m_deps;
    QList<InstalledApp> m_installedApps;
    QuickBlockInput m_input;
    QuickBlockContent m_content;
};

} // namespace qm
