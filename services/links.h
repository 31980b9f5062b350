// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QUrl>

// Opens a mail or web address with the desktop's default handler; where
// none is found, one line under the category chiffrelune.links says so.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    // Returns at once; the handler is not waited for.
    virtual bool open(const QUrl &url) = 0;
};

class DesktopLinkOpener : public LinkOpener
{
public:
    bool open(const QUrl &url) override;
};
