/*
 * Builds the tasks-and-routines step: read-only example task cards, the morning and evening
 * reminder toggles, and the Continue bar. The page holds no model. Its content is passed once, by
 * value, and each reminder's write function is handed straight to its toggle, so nothing here
 * redraws when the wizard's selection changes later. The two toggles are kept so that they can be
 * reached through morning() and evening().
 */
#include "Views/Onboarding/TasksRoutinesPage.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Onboarding/OnboardingPageKit.h"
#include "Views/Onboarding/ReminderToggle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qm {

namespace {

// One example task: its emoji, title and reward, and the gift at the end.
class ExampleTaskCard : public QWidget
{
public:
    explicit ExampleTaskCard(const TasksRoutinesContent::ExampleTask &task)
    {
        setObjectName(QStringLiteral("exampleTask"));
        auto *layout = new QHBoxLayout(this);
        // The right margin is 14 + 14 + 14 = 42 px: padding, the gift symbol's width and a gap,
        // since paintEvent draws the gift rather than a child widget.
        layout->setContentsMargins(14, 14, 14 + 14 + 14, 14);
        layout->setSpacing(14);
        layout->addWidget(plainLabel(task.emoji, SystemFont::font(28), Qt::white, "taskEmoji"));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(plainLabel(task.title, SystemFont::font(14, QFont::Medium), Qt::white, "taskTitle"));
        texts->addWidget(plainLabel(task.reward, SystemFont::font(12), Color::hex(u"34D399"), "taskReward"));
        layout->addLayout(texts, 1);
    }

protected:
    // The card paints its own glass background and border; the 0.25 px inset keeps the 0.5 px pen
    // inside the widget.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Color::qmGlassBorder(), 0.5));
        p.setBrush(Color::qmGlass());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 14, 14);
        // The gift is 14 px square, set 14 px in from the right edge and centred vertically.
        const qreal s = 14;
        SystemSymbol::paint(p, QRectF(width() - 14 - s, (height() - s) / 2, s, s), QStringLiteral("gift.fill"),
                            Color::withOpacity(Color::hex(u"34D399"), 0.6));
    }
};

} // namespace

TasksRoutinesPage::TasksRoutinesPage(TasksRoutinesContent content, std::function<void(bool)> setMorningReminder,
                                     std::function<void(bool)> setEveningReminder, std::function<void()> onContinue,
                                     std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tasksRoutinesPage"));
    QVBoxLayout *column
        = onboarding::headedColumn(this, 24, std::move(onBack), content.title, onboarding::subtitle(content.subtitle));

    auto *tasks = new QVBoxLayout;
    tasks->setContentsMargins(32, 0, 32, 0);
    tasks->setSpacing(10);
    // One card per example task, however many the content carries; the cards are not buttons and
    // connect to nothing.
    for (const TasksRoutinesContent::ExampleTask &task : content.exampleTasks)
        tasks->addWidget(new ExampleTaskCard(task));
    column->addLayout(tasks);

    auto *reminders = new QVBoxLayout;
    reminders->setContentsMargins(32, 0, 32, 0);
    reminders->setSpacing(12);
    // The toggle starts at the content's isOn, and the setter moves into it, so each flip calls
    // the wizard's write directly.
    m_morning = new ReminderToggle(content.morning.icon, content.morning.title, content.morning.isOn,
                                   std::move(setMorningReminder));
    m_morning->setObjectName(QStringLiteral("morningReminder"));
    m_evening = new ReminderToggle(content.evening.icon, content.evening.title, content.evening.isOn,
                                   std::move(setEveningReminder));
    m_evening->setObjectName(QStringLiteral("eveningReminder"));
    reminders->addWidget(m_morning);
    reminders->addWidget(m_evening);
    column->addLayout(reminders);
    // The stretch takes the spare height and keeps the Continue bar at the bottom.
    column->addStretch(1);

    onboarding::addContinueBar(column, {content.continueTitle}, std::move(onContinue));
}

} // namespace qm
