#pragma once
// Builds the widgets of a dialog template and places them in dialog units,
// computed from the dialog font as Windows does: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth
// of its height.
#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

struct DialogUnits {
    int nBaseX = 6;  // average character width in pixels
    int nBaseY = 13; // character height in pixels

    int X(int dlu) const;
    int Y(int dlu) const;
    // Both edges are mapped, as MapDialogRect does, so neighbours meet exactly.
    QRect Map(int x, int y, int cx, int cy) const;
};

// Property of a radio button whose text wraps inside its rectangle.
inline constexpr char MULTILINE_PROPERTY[] = "ipbMultiLine";
// Properties linking a static that shows a value with the static that names
// it (QObject*): the value's caption, and the caption's value.
inline constexpr char VALUE_CAPTION_PROPERTY[] = "ipbValueCaption";
inline constexpr char CAPTIONED_VALUE_PROPERTY[] = "ipbCaptionedValue";

// A control's text as read out: "&&" is "&", another "&" only marks the
// mnemonic letter.
QString TextWithoutMnemonic(QString text);

// The dialog units of a font.
DialogUnits DialogBaseUnits(const QFont& font);

// A template font: the point size turned into pixels at the screen's logical
// resolution, like a dialog font on Windows, and made larger in proportion
// when the desktop's font is larger than DESKTOP_FONT_POINTS.
QFont DialogFont(const char* family, int nPointSize);
inline constexpr qreal DESKTOP_FONT_POINTS = 9.0; // Qt's and most desktops' default
// How much larger than that the desktop's font is (1 when it is not larger).
qreal DesktopFontScale();

// A font like base with a LOGFONT-style height (positive: cell height,
// negative: character height, in pixels at the usual desktop font, scaled as
// DialogFont scales) and weight (400 normal, 700 bold).
QFont MakeFont(const QFont& base, int nHeight, int nWeight);

// Gives w the template's font and client size (a child template's as its
// minimum: its controls marked to grow or move follow when it grows) and creates every control of
// template nTemplateId as a child of w. Each control's objectName is its id;
// radio buttons of one group are exclusive among themselves; a label names the
// control it is for (its buddy, or the value it captions); Tab follows the
// controls by rows, top to bottom and left to right. Returns the
// dialog units used; an unknown template leaves w alone.
DialogUnits BuildFromTemplate(QWidget* w, int nTemplateId);

// Lets ctl follow w when w grows beyond its minimum size, as the template's
// CTL_GROW_* and CTL_MOVE_* styles in nStyle say.
void AnchorControl(QWidget* w, QWidget* ctl, unsigned nStyle);

// The control with this id among w's descendants, or nullptr.
QWidget* GetDlgItem(const QWidget* w, int nId);

template <class T> T* GetDlgItemAs(const QWidget* w, int nId) {
    return dynamic_cast<T*>(GetDlgItem(w, nId));
}

// Sets a control's text (label, button, group title, edit) and its accessible
// name; a label also names the control it labels. A value label keeps its
// caption's name and gets the text as its accessible description.
void SetDlgItemText(const QWidget* w, int nId, const QString& text);

// The visible text of a control, "" when it has none.
QString GetDlgItemText(const QWidget* w, int nId);

// Enables or disables a control; no effect when the id is unknown.
void EnableDlgItem(const QWidget* w, int nId, bool bEnable);
