/*
 * Runs the screen-time tab's loads. Each loadReport call takes a new sequence number and asks the
 * injected loader for the chosen period's report through launch. An answer is turned into sections
 * by ScreenTimeTabContent::make; a failure clears the report and the content and keeps the error.
 * Both handlers compare their number with m_newestLoad, so only the load started last changes any
 * state, and every change ends with contentChanged.
 */
#include "ViewModels/SettingsWindow/ScreenTimeTabModel.h"

#include "Platform/Async.h"
#include "Services/APIService.h"
#include "ViewModels/UserErrorText.h"

namespace qm {

ScreenTimeTabModel::ScreenTimeTabModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    // Loaded when made, not when shown: a window restored by the desktop
    // shows the tab without telling it.
    loadReport();
}

ScreenTimeTabModel::Loader ScreenTimeTabModel::fromApi(APIService &api)
{
    // The lambda holds api by reference, so the APIService must outlive every Loader returned
    // here.
    return [&api](QString period) { return api.getScreenTimeReport(std::move(period)); };
}

QString ScreenTimeTabModel::title() const
{
    return m_deps.text(QStringLiteral("screenTimeAnalytics.title"));
}

QStringList ScreenTimeTabModel::periodOptions() const
{
    return {m_deps.text(QStringLiteral("screenTimeAnalytics.week")),
            m_deps.text(QStringLiteral("screenTimeAnalytics.month"))};
}

QString ScreenTimeTabModel::emptyText() const
{
    return m_deps.text(QStringLiteral("mobile.noScreenTime"));
}

QString ScreenTimeTabModel::errorText() const
{
    // A null exception_ptr yields empty text, so no error line shows once a load has answered.
    return m_error ? userErrorText(m_error, m_deps.text) : QString();
}

QString ScreenTimeTabModel::retryText() const
{
    return m_deps.text(QStringLiteral("common.retry"));
}

void ScreenTimeTabModel::setSelectedPeriod(int index)
{
    // kPeriods has two entries, so 2 or -1 is ignored; retrying the same period goes through
    // loadReport instead.
    if (index == m_selectedPeriod || index < 0 || index >= int(kPeriods.size()))
        return;
    m_selectedPeriod = index;
    loadReport();
}

void ScreenTimeTabModel::loadReport()
{
    // Pre-increment makes the first load 1, so the initial 0 never matches a live load.
    const quint64 load = ++m_newestLoad;
    m_isLoading = true;
    // Emitting before the request lets the tab show its placeholder at once; the earlier report or
    // error stays until an answer comes.
    emit contentChanged();
    launch(
        this, m_deps.load(QLatin1String(kPeriods[std::size_t(m_selectedPeriod)])),
        [this, load](ScreenTimeReport report) {
            if (load != m_newestLoad)
                return;
            // Built before the move on the next line, which empties report.
            m_content = ScreenTimeTabContent::make(report, m_deps.text);
            m_report = std::move(report);
            m_error = nullptr;
            m_isLoading = false;
            emit contentChanged();
        },
        [this, load](const std::exception_ptr &error) {
            if (load != m_newestLoad)
                return;
            // Report and content are cleared together, so content() never describes a report that
            // is gone.
            m_report.reset();
            m_content = {};
            m_error = error;
            m_isLoading = false;
            emit contentChanged();
        });
}

} // namespace qm
