// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/controls/look.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QStyleOption>
#include <QWidget>

#include <cmath>
#include <map>
#include <utility>

namespace ctl {

QPalette classicPalette()
{
    struct Entry
    {
        QPalette::ColorRole role;
        QRgb normal, disabled;
    };
    static const Entry entries[] = {
        {QPalette::WindowText, 0xff000000, 0xffbebebe},    {QPalette::Button, 0xffefefef, 0xffefefef},
        {QPalette::Light, 0xffffffff, 0xffffffff},         {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
        {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},          {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
        {QPalette::Text, 0xff000000, 0xffbebebe},          {QPalette::BrightText, 0xffffffff, 0xffffffff},
        {QPalette::ButtonText, 0xff000000, 0xffbebebe},    {QPalette::Base, 0xffffffff, 0xffefefef},
        {QPalette::Window, 0xffefefef, 0xffefefef},        {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
        {QPalette::Highlight, 0xff308cc6, 0xff919191},     {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
        {QPalette::Link, 0xff0000ff, 0xff0000ff},          {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
        {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7}, {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
        {QPalette::ToolTipText, 0xff000000, 0xff000000},   {QPalette::PlaceholderText, 0x80000000, 0x80000000},
    };
    // Fusion's standard palette without a desktop theme, by hand: under a
    // dark GTK theme Qt 6.4's Fusion hands out the theme's colours instead.
    // Not a copy of the application's palette either, for the same reason.
    QPalette palette(QColor(0xffefefef));
    for (const Entry &entry : entries) {
        const QColor normal = QColor::fromRgba(entry.normal);
        palette.setColor(QPalette::Active, entry.role, normal);
        palette.setColor(QPalette::Inactive, entry.role, normal);
        palette.setColor(QPalette::Disabled, entry.role, QColor::fromRgba(entry.disabled));
    }
    return palette;
}

void useClassicLook(QWidget *window)
{
    if (QApplication::style()->name().compare(ClassicStyle, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(ClassicStyle));
    const QPalette classic = classicPalette();
    // Also for tooltips and message boxes. The window, made before, keeps the
    // colours it was made with until told to take the application's again.
    if (QApplication::palette() != classic)
        QApplication::setPalette(classic);
    window->setPalette(QPalette());
}

void useDialogFont(QWidget *window, const QFont &dialog)
{
    const QFont desktop = QApplication::font();
    if (desktop != dialog) {
        QToolTip::setFont(desktop);
        QApplication::setFont(desktop, "QMessageBox");
        QApplication::setFont(dialog);
    }
    window->setFont(dialog);
}

namespace {

// The designed pixels at a device pixel ratio of 1; above it, the drawing
// rendered at the density of the screen, instead of those pixels blown up.
// The file is read when the picture is first asked for: a hidden button's
// picture costs no start-up.
class PictureEngine : public QIconEngine
{
public:
    explicit PictureEngine(const QString &pixels) : m_file(pixels) {}

    QIconEngine *clone() const override { return new PictureEngine(*this); }
    QString key() const override { return QStringLiteral("ChiffrelunePicture"); }
    bool isNull() override { return pixels().isNull(); }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return pixels().availableSizes(mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixels().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixels().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (scale <= 1.0)
            return pixels().pixmap(size / scale, scale, mode, state);
        const QSize logical = actualSize((QSizeF(size) / scale).toSize(), mode, state);
        const QSize device = (QSizeF(logical) * scale).toSize();
        if (m_drawings.empty()) {
            // No drawing: the ready-made picture of the nearest density at or
            // above this one, brought to the screen's pixels. It is read only
            // once a dense screen asks for it.
            if (!m_twice.isEmpty())
                m_pixels.addFile(std::exchange(m_twice, QString()));
            const QPixmap made = m_pixels.pixmap(logical, std::ceil(scale), mode, state);
            return made.size() == device ? made : made.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        const auto key = std::make_pair(std::make_pair(device.width(), device.height()), int(mode));
        auto cached = m_rendered.find(key);
        if (cached == m_rendered.end())
            cached = m_rendered.emplace(key, render(logical, device, mode)).first;
        QPixmap result = cached->second;
        result.setDevicePixelRatio(scale);
        return result;
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap((QSizeF(rect.size()) * scale).toSize(), mode, state, scale));
    }

private:
    const QIcon &pixels()
    {
        if (!m_loaded)
            load();
        return m_pixels;
    }

    void load()
    {
        m_loaded = true;
        // ":/assets/clock.ico" is drawn in ":/assets/src/clock.svg".
        const int slash = m_file.lastIndexOf(u'/');
        const QString name = m_file.mid(slash + 1).section(u'.', 0, 0);
        const QString folder = m_file.left(slash + 1) + QStringLiteral("src/");
        // An icon file holds several sizes, which only QIcon reads; a single
        // picture goes through Qt's pixmap cache, as QPixmap(file) does.
        m_pixels = m_file.endsWith(QLatin1String(".ico")) ? QIcon(m_file) : QIcon(QPixmap(m_file));
        const QString small = folder + name + QStringLiteral("-16.svg");
        if (QFile::exists(small))
            m_drawings.emplace(16, small);
        const QString full = folder + name + QStringLiteral(".svg");
        if (QFile::exists(full))
            m_drawings.emplace(m_pixels.actualSize(QSize(4096, 4096)).width(), full);
        // Where there is no drawing, a ready-made picture at twice the density
        // may stand in for it, named as Qt names them.
        const int dot = m_file.lastIndexOf(u'.');
        const QString twice = m_file.left(dot) + QStringLiteral("@2x") + m_file.mid(dot);
        if (m_drawings.empty() && QFile::exists(twice))
            m_twice = twice;
    }

    QPixmap render(QSize logical, QSize device, QIcon::Mode mode) const
    {
        // The smallest drawing made for at least this width, else the largest.
        auto drawing = m_drawings.lower_bound(logical.width());
        if (drawing == m_drawings.end())
            --drawing;
        // Through Qt's SVG image plugin, loaded only now: linking the SVG
        // library would cost every start-up, on any screen.
        QImageReader reader(drawing->second);
        reader.setScaledSize(device);
        QPixmap pixmap = QPixmap::fromImage(reader.read());
        if (mode == QIcon::Normal)
            return pixmap;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }

    QString m_file;
    bool m_loaded = false;
    QIcon m_pixels;
    std::map<int, QString> m_drawings; // by the width they are drawn for
    QString m_twice;                   // a picture at twice the density, not read yet
    std::map<std::pair<std::pair<int, int>, int>, QPixmap> m_rendered;
};

} // namespace

QIcon picture(const QString &pixels) { return QIcon(new PictureEngine(pixels)); }

bool drawKeyboardFocusFrame(const QStyleOption *option, QPainter *painter)
{
    if (!(option->state & QStyle::State_KeyboardFocusChange))
        return false;
    // Fusion's is the highlight at a third of its strength: 1.7 to 1 on the panel.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(option->palette.color(QPalette::Highlight).darker(170));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
    return true;
}

} // namespace ctl
