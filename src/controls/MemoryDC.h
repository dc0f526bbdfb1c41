#pragma once
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>

// A drawing surface in memory over a target painter and rectangle: painting
// goes to an off-screen image that reaches the target in one step when the
// object is destroyed, so the screen never shows a half-drawn state.
// Painter() uses the target's logical coordinates. A printer is drawn on
// directly.
class CMemoryDC {
public:
    enum Fill {
        // Start from what the target already shows in the rectangle. A widget's
        // painter cannot be read back, so the buffer starts transparent and is
        // laid over the target's content at the end: the same picture as
        // copying the background in and the result out.
        FILL_BACKGROUND_COPY,
        // Start from the rectangle filled with the given background colour.
        FILL_BACKGROUND_COLOR,
    };

    CMemoryDC(QPainter& target, const QRect& rect, Fill fill, const QColor& background);
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    QPainter& Painter() { return m_pPainter ? *m_pPainter : m_target; }
    bool IsBuffered() const { return m_pPainter != nullptr; }
    const QRect& GetRect() const { return m_rect; }

private:
    QPainter& m_target;
    QRect m_rect; // in the target's logical coordinates
    Fill m_fill;
    QImage m_bitmap;
    std::unique_ptr<QPainter> m_pPainter;
};
