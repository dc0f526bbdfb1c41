#include "controls/Accessibility.h"

#include "controls/LineEditAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <vector>

namespace {

// Widget properties that choose the reading the factory gives a widget.
constexpr char READING_PROPERTY[] = "ipbReading";
constexpr char LIVE_PROPERTY[] = "ipbLive";
enum Reading { READING_NONE, READING_PANE, READING_LAYOUT, READING_VALUE, READING_NOTICE };

QAccessible::UpdateHandler s_previousHandler = nullptr;
bool s_bInstalled = false;
bool s_bPageChanging = false;
std::function<void(const QString&)> s_recorder;

void UpdateHandler(QAccessibleEvent* event);

// Hands an event on to whoever had it before us: a handler installed
// earlier, else the platform's bridge.
void Forward(QAccessibleEvent* event) {
    if (s_previousHandler) {
        s_previousHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&UpdateHandler);
}

// A password field's text as the screen reader may hear it: nothing for no
// echo, else the field's own mask character.
const QLineEdit* SecretEdit(QObject* object) {
    const auto* edit = qobject_cast<const QLineEdit*>(object);
    return edit && edit->echoMode() != QLineEdit::Normal ? edit : nullptr;
}

QString Masked(const QLineEdit* edit, const QString& text) {
    if (text.isEmpty() || edit->echoMode() == QLineEdit::NoEcho)
        return QString();
    const QChar mask(
        edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
    return QString(text.size(), mask);
}

void UpdateHandler(QAccessibleEvent* event) {
    QObject* object = event->object();
    switch (event->type()) {
    case QAccessible::Focus:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        // Told once the page is ready (EndPageChange): a caret moved by the
        // page's filling would take the focus silently.
        if (s_bPageChanging)
            return;
        // Nor is the caret of a field without the focus: a reader would take
        // that field for the focus and then not read it when it gets it.
        if (event->type() != QAccessible::Focus)
            if (auto* widget = qobject_cast<QWidget*>(object); widget && !widget->hasFocus())
                return;
        break;
    case QAccessible::TextInserted:
        if (const QLineEdit* edit = SecretEdit(object)) {
            auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
            QAccessibleTextInsertEvent masked(object, e->changePosition(),
                                              Masked(edit, e->textInserted()));
            if (!masked.textInserted().isEmpty())
                Forward(&masked);
            return;
        }
        break;
    case QAccessible::TextRemoved:
        if (const QLineEdit* edit = SecretEdit(object)) {
            auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
            QAccessibleTextRemoveEvent masked(object, e->changePosition(),
                                              Masked(edit, e->textRemoved()));
            if (!masked.textRemoved().isEmpty())
                Forward(&masked);
            return;
        }
        break;
    case QAccessible::TextUpdated:
        if (const QLineEdit* edit = SecretEdit(object)) {
            auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
            QAccessibleTextUpdateEvent masked(object, e->changePosition(),
                                              Masked(edit, e->textRemoved()),
                                              Masked(edit, e->textInserted()));
            Forward(&masked);
            return;
        }
        break;
    default:
        break;
    }
    Forward(event);
}

// A static read as read-only text named by its caption, reached by Tab.
class CValueTextAccessible : public COneLineTextAccessible {
public:
    explicit CValueTextAccessible(QLabel* label)
        : COneLineTextAccessible(label, QAccessible::EditableText) {}

    QLabel* Label() const { return static_cast<QLabel*>(widget()); }

    QString text(QAccessible::Text t) const override {
        // The name is the caption's reading, which the caption gave it.
        if (t == QAccessible::Value)
            return Label()->text();
        if (t == QAccessible::Description)
            return QString();
        return COneLineTextAccessible::text(t);
    }
    using COneLineTextAccessible::text;
    QAccessible::State state() const override {
        QAccessible::State s = COneLineTextAccessible::state();
        s.readOnly = true;
        s.editable = false;
        s.focusable = true;
        return s;
    }

    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int characterCount() const override { return static_cast<int>(Label()->text().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}

protected:
    QString WholeText() const override { return Label()->text(); }
};

// What a screen reader hears when told something: a notification whose name
// is the text. A window of its own, off the screen and never active, so that
// the reader says the text alone, not the whole dialog around it first.
class CNotice : public QWidget {
public:
    CNotice()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                               Qt::WindowTransparentForInput) {
        setProperty(READING_PROPERTY, READING_NOTICE);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(-10, -10, 1, 1);
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Only for the object's own class, so that the readings below replace
    // Qt's for these widgets alone.
    if (!widget)
        return nullptr;
    // Every text field, whatever its class (asked first by its own name,
    // then by each base class's).
    if (className == QLatin1String("QLineEdit") && CLineEditAccessible::IsFor(object))
        return new CLineEditAccessible(static_cast<QLineEdit*>(widget));
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    switch (object->property(READING_PROPERTY).toInt()) {
    case READING_PANE:
        return new QAccessibleWidget(widget, QAccessible::Pane);
    case READING_LAYOUT:
        return new QAccessibleWidget(widget, QAccessible::Client);
    case READING_VALUE:
        if (auto* label = qobject_cast<QLabel*>(widget))
            return new CValueTextAccessible(label);
        return nullptr;
    case READING_NOTICE:
        return new QAccessibleWidget(widget, QAccessible::Notification);
    default:
        return nullptr;
    }
}

// Sets the reading of a widget whose interface may already be cached.
void SetReading(QWidget* widget, Reading reading) {
    widget->setProperty(READING_PROPERTY, reading);
    // The next query makes the interface anew, by the factory.
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

// Tells a live static's text when it appears.
class CLiveWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* label = qobject_cast<QLabel*>(watched))
                TellTextChange(label, label->text());
            else if (auto* widget = qobject_cast<QWidget*>(watched); widget && !s_bPageChanging)
                if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget))
                    Announce(widget, iface->text(QAccessible::Name));
        }
        return QObject::eventFilter(watched, event);
    }
};

// Tells a reader where the focus is, as if it had just moved there.
void TellFocus() {
    if (QWidget* focus = QApplication::focusWidget()) {
        QAccessibleEvent event(focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

CLiveWatcher* LiveWatcher() {
    static CLiveWatcher* watcher = new CLiveWatcher(qApp);
    return watcher;
}

} // namespace

void InstallAccessibility() {
    if (s_bInstalled)
        return;
    s_bInstalled = true;
    QAccessible::installFactory(&Factory);
    s_previousHandler = QAccessible::installUpdateHandler(&UpdateHandler);
}

void SetAnnounceRecorder(std::function<void(const QString&)> recorder) {
    s_recorder = std::move(recorder);
}

void Announce(QWidget* anchor, const QString& text) {
    if (!anchor || text.isEmpty())
        return;
    if (s_recorder) {
        s_recorder(text);
        return;
    }
    if (!QAccessible::isActive())
        return;
    // A reader asks for a notice's text when it gets to the event, which may
    // be seconds later under load: a notice is used again only after many
    // others, so that each is still read with its own text.
    constexpr size_t NOTICE_COUNT = 32;
    static std::vector<QPointer<CNotice>> notices;
    static size_t nNext = 0;
    if (notices.size() < NOTICE_COUNT)
        notices.resize(NOTICE_COUNT);
    QPointer<CNotice>& notice = notices[nNext];
    nNext = (nNext + 1) % NOTICE_COUNT;
    if (!notice) {
        notice = new CNotice();
        // Gone with the window it speaks for.
        QObject::connect(anchor->window(), &QObject::destroyed, notice, &QObject::deleteLater);
    }
    notice->setAccessibleName(text);
    notice->show();
    // Shown is what is told; hidden again at once, it never stays on screen.
    QTimer::singleShot(0, notice, [n = notice.data()] { n->hide(); });
}

void MakeNamedPane(QWidget* pane) {
    SetReading(pane, READING_PANE);
}

void MakeLayoutOnly(QWidget* container) {
    SetReading(container, READING_LAYOUT);
}

void BeginPageChange() {
    s_bPageChanging = true;
}

void EndPageChange() {
    if (!s_bPageChanging)
        return;
    s_bPageChanging = false;
    if (QAccessible::isActive())
        TellFocus();
}

void ReturnAfterDialog(QWidget* window) {
    if (!window || !QAccessible::isActive())
        return;
    window = window->window();
    if (!window->isVisible())
        return;
    // Once the caller is done: a dialog it opened next keeps the focus.
    QTimer::singleShot(0, window, [window] {
        if (!window->isVisible())
            return;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
            return;
        window->activateWindow();
        TellFocus();
    });
}

bool IsPageChanging() {
    return s_bPageChanging;
}

void MakeListSpoken(QComboBox* box) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setReadOnly(true);
}

void MakeValueReadable(QLabel* value) {
    // After the flags, which would make it a click focus only.
    value->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    value->setFocusPolicy(Qt::StrongFocus);
    SetReading(value, READING_VALUE);
}

void MakeLive(QWidget* widget) {
    widget->setProperty(LIVE_PROPERTY, true);
    widget->installEventFilter(LiveWatcher());
}

QString CaptionedReading(const QLabel* value) {
    if (value->accessibleName().isEmpty())
        return value->text();
    return value->accessibleName() + QLatin1Char(' ') + value->text();
}

void TellTextChange(QLabel* label, const QString& text) {
    const bool bValue = label->property(READING_PROPERTY).toInt() == READING_VALUE;
    if (!bValue && !label->property(LIVE_PROPERTY).toBool())
        return;
    if (s_bPageChanging || text.isEmpty() || !label->isVisible())
        return;
    Announce(label, bValue ? CaptionedReading(label) : text);
}
