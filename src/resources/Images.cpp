#include "resources/Images.h"

#include <QFile>

// The resource file is compiled into a static library; registering it here
// makes every user of the loader pull it in.
static void InitImageResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    (void)registered;
}

QImage LoadBitmapImage(int id) {
    InitImageResources();
    const QString path = QStringLiteral(":/images/bitmap%1.png").arg(id);
    if (!QFile::exists(path))
        return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QPixmap LoadBitmapResource(int id) {
    const QImage img = LoadBitmapImage(id);
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}

QIcon LoadIconResource(int id) {
    InitImageResources();
    QIcon icon;
    for (int size : {16, 32, 48}) {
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
    const QRgb key = maskColour | 0xFF000000u;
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
