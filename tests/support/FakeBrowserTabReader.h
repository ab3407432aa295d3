#pragma once

#include "Platform/BrowserTabReader.h"

#include <QList>

namespace qm::test {

// Keeps every question; the test answers them when it likes.
class FakeBrowserTabReader : public BrowserTabReader
{
public:
    void readFrontTabAddress(const BrowserTabQuery &query, Reply reply) override
    {
        queries << query;
        m_replies << std::move(reply);
    }

    // Answers the oldest question not yet answered.
    void answer(std::optional<QString> address)
    {
        if (m_replies.isEmpty())
            return;
        Reply reply = m_replies.takeFirst();
        reply(std::move(address));
    }
    int unanswered() const { return int(m_replies.size()); }

    QList<BrowserTabQuery> queries;

private:
    QList<Reply> m_replies;
};

} // namespace qm::test
