#pragma once

#include <QColor>
#include <QWidget>

namespace qm {

// An unblock policy as a small tinted capsule with its symbol and a fixed
// English word (the word is part of the look, not a translation).
class PolicyBadge : public QWidget
{
    Q_OBJECT
public:
    explicit PolicyBadge(const QString &policy = {}, QWidget *parent = nullptr);

    QString policy() const { return m_policy; }
    void setPolicy(const QString &policy);

    // Chosen by exact, case-sensitive equality; a policy outside the
    // vocabulary shows its own value in the muted colour.
    static QString policyIcon(const QString &policy);
    static QString policyText(const QString &policy);
    static QColor policyColor(const QString &policy);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_policy;
};

} // namespace qm
