#pragma once
#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>

// Colour argument of SetPicture that stands for the colour of the bitmap's
// pixel at (x, y). Other values are colour values 0x00BBGGRR.
inline constexpr std::uint32_t BITMAP_COLOR_FROM_PIXEL = 0xFF000000u;

// A picture control that paints a bitmap resource itself, optionally with one
// colour of the bitmap transparent so that the parent shows through. Painting
// goes through a CMemoryDC; nothing is erased before painting.
class CBitmapStatic : public QWidget {
    Q_OBJECT
public:
    explicit CBitmapStatic(QWidget* parent = nullptr);
    ~CBitmapStatic() override;

    // Loads and shows bitmap resource bitmapId (0 removes the picture) and
    // gives the control the bitmap's size at its current position. secondId
    // is unused (no second image). False when bitmapId names no bitmap; the
    // control then has no bitmap.
    bool SetPicture(int bitmapId, int secondId, bool transparent, std::uint32_t transparentColour,
                    int x, int y);

    // Whether a focus rectangle is shown while the control has the focus.
    void SetDrawFocusRect(bool on, bool redraw);

    bool HasBitmap() const { return m_bHasBitmap; }
    // The bitmap resource shown, 0 without a bitmap.
    int GetBitmapId() const { return m_bHasBitmap ? m_nBitmapId : 0; }
    bool IsTransparent() const { return m_bTransparent; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMask(std::uint32_t colour, int x, int y);
    void DeleteBitmaps();

    QImage m_bitmap;      // transparent pixels turned to premultiplied black, alpha 0
    QImage m_bitmapHiDpi; // the same drawn for a higher scale, or null
    QImage m_mask;        // 1 where the pixel has the transparent colour
    int m_nBitmapId = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    QRect m_rcDraw; // invalid until a bitmap is set: the client rectangle then
    bool m_bTransparent = false;
    bool m_bHasBitmap = false;
    bool m_bDrawFocusRect = true;
    bool m_bHasFocus = false;
    bool m_bFocusRectShown = false;
};
