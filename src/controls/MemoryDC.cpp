/*
 * Redirects drawing meant for a painter into an image of the rectangle, which the destructor draws
 * back at the same place; the target painter must therefore stay active until then.
 */
#include "controls/MemoryDC.h"

#include <QPaintDevice>

CMemoryDC::CMemoryDC(QPainter& target, const QRect& rect, Fill fill, const QColor& background)
    : m_target(target), m_rect(rect), m_fill(fill) {
    QPaintDevice* device = target.device();
    // With no buffer painter made on this path, Painter() hands out the target itself and the
    // destructor draws nothing.
    if (!device || device->devType() == QInternal::Printer) {
        if (fill == FILL_BACKGROUND_COLOR)
            target.fillRect(rect, background);
        return;
    }
    if (rect.isEmpty())
        return;
    // The buffer covers the rectangle in the target's logical pixels with as
    // many pixels as the device has there, so it lands one to one, whatever
    // the screen's scale.
    const qreal ratio = device->devicePixelRatioF();
    m_bitmap = QImage(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_bitmap.setDevicePixelRatio(ratio);
    m_bitmap.fill(fill == FILL_BACKGROUND_COPY ? QColor(Qt::transparent) : background);

    m_pPainter = std::make_unique<QPainter>(&m_bitmap);
    // For a rectangle at (10, 20), drawing at (10, 20) lands at (0, 0) in the image.
    m_pPainter->translate(-rect.topLeft());
    m_pPainter->setFont(target.font());
    m_pPainter->setPen(target.pen());
    m_pPainter->setBrush(target.brush());
    m_pPainter->setBackground(target.background());
    m_pPainter->setBackgroundMode(target.backgroundMode());
    m_pPainter->setLayoutDirection(target.layoutDirection());
    m_pPainter->setRenderHints(target.renderHints());
}

CMemoryDC::~CMemoryDC() {
    if (!m_pPainter)
        return;
    m_pPainter->end();
    m_target.save();
    // SourceOver leaves the target visible where the buffer stayed transparent; Source replaces
    // its pixels, alpha included.
    m_target.setCompositionMode(m_fill == FILL_BACKGROUND_COPY
                                    ? QPainter::CompositionMode_SourceOver
                                    : QPainter::CompositionMode_Source);
    m_target.drawImage(m_rect.topLeft(), m_bitmap);
    m_target.restore();
}
