#include "controls/BitmapStatic.h"

#include "controls/MemoryDC.h"
#include "resources/Images.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

CBitmapStatic::CBitmapStatic(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted by paintEvent; Qt must not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAutoFillBackground(false);
}

CBitmapStatic::~CBitmapStatic() = default;

void CBitmapStatic::DeleteBitmaps() {
    m_bitmap = QImage();
    m_bitmapHiDpi = QImage();
    m_mask = QImage();
    m_bHasBitmap = false;
}

bool CBitmapStatic::SetPicture(int bitmapId, int secondId, bool transparent,
                               std::uint32_t transparentColour, int x, int y) {
    (void)secondId;
    DeleteBitmaps();
    if (bitmapId == 0) {
        update();
        return true;
    }
    const QImage loaded = LoadBitmapImage(bitmapId);
    if (loaded.isNull()) {
        update();
        return false;
    }
    m_nBitmapId = bitmapId;
    m_bitmap = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The drawing for screens at a higher scale, painted where the screen has one.
    const QImage hiDpi = LoadBitmapImage(bitmapId, BITMAP_MAX_SCALE);
    if (hiDpi.devicePixelRatio() > 1)
        m_bitmapHiDpi = hiDpi.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (transparent)
        BuildMask(transparentColour, x, y);
    m_nWidth = m_bitmap.width();
    m_nHeight = m_bitmap.height();
    resize(m_nWidth, m_nHeight);
    m_rcDraw = rect();
    m_bTransparent = transparent;
    m_bHasBitmap = true;
    // A transparent control needs the parent painted beneath it; an opaque
    // one covers every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_bTransparent);
    updateGeometry();
    update();
    return true;
}

namespace {

// Turns every pixel of colour key to transparent black, so that drawing over
// the background leaves it as it is there, like AND with the mask then OR
// with the bitmap. Returns the mask: 1 where the pixel had the key colour.
QImage KeyOut(QImage& bitmap, QRgb key) {
    QImage mask(bitmap.size(), QImage::Format_MonoLSB);
    mask.setColorCount(2);
    mask.setColor(0, qRgb(0, 0, 0));
    mask.setColor(1, qRgb(255, 255, 255));
    mask.fill(0);
    for (int row = 0; row < bitmap.height(); ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(bitmap.scanLine(row));
        for (int col = 0; col < bitmap.width(); ++col) {
            if ((line[col] | 0xFF000000u) == (key | 0xFF000000u)) {
                mask.setPixel(col, row, 1);
                line[col] = 0;
            }
        }
    }
    return mask;
}

} // namespace

void CBitmapStatic::BuildMask(std::uint32_t colour, int x, int y) {
    QRgb key = 0;
    if (colour == BITMAP_COLOR_FROM_PIXEL) {
        if (!m_bitmap.valid(x, y)) {
            // No colour to match: nothing is transparent.
            m_mask = QImage(m_bitmap.size(), QImage::Format_MonoLSB);
            m_mask.fill(0);
            return;
        }
        key = m_bitmap.pixel(x, y);
    } else {
        key = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    }
    m_mask = KeyOut(m_bitmap, key);
    // The same colour is the key of the larger drawing.
    if (!m_bitmapHiDpi.isNull())
        KeyOut(m_bitmapHiDpi, key);
}

void CBitmapStatic::SetDrawFocusRect(bool on, bool redraw) {
    m_bDrawFocusRect = on;
    if (redraw)
        update();
}

QSize CBitmapStatic::sizeHint() const {
    return m_bHasBitmap ? QSize(m_nWidth, m_nHeight) : QWidget::sizeHint();
}

void CBitmapStatic::paintEvent(QPaintEvent*) {
    QPainter target(this);
    const QRect rc = m_rcDraw.isValid() ? m_rcDraw : rect();
    CMemoryDC dc(target, rc,
                 m_bTransparent ? CMemoryDC::FILL_BACKGROUND_COPY
                                : CMemoryDC::FILL_BACKGROUND_COLOR,
                 palette().color(backgroundRole()));
    QPainter& p = dc.Painter();
    // Each paint starts from a fresh buffer, so an old focus rectangle is
    // already gone.
    if (m_bFocusRectShown && (m_bTransparent || !m_bHasBitmap))
        m_bFocusRectShown = false;
    // The picture covers its logical size; on a screen with more device
    // pixels to the pixel the larger drawing fills them one to one.
    if (m_bHasBitmap) {
        const QPaintDevice* device = target.device();
        const bool hiDpi = !m_bitmapHiDpi.isNull() && device && device->devicePixelRatioF() > 1.25;
        p.drawImage(QRect(0, 0, m_nWidth, m_nHeight), hiDpi ? m_bitmapHiDpi : m_bitmap);
    }
    if (m_bDrawFocusRect && m_bHasFocus) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = rc;
        // Shown whenever the control has the focus, not only after keyboard use.
        opt.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        opt.backgroundColor = palette().color(backgroundRole());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
        m_bFocusRectShown = true;
    }
}

void CBitmapStatic::focusInEvent(QFocusEvent* event) {
    m_bHasFocus = true;
    update();
    QWidget::focusInEvent(event);
}

void CBitmapStatic::focusOutEvent(QFocusEvent* event) {
    m_bHasFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

void CBitmapStatic::keyPressEvent(QKeyEvent* event) {
    // With the focus the control takes every key (Tab is handled before it
    // gets here), so Enter and Escape do not reach the dialog.
    event->accept();
}
