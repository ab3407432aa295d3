#pragma once

#include "Platform/Notifier.h"

#include <QList>

namespace qm::test {

// Keeps what was posted.
class FakeNotifier : public Notifier
{
public:
    void post(const LocalNotification &notification) override { posted << notification; }
    QList<LocalNotification> posted;
};

} // namespace qm::test
