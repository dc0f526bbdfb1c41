#pragma once
// Dialog templates as data: every control with its id, kind, rectangle in
// dialog units and style. TemplateBuilder turns a template into widgets.
#include <span>

enum class CtlKind {
    Static,       // text label; wraps like a Windows static
    Picture,      // static showing a bitmap resource (nImage)
    BitmapStatic, // CBitmapStatic: transparent picture, bitmap set by the page
    WhiteRect,    // filled white rectangle
    BlackFrame,   // black line or frame
    PushButton,
    RadioButton, // auto radio button
    CheckBox,    // auto check box
    Edit,
    ComboBox, // drop-down list
    GroupBox,
    Progress,
    IPAddress, // CIPAddressCtrl: four fields 0-255
    Icon,      // static showing a small icon resource (nImage)
    ListView,  // report list: columns, full rows, single selection, no sorting
};

// Style bits of a control.
enum : unsigned {
    CTL_DISABLED = 1u << 0,
    CTL_DEFAULT = 1u << 1,         // default push button
    CTL_MULTILINE = 1u << 2,       // button text wraps
    CTL_PASSWORD = 1u << 3,        // edit shows masked characters
    CTL_GROUP = 1u << 4,           // starts a new group of radio buttons
    CTL_CENTER = 1u << 5,          // text centred
    CTL_REALSIZECONTROL = 1u << 6, // picture scaled to the control's rectangle
    CTL_READONLY = 1u << 7,
    CTL_HIDDEN = 1u << 8, // not shown until the owner shows it
    CTL_RIGHT = 1u << 13, // text aligned right
    // In a window that grows beyond its template's size: the control's width
    // or height grows with it, or the control moves right or down with it.
    CTL_GROW_X = 1u << 9,
    CTL_GROW_Y = 1u << 10,
    CTL_MOVE_X = 1u << 11,
    CTL_MOVE_Y = 1u << 12,
};

struct CONTROL_TEMPLATE {
    int nId;
    CtlKind kind;
    int x, y, cx, cy; // dialog units
    unsigned nStyle = 0;
    int nImage = 0;           // bitmap of a Picture / BitmapStatic
    const char* pszText = ""; // placeholder; the owner sets the real text by key
    int nLabelFor = 0;        // a Static that names this control
};

// Window kinds of a template.
enum class DlgKind {
    Child, // page or banner inside another window; may grow with it
    Popup, // window with caption, of the template's size
};

struct DIALOG_TEMPLATE {
    int nId;
    DlgKind kind;
    int cx, cy; // client size in dialog units
    const char* pszFont;
    int nPointSize;
    std::span<const CONTROL_TEMPLATE> controls;
};

// The template with this id, or nullptr.
const DIALOG_TEMPLATE* FindDialogTemplate(int nId);

// Every template of the program (for tools that show them all).
std::span<const DIALOG_TEMPLATE> AllDialogTemplates();

// Size of a wizard page template, in dialog units.
inline constexpr int WIZARD_PAGE_CX = 319;
inline constexpr int WIZARD_PAGE_CY = 173;
