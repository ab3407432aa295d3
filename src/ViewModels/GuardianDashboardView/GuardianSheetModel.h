#pragma once

#include "Platform/Async.h"
#include "ViewModels/SettingsTabs/SheetRequest.h"

#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace qm {

// What the models of the guardian card's sheets share. One model is made per
// presentation, a child of the card's model, and it outlives its sheet: the
// request the sheet's main button sends (once per presentation) still ends
// and calls back after the sheet was closed, and the model goes once both
// are over. What it loads to fill the sheet (templates, illustrations)
// reports only while the sheet is open.
class GuardianSheetModel : public QObject
{
    Q_OBJECT
public:
    ~GuardianSheetModel() override;

    // The sheet is gone: a load still running is dropped.
    void stopLoading();
    // The request is waiting for the backend.
    bool isWorking() const { return m_request.inFlight(); }

signals:
    void contentChanged();
    // The backend has what was sent and the caller's callback has run: the
    // sheet closes.
    void finished();
    // The request in flight has ended, either way.
    void workEnded();

protected:
    explicit GuardianSheetModel(QObject *parent);

    // Makes the content again from the input and emits contentChanged().
    virtual void changed() = 0;

    // Runs a load for the open sheet: onValue gets what it brought unless
    // the sheet is gone by then; a failed load changes nothing.
    template <typename T, typename OnValue>
    void load(QCoro::Task<T> task, OnValue onValue)
    {
        launch(m_loads.get(), std::move(task), std::move(onValue), [](const std::exception_ptr &) {});
    }

    // Sends the sheet's request with the input's marks (SheetRequest); after
    // a success onSuccess (the caller's callback), then finished().
    template <typename T>
    void send(QCoro::Task<T> request, bool &busy, std::exception_ptr &failure, std::function<void()> onSuccess)
    {
        m_request.send(
            std::move(request), busy, failure,
            [this, onSuccess = std::move(onSuccess)] {
                if (onSuccess)
                    onSuccess();
                emit finished();
            },
            [this] { emit workEnded(); });
    }

private:
    // The loads report to this while the sheet is open.
    std::unique_ptr<QObject> m_loads;
    SheetRequest m_request;
};

} // namespace qm
