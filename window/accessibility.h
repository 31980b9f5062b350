// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a screen reader is told of the window, through Qt's accessibility:
// the question as one phrase on the hidden focus box and on the window, the
// verdict of each answer and the new score line as the focus box's
// description, the cells as push buttons, the gauges and the time bar as
// progress bars, and a reading order that puts the question before the grid.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <vector>

class Form1;

namespace ctl {
class Label;
class TextBox;
} // namespace ctl

// The interfaces of the window's controls for assistive tools, chosen by what
// the design says a control is; call it before the window is made, so that Qt
// caches none of its own for them.
void installScreenReaderInterfaces();

// A notification, out of sight: a screen reader speaks its name as it appears.
class Announcer : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

private:
    QString m_text;
};

class ScreenReaderView : public QObject
{
    Q_OBJECT
public:
    // Call once the window's controls exist.
    explicit ScreenReaderView(Form1 &form);

    // The question as it is spoken: "7 fois 6", the factors in the order they are drawn.
    QString questionPhrase() const;
    // A text of the window as it is spoken: "7 fois 6 égale 42" for "7 X 6 = 42".
    static QString spoken(const QString &shown);
    // The share of the answer time the time bar shows, in percent.
    int timeUsed() const;
    // What a gauge or the time bar shows, as it is spoken: "7 sur 20", "35 %"; empty for another widget.
    QString valueOf(const QWidget *bar) const;
    // What the message frame shows, as it is spoken; empty for another widget.
    QString nameOf(const QWidget *frame) const;
    // What is said of a right answer, which the window shows only by its score.
    static QString rightAnswer() { return QStringLiteral("Bonne réponse !"); }
    // The focus box's name while no question is asked: before a game, after one.
    static QString noQuestion() { return QStringLiteral("Réponse"); }

    // The window's children in reading order: the question first.
    std::vector<QObject *> readingOrder(const std::vector<QObject *> &children) const;
    // Answers as a mouse click on that cell does.
    void press(ctl::Label *cell);
    // Tells the cell that the keys just lit: a digit typed as the digit, and
    // the whole number once the typing stops; a cell the arrows reached as its number.
    void cellHighlighted(int index, const QString &typed = {});
    // Tells the child something, as a notification.
    void say(const QString &text) { notify(text); }
    // A new game: nothing of the game before is left to be said.
    void newGame();
    // The notification that says each answer's outcome and the next question.
    QWidget *announcer() const { return m_announcer; }
    // The notifications that tell the cells the keys light, in turns, so that
    // each keeps its words until a screen reader has read them.
    std::vector<QWidget *> cellAnnouncers() const { return {m_cellAnnouncers.begin(), m_cellAnnouncers.end()}; }
    QString announcement() const { return m_announcer->text(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void nameControls();
    void announceSoon();
    void announce();
    void timeMoved();
    void notify(const QString &text);
    static void notify(Announcer *announcer, const QString &text);

    Form1 &m_form;
    QStringList m_verdicts;
    qsizetype m_verdictsTold = 0; // the first ones, said while the correction was shown
    bool m_announcing = false;
    QString m_lastScore;
    int m_lastBR = 0, m_lastMR = 0;
    bool m_lastQuarter = false;
    bool m_correcting = false;
    QPointer<ctl::Label> m_lit;
    Announcer *m_announcer = nullptr;
    std::vector<Announcer *> m_cellAnnouncers;
    size_t m_nextCellAnnouncer = 0;
    QTimer *m_typingStopped = nullptr;
    QString m_typed;
    bool m_focusArrived = false;
};
