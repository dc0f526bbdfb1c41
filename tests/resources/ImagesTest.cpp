/*
 * Loads bitmaps, an image list and icons by id and checks their sizes and pixels. The table of
 * bitmaps drives the first two tests, and its keyed flag picks the pictures whose background is
 * the pure green key colour. The last test covers ids that must yield nothing.
 */
#include "resources/Images.h"

#include <gtest/gtest.h>

namespace {

const QRgb KEY = qRgb(0, 255, 0);

struct BitmapCase {
    int id;
    QSize size;
    bool keyed;
};

const BitmapCase BITMAPS[] = {
    {IDB_DEVICE_STATE, {32, 13}, false}, {IDB_WELCOME, {164, 314}, false},
    {IDB_CONN_REMOTE, {156, 83}, true},  {IDB_CONN_DIRECT, {156, 71}, true},
    {IDB_CONN_LAN, {156, 72}, true},
};

bool Greenish(QRgb c) {
    // Green must exceed both other channels by more than 90: (60, 160, 60) counts with 100, a pale
    // (200, 230, 200) does not with 30.
    return qGreen(c) - std::max(qRed(c), qBlue(c)) > 90;
}

TEST(Images, EveryBitmapLoadsWithItsSize) {
    for (const auto& b : BITMAPS) {
        SCOPED_TRACE(b.id);
        const QImage img = LoadBitmapImage(b.id);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), b.size);
        EXPECT_EQ(LoadBitmapResource(b.id).size(), b.size);
    }
}

TEST(Images, KeyedPicturesHaveCrispEdgesAgainstPureGreen) {
    for (const auto& b : BITMAPS) {
        if (!b.keyed)
            continue;
        SCOPED_TRACE(b.id);
        const QImage img = LoadBitmapImage(b.id);
        ASSERT_EQ(img.pixel(0, 0) | 0xFF000000u, KEY) << "the key is taken from the top-left pixel";
        int key = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // Forcing alpha to opaque makes the comparison with KEY depend on colour alone.
                const QRgb c = img.pixel(x, y) | 0xFF000000u;
                if (c == KEY) {
                    ++key;
                    continue;
                }
                // A drawn pixel beside the key colour must not be a blend
                // with it: that would show as a green fringe on the page.
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n(x + d.x(), y + d.y());
                    // The valid call is needed at the border, where a neighbour may lie outside
                    // the picture.
                    if (img.valid(n) && (img.pixel(n) | 0xFF000000u) == KEY) {
                        ASSERT_FALSE(Greenish(c)) << "fringe at " << x << "," << y;
                    }
                }
            }
        const int total = img.width() * img.height();
        // Without these bounds a picture with hardly any key pixels, or with nothing but key,
        // would pass the fringe check untested. At 156 by 83, which is 12948 pixels, the key count
        // must lie between 3238 and 11652.
        EXPECT_GT(key, total / 4);
        EXPECT_LT(key, total * 9 / 10);
    }
}

TEST(Images, RowImagesAreACrossAndATickOnWhite) {
    // White is passed as the colour to clear, and the 32 pixel wide strip has to split into two
    // images of 16 by 13.
    const QVector<QPixmap> list =
        LoadImageList(IDB_DEVICE_STATE, IDB_DEVICE_STATE_IMAGE_WIDTH, qRgb(255, 255, 255));
    ASSERT_EQ(list.size(), 2);
    int red = 0, green = 0, clear[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list[i].size(), QSize(16, 13));
        const QImage img = list[i].toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                if (qAlpha(c) == 0) {
                    ++clear[i];
                    continue;
                }
                EXPECT_NE(c, qRgb(255, 255, 255));
                // Red counts only in image 0 and green only in image 1, so swapped images fail.
                if (qRed(c) > qGreen(c) + 80)
                    red += i == 0;
                if (qGreen(c) > qRed(c) + 60)
                    green += i == 1;
            }
    }
    EXPECT_GT(red, 15) << "image 0: red cross";
    EXPECT_GT(green, 15) << "image 1: green tick";
    EXPECT_GT(clear[0], 100);
    EXPECT_GT(clear[1], 100);
    EXPECT_TRUE(LoadImageList(4242, 16, 0).isEmpty());
    EXPECT_TRUE(LoadImageList(IDB_DEVICE_STATE, 0, 0).isEmpty());
}

TEST(Images, IconsHaveThreeSizesOnTransparency) {
    for (int id : {IDI_APP, IDI_WIZARD, IDI_DONE, IDI_FAILED}) {
        SCOPED_TRACE(id);
        const QIcon icon = LoadIconResource(id);
        ASSERT_FALSE(icon.isNull());
        // QIcon may scale a larger picture down, so the pixmap sizes alone would not show that
        // each size is held.
        const QList<QSize> sizes = icon.availableSizes();
        for (int s : {16, 32, 48}) {
            EXPECT_TRUE(sizes.contains(QSize(s, s))) << s;
            const QImage img = icon.pixmap(QSize(s, s)).toImage();
            EXPECT_EQ(img.size(), QSize(s, s));
            EXPECT_EQ(qAlpha(img.pixel(0, s - 1)), 0) << "corner is transparent";
            EXPECT_EQ(qAlpha(img.pixel(s / 2, s * 3 / 4)), 255) << "body is opaque";
        }
    }
}

TEST(Images, UnknownIdsGiveNullResults) {
    EXPECT_TRUE(LoadBitmapImage(4242).isNull());
    EXPECT_TRUE(LoadBitmapResource(0).isNull());
    EXPECT_TRUE(LoadBitmapResource(IDI_DONE).isNull()) << "an icon is not a bitmap";
    EXPECT_TRUE(LoadIconResource(IDB_CONN_LAN).isNull()) << "a bitmap is not an icon";
    EXPECT_TRUE(LoadIconResource(4242).isNull());
}

} // namespace
