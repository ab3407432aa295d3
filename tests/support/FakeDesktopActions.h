#pragma once

#include "Platform/DesktopActions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace qm::test {

// Records what a screen asked of the desktop. Addresses pass the same check
// as the real desktop's (only https with a host is opened): a refused one is
// not recorded as opened.
class FakeDesktopActions final : public DesktopActions
{
public:
    void copyText(const QString &text) override { copied << text; }

    QList<QUrl> opened;
    QStringList copied;
    // What open() answers for an address that passed the check.
    bool opens = true;

protected:
    bool open(const QUrl &url) override
    {
        opened << url;
        return opens;
    }
};

} // namespace qm::test
