#pragma once
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QVector>

// Bitmap resources. Pictures with a colour key use pure green (0, 255, 0)
// where the background shows through; their top-left pixel has that colour.
inline constexpr int IDB_DEVICE_STATE = 133; // 32 x 13: red cross, green tick, 16 wide, white key
inline constexpr int IDB_WELCOME = 186;      // 164 x 314: side picture of the welcome screen
inline constexpr int IDB_CONN_REMOTE = 187;  // 156 x 83: device reached over a remote network
inline constexpr int IDB_CONN_DIRECT = 188;  // 156 x 71: device wired directly to the PC
inline constexpr int IDB_CONN_LAN = 189;     // 156 x 72: device on the company LAN
inline constexpr int IDB_DEVICE_STATE_IMAGE_WIDTH = 16;

// Icon resources, each with 16, 32, 48, 64, 128 and 256 pixel images.
inline constexpr int IDI_APP = 152;    // the program's icon (device operations window)
inline constexpr int IDI_WIZARD = 212; // wizard sheet and its dialogs
inline constexpr int IDI_DONE = 215;   // a step of the apply page completed
inline constexpr int IDI_FAILED = 216; // a step of the apply page failed

// The connection pictures also come drawn for scale 2 ("@2x").
inline constexpr int BITMAP_MAX_SCALE = 2;

// The bitmap with this id; a null image/pixmap when id names no bitmap. For a
// device pixel ratio above 1 the drawing made for that scale where there is
// one, its device pixel ratio set, so that it covers the same logical size.
QImage LoadBitmapImage(int id, qreal devicePixelRatio = 1.0);
QPixmap LoadBitmapResource(int id);

// The icon with this id; a null icon when id names no icon.
QIcon LoadIconResource(int id);

// The bitmap cut into images of imageWidth pixels from the left, every pixel
// of maskColour made transparent (an image list built from a bitmap).
// Empty when id names no bitmap or imageWidth is not positive.
QVector<QPixmap> LoadImageList(int id, int imageWidth, QRgb maskColour);
