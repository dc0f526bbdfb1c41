#include "controls/BitmapStatic.h"
#include "resources/Images.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// qRgb sets the alpha byte to 0xFF. Pixels read from images may lack it, so the comparisons below
// set it before they look at the colour.
const QRgb KEY = qRgb(0, 255, 0);

// The parent paints a fine pattern, so a pixel that shows the parent is told
// apart from any flat fill.
QRgb PatternAt(int x, int y) {
    // A checkerboard of 3 by 3 squares: (0,0) gives the second colour, (3,0) the first, (3,3) the
    // second again. Neither is the key colour.
    return ((x / 3 + y / 3) % 2) ? qRgb(200, 40, 160) : qRgb(30, 200, 220);
}

class PatternWidget : public QWidget {
public:
    PatternWidget() { resize(320, 240); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The whole pattern is drawn on each paint, whatever area was asked for, so a pixel
        // depends on its position alone.
        QImage img(size(), QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, PatternAt(x, y));
        p.drawImage(0, 0, img);
    }
};

class BitmapStaticTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The parent owns the control and deletes it; m_pic is only a reference for the tests.
        m_pic = new CBitmapStatic(&m_parent);
        // 40 by 30 matches none of the pictures, so a control that does not take its picture's
        // size is noticed.
        m_pic->setGeometry(QRect(m_origin, QSize(40, 30)));
    }

    // Every pixel of the control's area: the bitmap's own colour, or the
    // parent's pattern where the bitmap has the key colour (when keyed).
    void ExpectPicture(const QImage& shot, const QImage& bitmap, bool keyed, QRgb key = KEY) {
        // The two counts keep the comparison from passing on nothing: a keyed picture must have
        // pixels of both kinds, an opaque one at least drawn pixels.
        int shown = 0, drawn = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                const QRgb src = bitmap.pixel(x, y) | 0xFF000000u;
                const int px = m_origin.x() + x, py = m_origin.y() + y;
                // The parent's pattern is taken at window coordinates, so a background drawn with
                // a shifted origin fails too.
                const QRgb want = keyed && src == key ? PatternAt(px, py) : src;
                const QRgb got = shot.pixel(px, py) | 0xFF000000u;
                ASSERT_EQ(got, want) << "pixel " << x << "," << y;
                ++(want == src ? drawn : shown);
            }
        if (keyed) {
            EXPECT_GT(shown, 0);
        }
        EXPECT_GT(drawn, 0);
    }

    QImage ScreenShot() {
        // What the window system has been given: the real paint path,
        // without a render() of our own.
        QScreen* screen = m_parent.windowHandle()->screen();
        // The parent must have been shown before: without a native window windowHandle() is null.
        return screen->grabWindow(m_parent.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    PatternWidget m_parent;
    CBitmapStatic* m_pic = nullptr;
    const QPoint m_origin{12, 21};
};

struct ConnectionPicture {
    int id;
    QSize size;
};

TEST_F(BitmapStaticTest, KeyedPicturesTakeTheirSizeAndShowTheParentThroughPureGreen) {
    const ConnectionPicture cases[] = {
        {IDB_CONN_REMOTE, {156, 83}}, {IDB_CONN_DIRECT, {156, 71}}, {IDB_CONN_LAN, {156, 72}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // BITMAP_COLOR_FROM_PIXEL with 0, 0 takes the key colour from the bitmap's top-left pixel.
        ASSERT_TRUE(m_pic->SetPicture(c.id, 0, true, BITMAP_COLOR_FROM_PIXEL, 0, 0));
        EXPECT_TRUE(m_pic->HasBitmap());
        EXPECT_EQ(m_pic->size(), c.size);
        EXPECT_EQ(m_pic->pos(), m_origin);
        const QImage bitmap = LoadBitmapImage(c.id);
        // If the corner were not pure green, the control would key on another colour than
        // ExpectPicture assumes.
        ASSERT_EQ(bitmap.pixel(0, 0) | 0xFF000000u, KEY);
        ExpectPicture(m_parent.grab().toImage().convertToFormat(QImage::Format_RGB32), bitmap,
                      true);
    }
}

TEST_F(BitmapStaticTest, OnScreenPaintShowsParentAndRepaintsAfterBeingCovered) {
    ASSERT_TRUE(m_pic->SetPicture(IDB_CONN_LAN, 0, true, BITMAP_COLOR_FROM_PIXEL, 0, 0));
    m_parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
    const QImage bitmap = LoadBitmapImage(IDB_CONN_LAN);
    ExpectPicture(ScreenShot(), bitmap, true);

    // A sibling covers the picture, then goes away again.
    QWidget cover(&m_parent);
    cover.setAutoFillBackground(true);
    QPalette pal = cover.palette();
    pal.setColor(QPalette::Window, QColor(1, 2, 3));
    cover.setPalette(pal);
    // The cover reaches 5 pixels past the picture on each side, so the parent's pattern around it
    // has to come back as well.
    cover.setGeometry(m_pic->geometry().adjusted(-5, -5, 5, 5));
    // Point (52, 61) in the parent lies inside the 156 by 72 picture and so under the cover.
    const QPoint probe = m_origin + QPoint(40, 40);
    cover.show();
    // Painting reaches the screen some time after show() and hide(), so the test polls the screen
    // instead of looking once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenShot().pixel(probe) == qRgb(1, 2, 3); }));
    cover.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenShot().pixel(probe) != qRgb(1, 2, 3); }));
    ExpectPicture(ScreenShot(), bitmap, true);
}

TEST_F(BitmapStaticTest, OpaquePictureDrawsTheKeyColourAsIs) {
    ASSERT_TRUE(m_pic->SetPicture(IDB_CONN_DIRECT, 0, false, BITMAP_COLOR_FROM_PIXEL, 0, 0));
    EXPECT_FALSE(m_pic->IsTransparent());
    ExpectPicture(m_parent.grab().toImage().convertToFormat(QImage::Format_RGB32),
                  LoadBitmapImage(IDB_CONN_DIRECT), false);
}

TEST_F(BitmapStaticTest, ExplicitColourValueIsBlueGreenRed) {
    // Bitmap 133 holds white and two reds; make its strong red transparent.
    const QImage bitmap = LoadBitmapImage(IDB_DEVICE_STATE);
    // 0 means not found yet. A colour that is found has its alpha byte set and so cannot be 0;
    // that also ends the outer loop.
    QRgb red = 0;
    for (int x = 0; x < 16 && !red; ++x)
        for (int y = 0; y < bitmap.height(); ++y)
            if (qRed(bitmap.pixel(x, y)) > 200 && qGreen(bitmap.pixel(x, y)) < 60) {
                red = bitmap.pixel(x, y) | 0xFF000000u;
                break;
            }
    ASSERT_NE(red, 0u);
    // Red goes in the low byte and blue in the third: pure red is 0x0000FF here, where a QRgb has
    // it as 0xFF0000. Swapped bytes would key on a colour that is not the red.
    const std::uint32_t colourRef = qRed(red) | (qGreen(red) << 8) | (qBlue(red) << 16);
    ASSERT_TRUE(m_pic->SetPicture(IDB_DEVICE_STATE, 0, true, colourRef, 0, 0));
    ExpectPicture(m_parent.grab().toImage().convertToFormat(QImage::Format_RGB32), bitmap, true,
                  red);
}

TEST_F(BitmapStaticTest, WithoutBitmapTheWholeAreaHasTheBackgroundColour) {
    QPalette pal = m_pic->palette();
    // The colour is set for the role the control itself reports, so the test does not depend on
    // which role that is.
    pal.setColor(m_pic->backgroundRole(), QColor(9, 99, 199));
    m_pic->setPalette(pal);
    const QImage shot = m_parent.grab().toImage();
    for (int y = 0; y < m_pic->height(); ++y)
        for (int x = 0; x < m_pic->width(); ++x)
            ASSERT_EQ(shot.pixel(m_origin + QPoint(x, y)) | 0xFF000000u, qRgb(9, 99, 199));
    EXPECT_EQ(m_pic->size(), QSize(40, 30));
}

TEST_F(BitmapStaticTest, UnknownIdFailsAndLeavesNoBitmapZeroRemovesIt) {
    ASSERT_TRUE(m_pic->SetPicture(IDB_CONN_LAN, 0, true, BITMAP_COLOR_FROM_PIXEL, 0, 0));
    // A failed load also drops the picture that was there, so the control does not go on showing
    // the old one.
    EXPECT_FALSE(m_pic->SetPicture(4242, 0, true, BITMAP_COLOR_FROM_PIXEL, 0, 0));
    EXPECT_FALSE(m_pic->HasBitmap());
    EXPECT_FALSE(m_pic->SetPicture(IDI_DONE, 0, true, BITMAP_COLOR_FROM_PIXEL, 0, 0))
        << "an icon id is not a bitmap";

    ASSERT_TRUE(m_pic->SetPicture(IDB_CONN_LAN, 0, true, BITMAP_COLOR_FROM_PIXEL, 0, 0));
    // Id 0 is a request to remove the picture and counts as success, unlike an unknown id.
    EXPECT_TRUE(m_pic->SetPicture(0, 0, true, BITMAP_COLOR_FROM_PIXEL, 0, 0));
    EXPECT_FALSE(m_pic->HasBitmap());
}

// Counts the pixels whose colour differs, without regard to alpha. Both images must have the same
// size, as only the first one's is used.
int DifferentPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u);
    return n;
}

TEST_F(BitmapStaticTest, FocusRectangleFollowsTheFocusAndItsSwitch) {
    ASSERT_TRUE(m_pic->SetPicture(IDB_CONN_LAN, 0, true, BITMAP_COLOR_FROM_PIXEL, 0, 0));
    m_pic->setFocusPolicy(Qt::StrongFocus);
    m_parent.show();
    QApplication::setActiveWindow(&m_parent);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_parent));
    m_pic->setFocus();
    ASSERT_TRUE(m_pic->hasFocus());
    auto shot = [&] { return m_parent.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    m_pic->SetDrawFocusRect(false, true);
    const QImage plain = shot();
    ExpectPicture(plain, LoadBitmapImage(IDB_CONN_LAN), true);

    m_pic->SetDrawFocusRect(true, true);
    const QImage focused = shot();
    // At least every other pixel of the edge: Windows draws the rectangle dotted.
    EXPECT_GT(DifferentPixels(focused, plain), m_pic->width() + m_pic->height() - 8)
        << "a focus rectangle runs round the picture";
    m_pic->clearFocus();
    EXPECT_EQ(DifferentPixels(shot(), plain), 0) << "and goes with the focus";
}

// At the screen's scale the picture covers its control's logical size with
// the drawing made for that scale, pixel for device pixel. The test runs at
// scale 1 and again at scale 2 (QT_SCALE_FACTOR), where a picture drawn in
// device pixels is cut to its top-left quarter and a small one blown up is
// blurred.
TEST_F(BitmapStaticTest, AtTheScreensScaleThePictureFillsItsControlSharply) {
    const qreal ratio = m_parent.devicePixelRatioF();
    for (const int id : {IDB_CONN_REMOTE, IDB_CONN_DIRECT, IDB_CONN_LAN}) {
        SCOPED_TRACE(id);
        // Drawn opaque, so that each pixel can be compared with the bitmap without working out the
        // parent's pattern.
        ASSERT_TRUE(m_pic->SetPicture(id, 0, false, BITMAP_COLOR_FROM_PIXEL, 0, 0));
        const QImage small = LoadBitmapImage(id);
        EXPECT_EQ(m_pic->size(), small.size()) << "the size is logical, as at scale 1";
        const QImage sharp = LoadBitmapImage(id, ratio);
        // At scale 2 the 156 by 83 picture comes as 312 by 166, while the control keeps its 156 by
        // 83.
        ASSERT_EQ(sharp.size(), small.size() * ratio);
        const QImage shot = m_parent.grab().toImage();
        ASSERT_EQ(shot.size(), m_parent.size() * ratio);
        // The grabbed image is addressed in device pixels, so the control's corner (12, 21) is at
        // (24, 42) at scale 2.
        const QPoint origin = m_origin * ratio;
        // Counting instead of stopping at the first pixel tells a blurred or cut picture from a
        // single stray one.
        int wrong = 0;
        for (int y = 0; y < sharp.height(); ++y)
            for (int x = 0; x < sharp.width(); ++x)
                wrong += (shot.pixel(origin + QPoint(x, y)) | 0xFF000000u) !=
                         (sharp.pixel(x, y) | 0xFF000000u);
        EXPECT_EQ(wrong, 0) << "of " << sharp.width() * sharp.height() << " device pixels";
    }
}

} // namespace
