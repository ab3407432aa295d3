#pragma once

#include "ViewModels/Onboarding/OnboardingContinue.h"

#include <QColor>
#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace qm {

class QMButton;

// What the wizard's pages share: their frame and header, their forward
// button and the skip control.
namespace onboarding {

// The width a page's column takes at most inside the 520-wide frame.
inline constexpr int kColumnWidth = 460;

// A page: a transparent widget over the wizard's background whose column is
// at most 460 wide and centred. Returns the column's layout (no margins,
// spacing as given).
QVBoxLayout *pageColumn(QWidget *page, int spacing);

// A page's column (as pageColumn) opened as the answer pages open it: the
// back button (onBack), then the title (titleText) over `subtitle`, `headerSpacing`
// apart. The page's body and its forward button come after.
QVBoxLayout *headedColumn(QWidget *page, int spacing, std::function<void()> onBack, const QString &titleText,
                          QLabel *subtitle, int headerSpacing = 8);

// A scroll area without bars or fill around body (drawn on the background).
QScrollArea *scrollArea(QWidget *body);

// The page title: 32, light, white, centred.
QLabel *title(const QString &text);
// A line under the title: centred, wrapped.
QLabel *subtitle(const QString &text, int size = 14, const QColor &color = {});

// The full-width forward button: primary, or ghost while not yet usable
// (disabled then). Its object name is "onboardingContinue".
QMButton *continueButton(const OnboardingContinue &look);
void restyle(QMButton *button, const OnboardingContinue &look);
// A widget around the button with the pages' margins: 32 at the sides
// (`sides`), 40 below.
QWidget *bottomBar(QWidget *button, int sides = 32);
// Closes a column with the forward button (as continueButton) in the bottom
// bar; a press calls onContinue, when there is one.
QMButton *addContinueBar(QVBoxLayout *column, const OnboardingContinue &look, std::function<void()> onContinue);

// A plain text button without chrome, in the system font at size.
QAbstractButton *textButton(const QString &text, int size, const QColor &color);

// "Skip for now" of the pages that ask for something the user may leave:
// a plain text button, 12 regular muted, that only moves on and keeps
// nothing. Its object name is "skipForNow"; its title comes from the page's
// content.
QAbstractButton *skipForNow(const QString &title, std::function<void()> onContinue);

} // namespace onboarding
} // namespace qm
