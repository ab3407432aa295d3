#pragma once

#include "Platform/DesktopActions.h"

namespace qm {

// The desktop's own browser and clipboard. Needs a running QGuiApplication.
class SystemDesktopActions final : public DesktopActions
{
public:
    void copyText(const QString &text) override;

protected:
    bool open(const QUrl &url) override;
};

} // namespace qm
