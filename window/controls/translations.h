// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QCoreApplication;

// Qt's own translations for the system's language (Debian's
// qt6-translations-l10n), so that the file, print and message dialogs speak
// it; the program's own texts are French already. Nothing when none is
// installed for that language.
void installQtTranslations(QCoreApplication &app);
