// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/stale_input.h"

#include "services/clock.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QInputEvent>
#include <QWidget>

namespace {

// The window system's times are 32-bit milliseconds, which wrap after 49 days.
qint32 ahead(quint64 a, quint64 b) { return qint32(quint32(a) - quint32(b)); }

bool madeAfter(const QInputEvent &event, StaleInput::Moment moment)
{
    return event.timestamp() != 0 && moment && ahead(event.timestamp(), *moment) > 0;
}

} // namespace

StaleInput::StaleInput(QWidget &window, Clock &clock) : QObject(&window), m_window(window), m_clock(clock)
{
    QCoreApplication::instance()->installEventFilter(this);
}

StaleInput::Moment StaleInput::now() const { return m_clock.inputTime(); }

bool StaleInput::madeBefore(const QInputEvent &event, Moment moment)
{
    return event.timestamp() != 0 && moment && ahead(event.timestamp(), *moment) <= 0;
}

StaleInput::Correction StaleInput::correctionShown()
{
    m_shownAt.push_back(now());
    return Correction(*this);
}

StaleInput::Correction::~Correction()
{
    m_input.m_shownAt.pop_back();
    m_input.m_endedAt = m_input.now();
}

void StaleInput::yieldOnce()
{
    ++m_yields;
    struct Done
    {
        int &yields;
        ~Done() { --yields; }
    } done{m_yields};
    QCoreApplication::processEvents(m_yields > 1 ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

void StaleInput::serveAccessibility()
{
    // Where Qt's AT-SPI bridge has them: its connection to the accessibility
    // bus, the tree it serves and the cache of that tree. A D-Bus call to
    // them, and the reply to one of their own calls, is posted to them.
    const QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return;
    for (const char *path : {"/org/a11y/atspi/accessible", "/org/a11y/atspi/cache"}) {
        QObject *served = bus.objectRegisteredAt(QString::fromLatin1(path));
        if (!served)
            continue;
        QCoreApplication::sendPostedEvents(served, 0);
        for (QObject *part : served->findChildren<QObject *>())
            QCoreApplication::sendPostedEvents(part, 0);
    }
}

bool StaleInput::isStale(const QInputEvent &event) const
{
    return (!m_shownAt.empty() && madeAfter(event, m_shownAt.back())) || madeBefore(event, m_endedAt);
}

bool StaleInput::eventFilter(QObject *watched, QEvent *event)
{
    if (!event->isInputEvent() || !watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != &m_window)
        return false;
    // A key's release answers nothing, and the keyboard layer must see it to
    // know that Enter is up again.
    if (event->type() == QEvent::KeyRelease)
        return false;
    // The yield's flag holds back the window system's queue. What comes
    // another way is dropped: made before the nested correction ends, it
    // would be stale by then anyway.
    if (m_yields > 1)
        return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress: return isStale(*static_cast<QInputEvent *>(event));
    default: return false;
    }
}
