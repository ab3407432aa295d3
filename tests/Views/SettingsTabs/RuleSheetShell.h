/*
 * Extends the rule sheet fixture with a shell context, a fake desktop, and a desktop entry for
 * org.mozilla.firefox whose icon is a circle drawn and saved in SetUp. context() builds the engine
 * services and the context over them together on its first call, and keeps both for the rest of
 * the test. flushDeletes lets widgets released with deleteLater be destroyed before a test checks
 * that they are gone.
 */
#pragma once

// The rule sheets over a shell context: the store on the development
// backend, the engine of fakes, and a catalogue of desktop entries (one with
// an icon of its own).

#include "ViewModels/SettingsTabs/RuleSheetWorld.h"

#include "App/Screens/ShellContext.h"
#include "support/FakeDesktopActions.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

namespace qm::test {

class RuleSheetShellTest : public RuleSheetTest
{
protected:
    void SetUp() override
    {
        RuleSheetTest::SetUp();
        // A 48 by 48 transparent image with a filled circle 40 across, inset 4 pixels. The painter
        // lives in its own block so it has finished with the image before the image is saved.
        QImage icon(48, 48, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        {
            QPainter p(&icon);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(0xE6, 0x6A, 0x1F));
            p.setPen(Qt::NoPen);
            p.drawEllipse(4, 4, 40, 40);
        }
        // The Icon key holds the saved file's full path, so the entry's icon comes from that file.
        const QString iconPath = apps.path(QStringLiteral("fox.png"));
        icon.save(iconPath);
        apps.write(QStringLiteral("org.mozilla.firefox.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Firefox\nExec=true\nIcon=" + iconPath.toUtf8() + "\n");
    }

    ShellContext &context()
    {
        // Built once, on the first call. The context is given *m_services, so the services stay on
        // the heap for as long as the fixture. m_context is declared after m_services, so it is
        // destroyed before them.
        if (!m_context) {
            m_services = std::make_unique<EngineServices>(EngineServices{.api = *api,
                                                                         .monitor = monitor,
                                                                         .hosts = hosts,
                                                                         .dnsProxy = dnsProxy,
                                                                         .tracker = tracker,
                                                                         .catalogue = installed,
                                                                         .events = AppEvents::shared(),
                                                                         .defaults = env.defaults(),
                                                                         .scheduler = scheduler,
                                                                         .clock = clock,
                                                                         .paths = env.paths(),
                                                                         .tamperReports = tamperReports()});
            m_context = std::make_unique<ShellContext>(
                ShellContext{state(), *m_services, desktop, [](SettingsTab::Tag) {}, TextLookup::translated()});
        }
        return *m_context;
    }

    // Lets a closed sheet delete itself.
    static void flushDeletes()
    {
        // Deferred deletions are sent first, then the remaining events run, so objects released
        // with deleteLater are destroyed before the caller looks for them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Handed to the context as its desktop actions; derived fixtures can reach it.
    FakeDesktopActions desktop;

private:
    std::unique_ptr<EngineServices> m_services;
    std::unique_ptr<ShellContext> m_context;
};

} // namespace qm::test
