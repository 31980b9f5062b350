// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An ordinary Qt window in the desktop's colours: a text box holding "7".
// The theme checks look at it to know that a desktop theme is in force.

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("plain window"));
    auto *edit = new QLineEdit(QStringLiteral("7"));
    QFont font = edit->font();
    font.setPixelSize(32);
    edit->setFont(font);
    edit->setFixedHeight(60);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(edit);
    layout->addStretch();
    window.resize(300, 150);
    window.show();
    return app.exec();
}
