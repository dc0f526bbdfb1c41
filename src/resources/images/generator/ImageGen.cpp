// Draws the wizard's bitmaps and icons into a folder (the argument), as PNG
// files named after their resource ids. The pictures are plain vector
// drawings; those shown through a colour key are drawn on transparency and
// then flattened: every pixel is either fully drawn or pure green, so no
// antialiased fringe ever mixes with the key colour.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cstdio>

namespace {

const QColor KEY(0, 255, 0);
// Pixels on an edge are blended against a light dialog face colour, the
// background these pictures normally sit on.
const QColor FACE(240, 240, 240);

const QColor OUTLINE(43, 52, 64);
const QColor CABLE(45, 125, 210);

QImage NewCanvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Flattens a drawing on transparency into an opaque picture with the key
// colour wherever less than about half of a pixel is covered.
QImage KeyOut(const QImage& src) {
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            if (a < 110) {
                o[x] = KEY.rgb();
                continue;
            }
            // Premultiplied source over the face colour.
            int r = qRed(in[x]) + FACE.red() * (255 - a) / 255;
            int g = qGreen(in[x]) + FACE.green() * (255 - a) / 255;
            int b = qBlue(in[x]) + FACE.blue() * (255 - a) / 255;
            if (r == 0 && g == 255 && b == 0)
                g = 254; // a drawn pixel must never read as transparent
            o[x] = qRgb(r, g, b);
        }
    }
    return out;
}

QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// A desktop PC: monitor with a small window on its screen, neck and foot.
void DrawPC(QPainter& p, const QRectF& mon, bool dim = false) {
    const qreal u = mon.width() / 42.0;
    p.save();
    if (dim)
        p.setOpacity(0.75);
    // Foot and neck.
    const QRectF neck(mon.center().x() - 4 * u, mon.bottom() - 1, 8 * u, 6 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(neck, QColor(120, 130, 142), QColor(80, 90, 102)));
    p.drawRect(neck);
    const QRectF foot(mon.center().x() - 12 * u, neck.bottom() - 0.5, 24 * u, 3.5 * u);
    p.setPen(QPen(OUTLINE, 1));
    p.setBrush(Vertical(foot, QColor(150, 160, 172), QColor(90, 100, 112)));
    p.drawRoundedRect(foot, 1.5 * u, 1.5 * u);
    // Bezel.
    p.setBrush(Vertical(mon, QColor(76, 86, 98), QColor(40, 48, 58)));
    p.drawRoundedRect(mon, 2.5 * u, 2.5 * u);
    // Screen.
    const QRectF scr = mon.adjusted(3 * u, 3 * u, -3 * u, -4 * u);
    QLinearGradient sg(scr.topLeft(), scr.bottomRight());
    sg.setColorAt(0, QColor(92, 170, 240));
    sg.setColorAt(1, QColor(22, 88, 178));
    p.setPen(Qt::NoPen);
    p.setBrush(sg);
    p.drawRect(scr);
    // A small window on the screen.
    const QRectF win(scr.left() + scr.width() * 0.22, scr.top() + scr.height() * 0.22,
                     scr.width() * 0.56, scr.height() * 0.58);
    p.setBrush(QColor(250, 252, 255));
    p.drawRect(win);
    p.setBrush(QColor(18, 62, 130));
    p.drawRect(QRectF(win.left(), win.top(), win.width(), qMax<qreal>(2, win.height() * 0.22)));
    p.setBrush(QColor(170, 190, 215));
    const qreal lh = qMax<qreal>(1, win.height() * 0.1);
    for (int i = 0; i < 2; ++i)
        p.drawRect(QRectF(win.left() + win.width() * 0.15,
                          win.top() + win.height() * (0.42 + i * 0.24),
                          win.width() * (i ? 0.45 : 0.7), lh));
    // Power light.
    p.setBrush(QColor(90, 220, 120));
    p.drawEllipse(QPointF(mon.right() - 5 * u, mon.bottom() - 2 * u), 0.9 * u, 0.9 * u);
    p.restore();
}

// The IP Buffer: a small box with a light top, a dark front with status
// lights and network sockets, and an orange stripe.
void DrawDevice(QPainter& p, const QRectF& front) {
    const qreal d = front.height() * 0.32;
    const qreal u = front.height() / 18.0;
    QPainterPath top;
    top.moveTo(front.topLeft());
    top.lineTo(front.topLeft() + QPointF(d, -d));
    top.lineTo(front.topRight() + QPointF(d, -d));
    top.lineTo(front.topRight());
    top.closeSubpath();
    QPainterPath side;
    side.moveTo(front.topRight());
    side.lineTo(front.topRight() + QPointF(d, -d));
    side.lineTo(front.bottomRight() + QPointF(d, -d));
    side.lineTo(front.bottomRight());
    side.closeSubpath();
    p.save();
    p.setPen(QPen(OUTLINE, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(104, 126, 150));
    p.drawPath(top);
    p.setBrush(QColor(38, 54, 74));
    p.drawPath(side);
    p.setBrush(Vertical(front, QColor(66, 88, 114), QColor(40, 56, 78)));
    p.drawRect(front);
    p.setPen(Qt::NoPen);
    // Stripe.
    p.setBrush(QColor(243, 146, 28));
    p.drawRect(QRectF(front.left() + 0.5, front.bottom() - 3 * u, front.width() - 1, 1.6 * u));
    // Status lights.
    const QColor leds[] = {QColor(70, 230, 120), QColor(70, 230, 120), QColor(255, 186, 40)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(leds[i]);
        p.drawEllipse(QPointF(front.left() + (5 + i * 4.5) * u, front.top() + 6 * u), 1.3 * u,
                      1.3 * u);
    }
    // Two network sockets.
    for (int i = 0; i < 2; ++i) {
        const QRectF s(front.right() - (8.5 + i * 7.5) * u, front.top() + 3.5 * u, 6 * u, 5.5 * u);
        p.setBrush(QColor(18, 24, 32));
        p.drawRect(s);
        p.setBrush(QColor(200, 170, 60));
        p.drawRect(QRectF(s.left() + 1.2 * u, s.top() + 0.8 * u, s.width() - 2.4 * u, 0.9 * u));
    }
    p.restore();
}

// A network switch: flat grey box with a row of sockets and lights.
void DrawSwitch(QPainter& p, const QRectF& r) {
    p.save();
    p.setPen(QPen(OUTLINE, 1));
    p.setBrush(Vertical(r, QColor(170, 180, 192), QColor(110, 122, 136)));
    p.drawRoundedRect(r, 2, 2);
    p.setPen(Qt::NoPen);
    const int n = 6;
    const qreal w = (r.width() - 12) / n;
    for (int i = 0; i < n; ++i) {
        const QRectF s(r.left() + 8 + i * w, r.top() + r.height() * 0.45, w - 2.2,
                       r.height() * 0.38);
        p.setBrush(QColor(30, 36, 44));
        p.drawRect(s);
        p.setBrush(i % 3 == 2 ? QColor(255, 186, 40) : QColor(70, 230, 120));
        p.drawRect(QRectF(s.left(), r.top() + r.height() * 0.18, 2, 1.6));
    }
    p.setBrush(QColor(70, 230, 120));
    p.drawEllipse(QPointF(r.left() + 4, r.center().y()), 1.2, 1.2);
    p.restore();
}

QPainterPath CloudPath(const QRectF& r) {
    QPainterPath c;
    c.setFillRule(Qt::WindingFill);
    const qreal w = r.width(), h = r.height();
    c.addRoundedRect(QRectF(r.left(), r.top() + h * 0.5, w, h * 0.5), h * 0.25, h * 0.25);
    c.addEllipse(QRectF(r.left() + w * 0.08, r.top() + h * 0.3, w * 0.38, h * 0.62));
    c.addEllipse(QRectF(r.left() + w * 0.28, r.top(), w * 0.44, h * 0.8));
    c.addEllipse(QRectF(r.left() + w * 0.56, r.top() + h * 0.22, w * 0.36, h * 0.64));
    return c.simplified();
}

// A cloud standing for a remote network, with a globe's meridians inside.
void DrawCloud(QPainter& p, const QRectF& r) {
    const QPainterPath c = CloudPath(r);
    p.save();
    p.setPen(QPen(QColor(110, 150, 200), 1.2));
    p.setBrush(Vertical(r, QColor(255, 255, 255), QColor(200, 222, 246)));
    p.drawPath(c);
    // Globe.
    const qreal gr = r.height() * 0.26;
    const QPointF gc(r.center().x(), r.top() + r.height() * 0.56);
    p.setClipPath(c);
    QRadialGradient gg(gc - QPointF(gr * 0.4, gr * 0.4), gr * 1.6);
    gg.setColorAt(0, QColor(120, 190, 250));
    gg.setColorAt(1, QColor(30, 100, 190));
    p.setPen(QPen(QColor(20, 80, 160), 1));
    p.setBrush(gg);
    p.drawEllipse(gc, gr, gr);
    p.setPen(QPen(QColor(230, 242, 255), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(gc, gr * 0.45, gr);
    p.drawLine(QPointF(gc.x(), gc.y() - gr), QPointF(gc.x(), gc.y() + gr));
    p.drawLine(QPointF(gc.x() - gr, gc.y()), QPointF(gc.x() + gr, gc.y()));
    p.restore();
}

void DrawCable(QPainter& p, const QPainterPath& path) {
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(CABLE.darker(140), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(CABLE, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.restore();
}

// An orthogonal cable through the given points with rounded corners.
QPainterPath Route(const QVector<QPointF>& pts, qreal radius = 4) {
    QPainterPath path(pts.front());
    for (int i = 1; i + 1 < pts.size(); ++i) {
        const QPointF a = pts[i - 1], b = pts[i], c = pts[i + 1];
        const QPointF in = b + (a - b) * (radius / QLineF(a, b).length());
        const QPointF out = b + (c - b) * (radius / QLineF(b, c).length());
        path.lineTo(in);
        path.quadTo(b, out);
    }
    path.lineTo(pts.back());
    return path;
}

// The pictures are drawn in their logical pixels; scale 2 gives the image
// for a screen with two device pixels to the pixel.
QImage Begin(QImage& img, QPainter& p, int scale) {
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    return img;
}

// 189: the device on the company LAN: PC and device meet at a switch that
// serves other computers as well.
QImage DrawLan(int scale) {
    QImage img = NewCanvas(156 * scale, 72 * scale);
    QPainter p;
    Begin(img, p, scale);
    DrawCable(p, Route({{25, 44}, {25, 60}, {52, 60}}));
    DrawCable(p, Route({{78, 34}, {78, 54}}));
    DrawCable(p, Route({{104, 60}, {131, 60}, {131, 46}}));
    DrawSwitch(p, QRectF(52.5, 54.5, 52, 12));
    DrawPC(p, QRectF(64.5, 10.5, 28, 20), true);
    DrawPC(p, QRectF(4.5, 6.5, 42, 30));
    DrawDevice(p, QRectF(108.5, 27.5, 38, 18));
    p.end();
    return KeyOut(img);
}

// 188: the device wired straight to the PC with one cable.
QImage DrawDirect(int scale) {
    QImage img = NewCanvas(156 * scale, 71 * scale);
    QPainter p;
    Begin(img, p, scale);
    QPainterPath c(QPointF(38, 47));
    c.cubicTo(QPointF(56, 70), QPointF(96, 70), QPointF(112, 50));
    DrawCable(p, c);
    DrawPC(p, QRectF(4.5, 8.5, 42, 30));
    DrawDevice(p, QRectF(106.5, 32.5, 38, 18));
    p.end();
    return KeyOut(img);
}

// 187: the device reached through a remote network.
QImage DrawRemote(int scale) {
    QImage img = NewCanvas(156 * scale, 83 * scale);
    QPainter p;
    Begin(img, p, scale);
    DrawCable(p, Route({{25, 32}, {25, 24}, {56, 24}}));
    DrawCable(p, Route({{100, 24}, {128, 24}, {128, 50}}));
    DrawCloud(p, QRectF(46.5, 4.5, 64, 40));
    DrawPC(p, QRectF(4.5, 34.5, 42, 30));
    DrawDevice(p, QRectF(108.5, 58.5, 38, 18));
    p.end();
    return KeyOut(img);
}

// 186: the welcome screen's side picture.
QImage DrawWelcome() {
    const int w = 164, h = 314;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(10, 36, 78));
    bg.setColorAt(0.55, QColor(24, 84, 160));
    bg.setColorAt(1, QColor(44, 128, 208));
    p.fillRect(img.rect(), bg);

    // A faint network of nodes.
    QRandomGenerator rng(186);
    QVector<QPointF> nodes;
    for (int i = 0; i < 26; ++i)
        nodes.push_back(QPointF(rng.bounded(w), rng.bounded(h)));
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    for (int i = 0; i < nodes.size(); ++i)
        for (int j = i + 1; j < nodes.size(); ++j)
            if (QLineF(nodes[i], nodes[j]).length() < 62)
                p.drawLine(nodes[i], nodes[j]);
    p.setPen(Qt::NoPen);
    for (const QPointF& n : nodes) {
        p.setBrush(QColor(255, 255, 255, 46));
        p.drawEllipse(n, 2.2, 2.2);
    }

    // Links from the device up into the network.
    const QPointF top(82, 190);
    p.setBrush(Qt::NoBrush);
    const QPointF ends[] = {QPointF(30, 96), QPointF(86, 70), QPointF(140, 120)};
    for (const QPointF& e : ends) {
        QPainterPath link(top);
        link.cubicTo(QPointF(top.x(), top.y() - 50), QPointF(e.x(), e.y() + 50), e);
        p.setPen(QPen(QColor(160, 215, 255, 150), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(link);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 235, 255, 220));
        p.drawEllipse(e, 3.6, 3.6);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(e, 1.6, 1.6);
        p.setBrush(Qt::NoBrush);
    }

    // Glow under the device.
    QRadialGradient glow(QPointF(82, 214), 70);
    glow.setColorAt(0, QColor(120, 200, 255, 110));
    glow.setColorAt(1, QColor(120, 200, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(82, 214), 70, 46);

    // Cables leaving the device on both sides.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(140, 210, 255, 200), 2.4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath l(QPointF(40, 222));
    l.cubicTo(QPointF(20, 226), QPointF(14, 250), QPointF(-4, 256));
    p.drawPath(l);
    p.setPen(QPen(QColor(255, 196, 90, 220), 2.4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath r(QPointF(126, 214));
    r.cubicTo(QPointF(146, 214), QPointF(150, 240), QPointF(170, 246));
    p.drawPath(r);

    DrawDevice(p, QRectF(38.5, 196.5, 78, 34));

    // A light swoosh along the bottom.
    QPainterPath s;
    s.moveTo(0, 276);
    s.cubicTo(QPointF(50, 262), QPointF(110, 300), QPointF(164, 278));
    s.lineTo(164, 314);
    s.lineTo(0, 314);
    s.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawPath(s);
    QPainterPath s2;
    s2.moveTo(0, 292);
    s2.cubicTo(QPointF(60, 280), QPointF(100, 312), QPointF(164, 296));
    s2.lineTo(164, 314);
    s2.lineTo(0, 314);
    s2.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPath(s2);
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

// 133: the device list's row images, drawn pixel by pixel on white (the
// list's mask colour): a red cross (no usable address) and a green tick.
QImage DrawRowImages() {
    static const char* const cross[13] = {
        "                ", "                ", "   rr     rr    ", "  rRRr   rRRr   ",
        "   rRRr rRRr    ", "    rRRrRRr     ", "     rRRRr      ", "    rRRrRRr     ",
        "   rRRr rRRr    ", "  rRRr   rRRr   ", "   rr     rr    ", "                ",
        "                "};
    static const char* const tick[13] = {"                ", "           gg   ", "          gGGg  ",
                                         "         gGGg   ", "        gGGg    ", "  gg   gGGg     ",
                                         " gGGg gGGg      ", "  gGGgGGg       ", "   gGGGg        ",
                                         "    gGg         ", "     g          ", "                ",
                                         "                "};
    QImage img(32, 13, QImage::Format_RGB32);
    img.fill(Qt::white);
    auto put = [&](const char* const* rows, int x0) {
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 16; ++x) {
                QColor c;
                switch (rows[y][x]) {
                case 'R':
                    c = QColor(214, 32, 32);
                    break;
                case 'r':
                    c = QColor(240, 140, 140);
                    break;
                case 'G':
                    c = QColor(30, 150, 50);
                    break;
                case 'g':
                    c = QColor(140, 205, 150);
                    break;
                default:
                    continue;
                }
                img.setPixelColor(x0 + x, y, c);
            }
    };
    put(cross, 0);
    put(tick, 16);
    return img;
}

// Icons are drawn on a 48-unit grid and scaled; small sizes drop details.
void DrawStateIcon(QPainter& p, int s, bool done) {
    const qreal k = s / 48.0;
    p.scale(k, k);
    const QRectF c(2, 2, 44, 44);
    QLinearGradient g(c.topLeft(), c.bottomLeft());
    if (done) {
        g.setColorAt(0, QColor(86, 200, 104));
        g.setColorAt(1, QColor(24, 136, 52));
    } else {
        g.setColorAt(0, QColor(240, 96, 80));
        g.setColorAt(1, QColor(184, 30, 24));
    }
    p.setPen(QPen(done ? QColor(16, 96, 36) : QColor(130, 20, 16), s < 24 ? 3 : 2));
    p.setBrush(g);
    p.drawEllipse(c);
    if (s >= 32) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawEllipse(QRectF(9, 5, 30, 17));
    }
    p.setPen(QPen(Qt::white, s < 24 ? 8 : 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (done) {
        QPainterPath t(QPointF(13, 25));
        t.lineTo(21, 33);
        t.lineTo(35, 16);
        p.drawPath(t);
    } else {
        p.drawLine(QPointF(16, 16), QPointF(32, 32));
        p.drawLine(QPointF(32, 16), QPointF(16, 32));
    }
}

void DrawAppIcon(QPainter& p, int s, bool wand) {
    const qreal k = s / 48.0;
    p.scale(k, k);
    DrawDevice(p, QRectF(2.5, 22.5, 38, 20));
    if (s < 24) {
        // Thicker lights so that they survive the small size.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 230, 120));
        p.drawRect(QRectF(5, 27, 7, 6));
        p.setBrush(QColor(255, 186, 40));
        p.drawRect(QRectF(14, 27, 7, 6));
    }
    if (!wand) {
        // A globe: the device lives on the network.
        const QPointF gc(36, 12);
        const qreal gr = 10;
        QRadialGradient gg(gc - QPointF(3, 3), 16);
        gg.setColorAt(0, QColor(130, 200, 255));
        gg.setColorAt(1, QColor(24, 96, 190));
        p.setPen(QPen(QColor(16, 70, 150), s < 24 ? 2.5 : 1.5));
        p.setBrush(gg);
        p.drawEllipse(gc, gr, gr);
        if (s >= 24) {
            p.setPen(QPen(QColor(230, 242, 255), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(gc, gr * 0.45, gr);
            p.drawLine(QPointF(gc.x() - gr, gc.y()), QPointF(gc.x() + gr, gc.y()));
        }
        return;
    }
    // A wizard's wand with a spark at its tip.
    p.setPen(QPen(QColor(20, 20, 24), s < 24 ? 6 : 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 26), QPointF(38, 10));
    p.setPen(QPen(Qt::white, s < 24 ? 6 : 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(36, 12), QPointF(39, 9));
    QPainterPath star;
    const QPointF c(40, 8);
    for (int i = 0; i < 8; ++i) {
        const qreal r = (i % 2) ? 2.6 : 8;
        const qreal a = i * M_PI / 4;
        const QPointF pt(c.x() + r * std::sin(a), c.y() - r * std::cos(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(190, 120, 0), 1));
    p.setBrush(QColor(255, 214, 60));
    p.drawPath(star);
}

bool Save(const QImage& img, const QString& path) {
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + "/";
    bool ok =
        Save(DrawRowImages(), dir + "bitmap133.png") && Save(DrawWelcome(), dir + "bitmap186.png");
    // The connection pictures also for screens at scale 2 ("@2x").
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        ok = ok && Save(DrawRemote(scale), dir + "bitmap187" + suffix + ".png") &&
             Save(DrawDirect(scale), dir + "bitmap188" + suffix + ".png") &&
             Save(DrawLan(scale), dir + "bitmap189" + suffix + ".png");
    }
    // Small sizes for window captions, large ones for desktops and docks.
    for (int s : {16, 32, 48, 64, 128, 256}) {
        struct {
            int id;
            int kind;
        } const icons[] = {{152, 0}, {212, 1}, {215, 2}, {216, 3}};
        for (const auto& ic : icons) {
            QImage img = NewCanvas(s, s);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            if (ic.kind < 2)
                DrawAppIcon(p, s, ic.kind == 1);
            else
                DrawStateIcon(p, s, ic.kind == 2);
            p.end();
            ok = ok && Save(img, dir + QString("icon%1_%2.png").arg(ic.id).arg(s));
        }
    }
    return ok ? 0 : 1;
}
