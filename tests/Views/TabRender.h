#pragma once

// Renders of a tab as the main window shows it: on the window's dark
// background, at a size of the content area.

#include "DesignSystem/Colors/Color.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "Services/TextLookup.h"

#include "Views/LayoutFit.h"
#include "support/RendersFolder.h"

#include <QCoreApplication>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace qm::test {

// The Turkish texts, whatever language this machine runs in.
inline TextLookup turkishTexts()
{
    static const TextLookup turkish = TextLookup::of(LocalizationManager(
        ResourceBundle::module().resourcePath(QStringLiteral("i18n")), QStringLiteral("tr"), QLocale::c()));
    return turkish;
}

// A frame with the main window's background around a tab.
class TabFrame : public QWidget
{
public:
    explicit TabFrame(QWidget *tab, QSize size = QSize(720, 640))
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Color::qmBgPrimary());
        setPalette(p);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tab);
        resize(size);
        show();
    }

    void render(const char *name)
    {
        QCoreApplication::processEvents();
        QTest::qWait(30);
        expectEverythingFits(this, QLatin1String(name));
        const QString file = rendersFolder() + u'/' + QLatin1String(name) + QStringLiteral(".png");
        ASSERT_TRUE(grab().save(file)) << file.toStdString();
    }
};

} // namespace qm::test
