#pragma once
// What the wizard tells a screen reader beyond what Qt's widgets tell by
// themselves (Qt 6.4 on AT-SPI: no announcements, the characters typed into
// a password field in clear, a list's value only as its name).
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QWidget;

// Installs the layer once per process (later calls do nothing): text events
// of a password field carry stars instead of the characters, focus events
// wait while a page changes, and the controls below get their readings.
void InstallAccessibility();

// Says text at once, as a notification of anchor's window.
void Announce(QWidget* anchor, const QString& text);
// Tests: every text told goes to recorder instead, screen reader or not
// (nullptr: told again).
void SetAnnounceRecorder(std::function<void(const QString&)> recorder);

// A container a screen reader names when the focus enters it (a wizard
// page: its title, description and device), instead of a bare layout.
void MakeNamedPane(QWidget* pane);
// A container that is layout only, never read (the pages' stack).
void MakeLayoutOnly(QWidget* container);

// A page change: from Begin the focus events wait and texts that change are
// not told; End tells where the focus is now, so the user hears the page's
// name and its focused control once the page is filled, not the controls
// the focus passed on the way.
void BeginPageChange();
void EndPageChange();
bool IsPageChanging();

// A modal dialog over window has ended: the window is made active again and
// a screen reader told where its focus is (without a window manager nothing
// gives the focus back, and the reader stays silent).
void ReturnAfterDialog(QWidget* window);

// A list whose current value a screen reader reads, and hears change:
// editable, with a text part that cannot be typed into.
void MakeListSpoken(QComboBox* box);

// A static showing a value beside its caption: a Tab stop read as read-only
// text, named by the caption (its accessible name).
void MakeValueReadable(QLabel* value);

// A static whose text changes are told as they happen ("caption: text" for
// a value), and whose text is told when it appears; any other control is
// told by its name when it appears (a button offered after a result).
void MakeLive(QWidget* widget);
// A live or value static's text changed to text: told unless a page is
// changing or the static is not showing.
void TellTextChange(QLabel* label, const QString& text);

// The text a value static is told with: its name (the caption) and its text.
QString CaptionedReading(const QLabel* value);
