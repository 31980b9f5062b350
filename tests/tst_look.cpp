// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window looks as designed whatever the desktop: the same pixels under a
// dark theme, readable text, and pictures that are the designed pixels at one
// device pixel a pixel and sharp drawings on denser screens.

#include "fakes.h"
#include "mouse.h"
#include "window/controls/look.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCursor>
#include <QImageReader>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <map>

using namespace ctl;

namespace {

// WCAG relative luminance and contrast ratio.
double luminance(QRgb colour)
{
    auto linear = [](int value) {
        const double s = value / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text on the pixels: its ground is the commonest colour of the area, its
// ink the colour of at least a few pixels that stands out most from it.
struct Reading
{
    QRgb ground = 0, ink = 0;
    double ratio = 0;
};

Reading readText(const QImage &shot, const QRect &logical)
{
    const qreal scale = shot.devicePixelRatio();
    const QRect area(QPoint(int(logical.left() * scale), int(logical.top() * scale)), logical.size() * scale);
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y) & 0xFFFFFF];
    Reading reading;
    int most = 0;
    for (auto [colour, count] : counts)
        if (count > most)
            most = count, reading.ground = colour;
    for (auto [colour, count] : counts)
        if (count >= 4 && contrast(colour, reading.ground) > reading.ratio)
            reading.ratio = contrast(colour, reading.ground), reading.ink = colour;
    return reading;
}

// Where a control lies in the window, less an inset for its border.
QRect placeOf(const Form1 &form, const Control *control, int inset = 0)
{
    Q_ASSERT(control->container()->client()->window() == &form);
    return mouse::rectInWindow(*control).adjusted(inset, inset, -inset, -inset);
}

// The window during a game: one right answer scored, a question on display.
QImage playedWindow()
{
    GameFixture game;
    Form1 &f = game.show();
    f.Command2_Click();
    f.Timer1_Timer();
    pose(f, 7, 6);
    f.R_Click(42);
    return f.grab().toImage();
}

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Mean difference of two images of one size, 0 (same) to 1, over the pixels
// that are opaque in both.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int opaque = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            if (qAlpha(p) < 255 || qAlpha(q) < 255)
                continue;
            ++opaque;
            sum +=
                (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))) / 765.0;
        }
    return opaque ? sum / opaque : 1.0;
}

// How sharp an image is: the mean square of the differences between
// neighbouring opaque pixels. Blurring a picture up to a size lowers it.
double sharpness(const QImage &image)
{
    const QImage x = image.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int pairs = 0;
    auto add = [&](QRgb p, QRgb q) {
        if (qAlpha(p) < 255 || qAlpha(q) < 255)
            return;
        ++pairs;
        const double d =
            (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))) / 765.0;
        sum += d * d;
    };
    for (int j = 0; j + 1 < x.height(); ++j)
        for (int i = 0; i + 1 < x.width(); ++i) {
            add(x.pixel(i, j), x.pixel(i + 1, j));
            add(x.pixel(i, j), x.pixel(i, j + 1));
        }
    return pairs ? sum / pairs : 0;
}

// Every image a picture file holds, by size: the truth for one device pixel a pixel.
std::map<int, QImage> designedImages(const QString &path)
{
    std::map<int, QImage> images;
    QImageReader reader(path);
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        const QImage image = reader.read();
        images[image.width()] = image.convertToFormat(QImage::Format_ARGB32);
    }
    return images;
}

// The roles in which two palettes differ, "" when they are the same.
QString paletteDifference(const QPalette &a, const QPalette &b)
{
    QStringList differing;
    for (int group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            if (role == QPalette::NoRole)
                continue; // a colour nothing paints
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            // Colours compared as shown: Qt may hold equal ones as RGB or as HSV.
            if (a.color(g, r).rgba() != b.color(g, r).rgba() || a.brush(g, r).style() != b.brush(g, r).style())
                differing << QStringLiteral("group %1 role %2: %3 / %4")
                                 .arg(group)
                                 .arg(role)
                                 .arg(a.color(g, r).name(QColor::HexArgb), b.color(g, r).name(QColor::HexArgb));
        }
    return differing.join(u", ");
}

QPalette darkPalette()
{
    // Adwaita-dark as Qt's GTK theme gives it.
    QPalette dark(QColor(0xf0f0f0), QColor(0x323232), QColor(0x4b4b4b), QColor(0x1e1e1e), QColor(0x282828),
                  QColor(0xf0f0f0), QColor(0x4b4b4b), QColor(0x242424), QColor(0x323232));
    dark.setColor(QPalette::ButtonText, QColor(0xf0f0f0));
    dark.setColor(QPalette::Highlight, QColor(0x15539e));
    return dark;
}

} // namespace

class TestLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As Qt starts with no desktop theme, before any window.
        m_startPalette = QApplication::palette();
        m_startStyle = QApplication::style()->name();
        m_reference = playedWindow();
    }

    void keyboardFocusFrameStandsOutFromThePanel_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("Check2") << "Check2";
        QTest::newRow("Check1") << "Check1";
        QTest::newRow("Option1(0)") << "Option1(0)";
        QTest::newRow("Option2(1), in its own frame") << "Option2(1)";
    }
    void keyboardFocusFrameStandsOutFromThePanel()
    {
        QFETCH(QString, control);
        GameFixture game;
        Form1 &f = game.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QWidget *w = nullptr;
        for (const Form1::Entry &entry : f.controls())
            if (entry.name == control)
                w = entry.control->widget();
        QVERIFY(w);
        f.Command2->widget()->setFocus();
        const QImage before = w->grab().toImage();
        // As Tab gives it: the window then shows where the keys are.
        f.setAttribute(Qt::WA_KeyboardFocusChange);
        w->setFocus(Qt::TabFocusReason);
        const QImage after = w->grab().toImage();
        const QRgb panel = w->parentWidget()->palette().color(QPalette::Window).rgba();
        // The frame: what the focus drew over the panel's own colour.
        int framePixels = 0;
        double weakest = 21;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                if (before.pixel(x, y) == panel && after.pixel(x, y) != panel) {
                    ++framePixels;
                    weakest = std::min(weakest, contrast(after.pixel(x, y), panel));
                }
            }
        }
        QVERIFY2(framePixels > w->height(), qPrintable(QString::number(framePixels)));
        QVERIFY2(weakest >= 3.0, qPrintable(QString::number(weakest, 'f', 2)));
        // A click's focus shows no frame, as before.
        f.Command2->widget()->setFocus();
        f.setAttribute(Qt::WA_KeyboardFocusChange, false);
        w->setFocus(Qt::MouseFocusReason);
        QCOMPARE(w->grab().toImage(), before);
    }

    void withNoDesktopThemeNothingChanges()
    {
        QCOMPARE(paletteDifference(classicPalette(), m_startPalette), QString());
        QCOMPARE(m_startStyle.toLower(), ClassicStyle.toLower());
    }

    void designedColoursWhateverTheDesktop_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QStringList>("kinds"); // kinds of control the theme colours apart
        QTest::newRow("no theme") << QString() << QStringList();
        QTest::newRow("dark palette") << QString() << QStringList{""};
        QTest::newRow("dark palette, Windows style") << QString("Windows") << QStringList{""};
        QTest::newRow("dark palette for each kind")
            << QString()
            << QStringList{"", "QLineEdit", "QLabel", "QCheckBox", "QRadioButton", "QToolButton", "QWidget"};
    }

    void designedColoursWhateverTheDesktop()
    {
        QFETCH(QString, style);
        QFETCH(QStringList, kinds);
        // Leave the next test an application as Qt starts it.
        const auto restore = qScopeGuard([&] {
            QApplication::setStyle(QStyleFactory::create(m_startStyle));
            for (const QString &kind : kinds)
                QApplication::setPalette(m_startPalette, kind.isEmpty() ? nullptr : qPrintable(kind));
        });
        if (!style.isEmpty())
            QApplication::setStyle(QStyleFactory::create(style));
        for (const QString &kind : kinds)
            QApplication::setPalette(darkPalette(), kind.isEmpty() ? nullptr : qPrintable(kind));

        const QImage shot = playedWindow();
        GameFixture game; // the same window, for where its controls lie
        Form1 &f = game.load();

        struct Text
        {
            const char *what;
            QRect area;
            QRgb ground, ink;
        };
        const Text texts[] = {
            {"Text1 (a question digit)", placeOf(f, f.Text1), 0xFFFFFF, 0x000000},
            {"Text2 (a question digit)", placeOf(f, f.Text2), 0xFFFFFF, 0x000000},
            {"Label1 (the score line)", placeOf(f, f.Label1), 0xEFEFEF, 0x000000},
            {"R(0)", placeOf(f, &f.R(0), 2), 0xFFFFFF, 0x000000},
            {"Label5(0), the sign X", placeOf(f, &f.Label5(0)), 0xEFEFEF, 0x000000},
        };
        for (const Text &text : texts) {
            const Reading reading = readText(shot, text.area);
            const QString seen =
                QStringLiteral("%1: ink %2 on %3, %4:1")
                    .arg(text.what, QString::number(reading.ink, 16), QString::number(reading.ground, 16))
                    .arg(reading.ratio, 0, 'f', 2);
            // Small text never reaches its full colour: its ink need only be near it.
            QVERIFY2(reading.ground == text.ground && contrast(reading.ink, text.ink) < 1.5, qPrintable(seen));
            QVERIFY2(reading.ratio >= 4.5, qPrintable(seen));
        }
        const int differing = differingPixels(shot, m_reference);
        QVERIFY2(differing == 0,
                 qPrintable(QStringLiteral("%1 pixels differ from the window with no theme").arg(differing)));
        QCOMPARE(f.Text1->widget()->style()->name().toLower(), ClassicStyle.toLower());
        QCOMPARE(paletteDifference(QApplication::palette(), classicPalette()), QString());
    }

    void flatBordersLieInsideTheirControls()
    {
        GameFixture game;
        Form1 &f = game.show();
        const QImage shot = f.grab().toImage();
        const int scale = int(shot.devicePixelRatio());
        const struct
        {
            const char *name;
            Control *control;
        } bordered[] = {{"R(0)", &f.R(0)}, {"Text3", f.Text3}, {"Picture1", f.Picture1}};
        for (const auto &b : bordered) {
            const QRect r = placeOf(f, b.control);
            const QRect device(r.topLeft() * scale, r.size() * scale);
            const QPoint middle = device.center();
            // From each edge inwards: one pixel of the design in black, then the inside.
            const struct
            {
                QPoint edge, inwards;
            } sides[] = {{{middle.x(), device.top()}, {0, 1}},
                         {{middle.x(), device.bottom()}, {0, -1}},
                         {{device.left(), middle.y()}, {1, 0}},
                         {{device.right(), middle.y()}, {-1, 0}}};
            for (const auto &side : sides) {
                QString seen;
                for (int k = 0; k <= scale; ++k)
                    seen += QColor(shot.pixel(side.edge + side.inwards * k)).name() + ' ';
                const QString expected = QString("#000000 ").repeated(scale);
                QVERIFY2(seen.startsWith(expected) && !seen.endsWith("#000000 "),
                         qPrintable(QString(b.name) + ": " + seen));
            }
        }
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("scale");
        const struct
        {
            const char *path;
            QSize size;
        } pictures[] = {
            {":/assets/icon.ico", {32, 32}},          {":/assets/clock.ico", {32, 32}},
            {":/assets/clock.ico", {16, 16}},         {":/assets/hand.ico", {32, 32}},
            {":/assets/hand.ico", {16, 16}},          {":/assets/question.ico", {32, 32}},
            {":/assets/arrows.ico", {32, 32}},        {":/assets/pointer_hand.ico", {32, 32}},
            {":/assets/pointer_globe.ico", {32, 32}}, {":/assets/reward.gif", {420, 364}},
        };
        for (const auto &picture : pictures)
            for (qreal scale : {1.0, 1.5, 2.0, 3.0})
                QTest::addRow("%s %dpx x%g", picture.path, picture.size.width(), scale)
                    << QString(picture.path) << picture.size << scale;
    }

    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(qreal, scale);
        const std::map<int, QImage> designed = designedImages(path);
        const QImage pixels = designed.at(size.width());
        const QImage shown = picture(path).pixmap(size, scale).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), (QSizeF(size) * scale).toSize());
        QCOMPARE(shown.devicePixelRatio(), scale);
        if (scale == 1.0) {
            QCOMPARE(shown, pixels);
            return;
        }
        // Drawn at this density, clearly sharper than the designed pixels blurred up to it...
        const QImage blurred = pixels.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double sharper = sharpness(shown) / sharpness(blurred);
        QVERIFY2(sharper > 1.3, qPrintable(QString::number(sharper)));
        // ...and yet the same picture: brought back to its size it is near the designed one,
        // nearer than to the other size's drawing where there is one.
        const QImage back = shown.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double own = meanDifference(back, pixels);
        QVERIFY2(own < 0.12, qPrintable(QString::number(own)));
        for (const auto &[width, other] : designed)
            if (width != size.width())
                QVERIFY(own
                        < meanDifference(back, other.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }

    void theWindowShowsItsPicturesAtTheScreensDensity()
    {
        GameFixture game;
        Form1 &f = game.show();
        const qreal scale = f.devicePixelRatio();
        auto expected = [&](const QString &path, QSize size) { return picture(path).pixmap(size, scale).toImage(); };
        const struct
        {
            CommandButton *button;
            const char *path;
        } buttons[] = {
            {f.Command1, ":/assets/hand.ico"},     {f.Command2, ":/assets/clock.ico"},
            {f.Command3, ":/assets/question.ico"}, {f.Command4, ":/assets/arrows.ico"},
            {f.Command6, ":/assets/clock.ico"},
        };
        for (const auto &b : buttons) {
            const QIcon icon = static_cast<QToolButton *>(b.button->widget())->icon();
            QCOMPARE(icon.pixmap(QSize(32, 32), scale).toImage(), expected(b.path, {32, 32}));
        }
        QCOMPARE(f.windowIcon().pixmap(QSize(32, 32), scale).toImage(), expected(":/assets/icon.ico", {32, 32}));
        f.FrPoke->setVisible(true); // the reward is read when its frame first shows
        const QPixmap reward = static_cast<QLabel *>(f.Image2->widget())->pixmap();
        QCOMPARE(reward.toImage(), expected(":/assets/reward.gif", {420, 364}));
        QCOMPARE(reward.deviceIndependentSize(), QSizeF(420, 364));
        f.Command3_Click();
        QCOMPARE(static_cast<QLabel *>(f.Image1->widget())->pixmap().toImage(),
                 expected(":/assets/icon.ico", {32, 32}));

        // The pointers keep their hotspot on the same spot of the picture.
        const struct
        {
            Label *label;
            const char *path;
            QPoint hotspot;
        } pointers[] = {{f.Label13, ":/assets/pointer_hand.ico", {10, 1}},
                        {f.Label15, ":/assets/pointer_globe.ico", {16, 16}}};
        for (const auto &p : pointers) {
            QVERIFY(p.label->widget()); // a pointer of its own needs a window of its own
            const QCursor cursor = p.label->widget()->cursor();
            QCOMPARE(cursor.pixmap().toImage(), expected(p.path, {32, 32}));
            QCOMPARE(cursor.hotSpot(), p.hotspot * scale);
        }
    }

private:
    QPalette m_startPalette;
    QString m_startStyle;
    QImage m_reference;
};

QTEST_MAIN(TestLook)
#include "tst_look.moc"
