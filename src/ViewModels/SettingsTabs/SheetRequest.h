#pragma once

#include "Platform/Async.h"

#include <QObject>

#include <exception>
#include <functional>
#include <utility>

namespace qm {

// The one request a sheet's main button sends (Create, Assign, Save) and
// what the sheet shows of it. The marks are the sheet input's own fields:
// busy from the press until the backend has answered, and why the last try
// failed, cleared by the next. A failure lifts the busy mark and leaves
// everything chosen as it was, so the button may be pressed again. After a
// success the sheet closes; whether it shows itself ready again meanwhile
// is the sheet's rule (AfterSuccess).
//
// Held by the model it works for (the owner), next to the input whose
// marks it sets; nothing runs for a request that ends after the owner went.
class SheetRequest
{
public:
    enum class AfterSuccess {
        // The busy mark is lifted and the content made again.
        readyAgain,
        // The busy mark stays: one presentation sends once.
        staysBusy,
    };

    // remake makes the owner's content again and tells its view.
    SheetRequest(QObject *owner, std::function<void()> remake, AfterSuccess afterSuccess);

    // A request is waiting for the backend.
    bool inFlight() const { return m_inFlight; }

    // Sends request with busy and failure as the marks. After a success
    // onSuccess runs; after either outcome, last, onEnded.
    template <typename T>
    void send(QCoro::Task<T> request, bool &busy, std::exception_ptr &failure, std::function<void()> onSuccess,
              std::function<void()> onEnded = {})
    {
        busy = true;
        failure = nullptr;
        m_inFlight = true;
        m_remake();
        launch(
            m_owner, std::move(request),
            [this, &busy, onSuccess = std::move(onSuccess), onEnded](const T &) {
                m_inFlight = false;
                if (m_afterSuccess == AfterSuccess::readyAgain) {
                    busy = false;
                    m_remake();
                }
                if (onSuccess)
                    onSuccess();
                if (onEnded)
                    onEnded();
            },
            [this, &busy, &failure, onEnded](const std::exception_ptr &error) {
                m_inFlight = false;
                busy = false;
                failure = error;
                m_remake();
                if (onEnded)
                    onEnded();
            });
    }

private:
    QObject *m_owner;
    std::function<void()> m_remake;
    AfterSuccess m_afterSuccess;
    bool m_inFlight = false;
};

} // namespace qm
