/*
 * Builds a resource path from a numeric id, such as ":/images/bitmap186.png", and tests that it
 * exists, so an unknown id gives a null or empty result instead of an error. Pixmaps and image
 * lists both go through LoadBitmapImage; icons build their own paths, one per size. Both routes
 * register the resources before the first lookup.
 */
#include "resources/Images.h"

#include <QFile>
#include <QtMath>

// The resource file is compiled into a static library; registering it here
// makes every user of the loader pull it in.
static void InitImageResources() {
    // The static initialiser runs once, on the first load; later calls cost only a check.
    static const bool registered = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    (void)registered;
}

QImage LoadBitmapImage(int id, qreal devicePixelRatio) {
    InitImageResources();
    const QString path = QStringLiteral(":/images/bitmap%1.png").arg(id);
    if (!QFile::exists(path))
        return {};
    // The largest drawing the screen can use, else the one at scale 1.
    for (int scale = qMin(qCeil(devicePixelRatio - 0.25), BITMAP_MAX_SCALE); scale > 1; --scale) {
        // A ratio of 1.25 gives qCeil(1.0) = 1 and skips this loop; 1.5 gives qCeil(1.25) = 2 and
        // tries "@2x"; 3.0 is capped at 2.
        const QString scaled = QStringLiteral(":/images/bitmap%1@%2x.png").arg(id).arg(scale);
        if (QFile::exists(scaled)) {
            QImage img = QImage(scaled).convertToFormat(QImage::Format_RGB32);
            img.setDevicePixelRatio(scale);
            return img;
        }
    }
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QPixmap LoadBitmapResource(int id) {
    const QImage img = LoadBitmapImage(id);
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}

QIcon LoadIconResource(int id) {
    InitImageResources();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral(":/images/icon%1_%2.png").arg(id).arg(size);
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}

QVector<QPixmap> LoadImageList(int id, int imageWidth, QRgb maskColour) {
    QVector<QPixmap> list;
    const QImage img = LoadBitmapImage(id);
    if (img.isNull() || imageWidth <= 0)
        return list;
    // RGB32 pixels convert to ARGB32 with alpha 255, so the key needs full alpha to match even if
    // the caller passed none.
    const QRgb key = maskColour | 0xFF000000u;
    // Only whole images are cut: width 32 by 16 gives x0 = 0 and 16, and a narrower remainder at
    // the right is dropped.
    for (int x0 = 0; x0 + imageWidth <= img.width(); x0 += imageWidth) {
        QImage part =
            img.copy(x0, 0, imageWidth, img.height()).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < part.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                if (line[x] == key)
                    line[x] = 0;
        }
        list.push_back(QPixmap::fromImage(part));
    }
    return list;
}
