#pragma once

#include "Platform/BrowserTabReader.h"

#include <QList>

#include <utility>

namespace qm::test {

// Keeps every question; the test answers them when it likes.
class FakeBrowserTabReader : public BrowserTabReader
{
public:
    void readFrontTabAddress(const BrowserTabQuery &query, Reply reply) override
    {
        queries << query;
        m_pending << Pending{query.window, std::move(reply)};
    }

    // Answers the oldest question not yet answered: the address its window
    // shows, that window being the one it named, else the front window,
    // which the reader names frontWindow.
    void answer(std::optional<QString> address)
    {
        if (m_pending.isEmpty())
            return;
        Pending pending = m_pending.takeFirst();
        const QString window = pending.window.isEmpty() ? frontWindow : pending.window;
        pending.reply({.address = std::move(address), .window = window});
    }
    // Answers the oldest question not yet answered: the window it named is
    // closed.
    void answerWindowClosed()
    {
        if (m_pending.isEmpty())
            return;
        Pending pending = m_pending.takeFirst();
        pending.reply({.window = pending.window, .windowClosed = !pending.window.isEmpty()});
    }
    int unanswered() const { return int(m_pending.size()); }

    QList<BrowserTabQuery> queries;
    // How the reader names the front window it reads; empty: it cannot tell.
    QString frontWindow;

private:
    struct Pending
    {
        QString window;
        Reply reply;
    };
    QList<Pending> m_pending;
};

} // namespace qm::test
