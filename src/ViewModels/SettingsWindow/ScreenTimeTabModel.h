#pragma once

#include "Models/ScreenTimeReport.h"
#include "Services/TextLookup.h"
#include "ViewModels/SettingsWindow/ScreenTimeTabContent.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <optional>

namespace qm {

class APIService;

// The screen-time tab's model: the report of the chosen period, loaded when
// the model is made and whenever another period is chosen. While a load is
// under way the tab shows its placeholder; a failed load keeps its error for
// the tab to show with a retry, and leaves no report behind.
class ScreenTimeTabModel : public QObject
{
    Q_OBJECT
public:
    // The period sent for each choice of the period picker.
    static constexpr std::array<const char *, 2> kPeriods{"week", "month"};

    // Asks the backend for a period's report.
    using Loader = std::function<QCoro::Task<ScreenTimeReport>(QString period)>;

    struct Deps
    {
        Loader load;
        TextLookup text;
    };

    // The backend client's report request.
    static Loader fromApi(APIService &api);

    explicit ScreenTimeTabModel(Deps deps, QObject *parent = nullptr);

    const std::optional<ScreenTimeReport> &report() const { return m_report; }
    bool isLoading() const { return m_isLoading; }
    int selectedPeriod() const { return m_selectedPeriod; }
    // The failure of the last load; null after a load that answered.
    std::exception_ptr error() const { return m_error; }
    // That failure in words, in the tab's language; empty while there is none.
    QString errorText() const;
    // The report's sections; meaningful while report() holds one.
    const ScreenTimeTabContent &content() const { return m_content; }

    // The texts of the header and the states the tab shows.
    QString title() const;
    QStringList periodOptions() const;
    QString emptyText() const;
    QString retryText() const;

    // Chooses a period (an index of kPeriods) and loads its report; the
    // period already chosen loads nothing.
    void setSelectedPeriod(int index);
    // Loads the chosen period's report. Only the newest load's answer is
    // applied: a slower answer to an earlier choice is dropped.
    void loadReport();

signals:
    void contentChanged();

private:
    Deps m_deps;
    std::optional<ScreenTimeReport> m_report;
    bool m_isLoading = true;
    int m_selectedPeriod = 0;
    std::exception_ptr m_error;
    ScreenTimeTabContent m_content;
    quint64 m_newestLoad = 0;
};

} // namespace qm
