#include "controls/IPAddressCtrl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

constexpr int FIELD_MAX = 255;
constexpr int FIELD_DIGITS = 3;

// QChar::isDigit would also accept the digits of other scripts.
bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

CIPAddressCtrl::CIPAddressCtrl(QWidget* parent) : QWidget(parent) {
    // One tab stop for the whole control, as Windows has it: the first field
    // takes the Tab focus, the others only clicks and the control's own moves.
    // The control itself takes no Tab but does take a label's mnemonic,
    // which hands the focus on to the first field.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* layout = new QHBoxLayout(this);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    layout->setContentsMargins(frame + 1, frame, frame + 1, frame);
    layout->setSpacing(0);
    for (int i = 0; i < FIELD_COUNT; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(FIELD_DIGITS);
        edit->setDragEnabled(false);
        edit->setAcceptDrops(false);
        edit->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] { NotifyChanged(); });
        m_fields[i] = edit;
        layout->addWidget(edit, 1);
        if (i + 1 < FIELD_COUNT) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            dot->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout->addWidget(dot, 0);
        }
    }
    setFocusProxy(m_fields[0]);
    SetAccessibleBaseName(QStringLiteral("IP address"));
}

void CIPAddressCtrl::SetAccessibleBaseName(const QString& name) {
    m_strBaseName = name;
    UpdateAccessibleNames();
}

QString CIPAddressCtrl::GetDottedText() const {
    if (IsBlank())
        return QString();
    QStringList parts;
    for (QLineEdit* edit : m_fields)
        parts << edit->text();
    return parts.join(QLatin1Char('.'));
}

void CIPAddressCtrl::UpdateAccessibleNames() {
    // A screen reader reads the focused field: its name carries the whole
    // address, so the user hears one value and still where the caret is.
    const QString dotted = GetDottedText();
    QString reading = m_strBaseName;
    if (!dotted.isEmpty())
        reading +=
            (reading.endsWith(QLatin1Char(':')) ? QStringLiteral(" ") : QStringLiteral(": ")) +
            dotted;
    setAccessibleName(m_strBaseName);
    for (int i = 0; i < FIELD_COUNT; ++i) {
        const QString field =
            QStringLiteral("%1, field %2 of %3").arg(reading).arg(i + 1).arg(FIELD_COUNT);
        if (m_fields[i]->accessibleName() != field)
            m_fields[i]->setAccessibleName(field);
    }
}

QLineEdit* CIPAddressCtrl::GetFieldEdit(int field) const {
    return field >= 0 && field < FIELD_COUNT ? m_fields[field] : nullptr;
}

// Returns -1 for a blank field or a bad index, which keeps blank apart from a typed 0.
int CIPAddressCtrl::GetFieldValue(int field) const {
    if (field < 0 || field >= FIELD_COUNT || m_fields[field]->text().isEmpty())
        return -1;
    // The limit matters during typing: "299" is announced by textChanged before ConstrainField
    // replaces it, and a listener reading the field then gets 255.
    return std::min(m_fields[field]->text().toInt(), FIELD_MAX);
}

// Returns how many fields are filled; blank ones count as 0 in address. With 10, blank, 0, 7 the
// address is 0x0A000007 and the result 3, so only a result of FIELD_COUNT means a complete
// address.
int CIPAddressCtrl::GetAddress(std::uint32_t& address) const {
    int filled = 0;
    address = 0;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        const int v = GetFieldValue(i);
        if (v >= 0)
            ++filled;
        address = (address << 8) | static_cast<std::uint32_t>(v < 0 ? 0 : v);
    }
    return filled;
}

void CIPAddressCtrl::SetAddress(std::uint32_t address) {
    QStringList parts;
    for (int i = 0; i < FIELD_COUNT; ++i)
        parts << QString::number((address >> (8 * (FIELD_COUNT - 1 - i))) & 0xFF);
    SetFieldTexts(0, parts);
}

void CIPAddressCtrl::ClearAddress() {
    SetFieldTexts(0, QStringList(FIELD_COUNT, QString()));
}

bool CIPAddressCtrl::IsBlank() const {
    for (QLineEdit* edit : m_fields)
        if (!edit->text().isEmpty())
            return false;
    return true;
}

void CIPAddressCtrl::SetFieldFocus(int field) {
    // An index out of range, such as -1, asks for the first blank field, or the first field when
    // none is blank.
    if (field < 0 || field >= FIELD_COUNT) {
        field = 0;
        for (int i = 0; i < FIELD_COUNT; ++i)
            if (m_fields[i]->text().isEmpty()) {
                field = i;
                break;
            }
    }
    GotoField(field, CARET_SELECT_ALL);
}

void CIPAddressCtrl::SetFieldTexts(int first, const QStringList& parts) {
    m_bUpdating = true;
    bool changed = false;
    for (int k = 0; k < parts.size() && first + k < FIELD_COUNT; ++k) {
        QLineEdit* edit = m_fields[first + k];
        if (edit->text() != parts[k]) {
            edit->setText(parts[k]);
            changed = true;
        }
        ConstrainField(first + k);
    }
    m_bUpdating = false;
    if (changed) {
        UpdateAccessibleNames();
        emit AddressChanged();
    }
}

void CIPAddressCtrl::NotifyChanged() {
    if (m_bUpdating)
        return;
    UpdateAccessibleNames();
    emit AddressChanged();
}

void CIPAddressCtrl::ConstrainField(int field) {
    QLineEdit* edit = m_fields[field];
    // setText leaves the caret at the end of the field, which callers have to allow for.
    if (!edit->text().isEmpty() && edit->text().toInt() > FIELD_MAX)
        edit->setText(QString::number(FIELD_MAX));
}

void CIPAddressCtrl::GotoField(int field, Caret caret) {
    QLineEdit* edit = m_fields[field];
    // With a Tab reason the line edit would select its text by itself; this reason leaves the
    // caret to the switch below.
    edit->setFocus(Qt::OtherFocusReason);
    switch (caret) {
    case CARET_START:
        edit->setCursorPosition(0);
        break;
    case CARET_END:
        edit->setCursorPosition(edit->text().size());
        break;
    case CARET_SELECT_ALL:
        edit->selectAll();
        break;
    }
}

int CIPAddressCtrl::IndexOf(QObject* object) const {
    for (int i = 0; i < FIELD_COUNT; ++i)
        if (m_fields[i] == object)
            return i;
    return -1;
}

void CIPAddressCtrl::Paste(int field, const QString& clip) {
    const QString text = clip.trimmed();
    static const QRegularExpression dotted(QStringLiteral("^\\d{0,3}(\\.\\d{0,3}){0,3}$"));
    if (text.isEmpty() || !dotted.match(text).hasMatch()) {
        QApplication::beep();
        return;
    }
    const QStringList parts = text.split(QLatin1Char('.'));
    QLineEdit* edit = m_fields[field];
    if (parts.size() == 1) {
        // Digits only: into this field as if typed over the selection.
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int end = edit->hasSelectedText() ? start + edit->selectedText().size() : start;
        // With "92" selected in "192", pasting "0" gives "1" + "0" = "10".
        const QString result = edit->text().left(start) + text + edit->text().mid(end);
        // Refused as a whole rather than cut: "19" with "21" pasted at its end would need four
        // digits.
        if (result.size() > FIELD_DIGITS) {
            QApplication::beep();
            return;
        }
        edit->setText(result);
        ConstrainField(field);
        // setText moved the caret to the end; this puts it back behind the pasted digits.
        edit->setCursorPosition(std::min<int>(start + text.size(), edit->text().size()));
        return;
    }
    // A whole address fills all four fields; a part of one fills from here.
    const int first = parts.size() == FIELD_COUNT ? 0 : field;
    // Parts beyond the last field are dropped: "10.0" pasted into the last field stores 10 there,
    // and the focus index below is limited in the same way.
    SetFieldTexts(first, parts);
    GotoField(std::min<int>(first + parts.size() - 1, FIELD_COUNT - 1), CARET_END);
}

// True means the key is used up; false lets the line edit handle it.
bool CIPAddressCtrl::HandleKey(int field, QKeyEvent* event) {
    QLineEdit* edit = m_fields[field];
    if (event->matches(QKeySequence::Paste)) {
        Paste(field, QApplication::clipboard()->text());
        return true;
    }
    if (event->key() == Qt::Key_Backtab && field > 0) {
        // Shift+Tab leaves the control backwards, as from the first field.
        m_fields[0]->setFocus(Qt::OtherFocusReason);
        // The copy comes back through this method with field 0, skips this branch and reaches Qt's
        // own focus handling. Without it Shift+Tab would stop at the first field and need a second
        // press.
        QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(m_fields[0], &again);
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        // Returns before m_iMovedOnTo is cleared, so holding Shift to type a "." does not forget
        // the move.
        return false; // a modifier alone is no key of its own
    default:
        break;
    }
    // A "." typed right after the third digit moved on is the one the user
    // meant for that move: it must not move again. Any other key ends that.
    const bool justMovedOn = m_iMovedOnTo == field;
    m_iMovedOnTo = -1;
    const int len = edit->text().size();
    const int pos = edit->cursorPosition();
    const bool sel = edit->hasSelectedText();
    // The keypad flag is masked out, so keypad arrows count as unmodified.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Right:
            // With a selection the line edit gets the key first and only collapses it; the next
            // press at the end moves on.
            if (!sel && pos == len && field + 1 < FIELD_COUNT) {
                GotoField(field + 1, CARET_START);
                return true;
            }
            return false;
        case Qt::Key_Left:
        case Qt::Key_Backspace:
            // Backspace at the start of a field only moves; it deletes nothing in the field
            // before.
            if (!sel && pos == 0 && field > 0) {
                GotoField(field - 1, CARET_END);
                return true;
            }
            return false;
        case Qt::Key_Home:
            if (field > 0) {
                GotoField(0, CARET_START);
                return true;
            }
            return false;
        case Qt::Key_End:
            if (field + 1 < FIELD_COUNT) {
                GotoField(FIELD_COUNT - 1, CARET_END);
                return true;
            }
            return false;
        default:
            break;
        }
    }
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (mods & (Qt::ControlModifier | Qt::AltModifier)))
        return false; // editing and navigation keys keep the line edit's meaning
    const QChar c = text.at(0);
    if (IsAsciiDigit(c)) {
        // Counts the length after the insertion: a full field with one digit selected gives 3 - 1
        // + 1 = 3 and takes the digit, without a selection 4 and refuses it.
        const int selLen = sel ? edit->selectedText().size() : 0;
        if (len - selLen + 1 > FIELD_DIGITS)
            return true;          // the field is full
        edit->insert(QString(c)); // replaces the selection, if any
        ConstrainField(field);
        // The third digit typed at the end completes the field.
        if (edit->text().size() == FIELD_DIGITS && edit->cursorPosition() == FIELD_DIGITS &&
            field + 1 < FIELD_COUNT) {
            // Selecting the next field lets the following digit replace its old value; a full
            // field would refuse it otherwise.
            GotoField(field + 1, CARET_SELECT_ALL);
            m_iMovedOnTo = field + 1;
        }
        return true;
    }
    if ((c == QLatin1Char('.') || c == QLatin1Char(' ')) && !justMovedOn && len > 0 &&
        field + 1 < FIELD_COUNT)
        GotoField(field + 1, CARET_SELECT_ALL);
    return true; // anything else is not part of an address
}

bool CIPAddressCtrl::eventFilter(QObject* watched, QEvent* event) {
    const int field = IndexOf(watched);
    if (field < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        m_iClickedInto = -1; // the focus came by a click elsewhere in the control
        return HandleKey(field, static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
        // A click into a field from elsewhere takes its whole number, so that
        // what is typed next replaces it (a caret after a shown 0 would make
        // 192 into 019). Within the focused field a click places the caret.
        // The click gives the focus before the field sees the press.
        if (m_iClickedInto == field) {
            m_iClickedInto = -1;
            m_fields[field]->selectAll();
            return true;
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        m_iClickedInto = event->type() == QEvent::FocusIn &&
                                 static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason
                             ? field
                             : -1;
        if (event->type() == QEvent::FocusOut) {
            ConstrainField(field);
            if (m_iMovedOnTo == field)
                m_iMovedOnTo = -1;
        }
        update(); // the frame shows the focus of the whole control
        break;
    case QEvent::ContextMenu: {
        // The standard menu, with Paste going through the address rules.
        QLineEdit* edit = m_fields[field];
        QMenu* menu = edit->createStandardContextMenu();
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("edit-paste")) {
                action->disconnect();
                connect(action, &QAction::triggered, this,
                        [this, field] { Paste(field, QApplication::clipboard()->text()); });
            }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CIPAddressCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionFrame opt;
    opt.initFrom(this);
    opt.rect = rect();
    opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this);
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    // initFrom sees the focus of the first field only, through the focus proxy; the loop adds the
    // others.
    for (QLineEdit* edit : m_fields)
        if (edit->hasFocus())
            opt.state |= QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
}

QSize CIPAddressCtrl::sizeHint() const {
    const QFontMetrics fm(font());
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int field = fm.horizontalAdvance(QStringLiteral("0000"));
    const int dot = fm.horizontalAdvance(QLatin1Char('.')) + 2;
    // The final 2 * frame + 2 repeats the layout's side margins of frame + 1 each. A field 28
    // wide, a dot 5 and a frame 1 give 112 + 15 + 4 = 131.
    return QSize(FIELD_COUNT * field + (FIELD_COUNT - 1) * dot + 2 * frame + 2,
                 std::max(fm.height(), m_fields[0]->minimumSizeHint().height()) + 2 * frame);
}

QSize CIPAddressCtrl::minimumSizeHint() const {
    return sizeHint();
}
