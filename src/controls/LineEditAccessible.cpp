/*
 * Lets assistive technology read and edit a QLineEdit. Queries about text, caret and selection go
 * straight to the widget, so no copy can go stale, and several fall back to COneLineTextAccessible
 * where this class has no answer. Changes by setText, deleteText, insertText and replaceText each
 * build the complete new text and end in SetEditedText, which applies the field's read-only state
 * and validator.
 */
#include "controls/LineEditAccessible.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

CLineEditAccessible::CLineEditAccessible(QLineEdit* edit)
    : COneLineTextAccessible(edit, QAccessible::EditableText) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

// A null object fails the cast, so its name is never asked for. The excluded name is the one Qt
// gives the editor inside a spin box.
bool CLineEditAccessible::IsFor(const QObject* object) {
    return qobject_cast<const QLineEdit*>(object) &&
           object->objectName() != QLatin1String("qt_spinbox_lineedit");
}

// The unchecked cast holds because the constructor accepts nothing but a QLineEdit.
QLineEdit* CLineEditAccessible::LineEdit() const {
    return static_cast<QLineEdit*>(widget());
}

void* CLineEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast to the exact base comes before the conversion to void*, since with several bases
    // the address of that part can differ from this.
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return COneLineTextAccessible::interface_cast(type);
}

QString CLineEditAccessible::text(QAccessible::Text type) const {
    QString text;
    if (type == QAccessible::Value) {
        // A password as stars, as many as its characters.
        if (LineEdit()->echoMode() == QLineEdit::Normal)
            text = LineEdit()->text();
        else if (LineEdit()->echoMode() != QLineEdit::NoEcho)
            text = QString(LineEdit()->text().size(), QLatin1Char('*'));
    }
    // An empty field and NoEcho both arrive here without text, so the base class answers for them
    // too.
    if (text.isEmpty())
        text = COneLineTextAccessible::text(type);
    // The placeholder serves as description only when the base class has none.
    if (text.isEmpty() && type == QAccessible::Description)
        text = LineEdit()->placeholderText();
    return text;
}

void CLineEditAccessible::setText(QAccessible::Text type, const QString& text) {
    if (type != QAccessible::Value) {
        COneLineTextAccessible::setText(type, text);
        return;
    }
    SetEditedText(text);
}

QAccessible::State CLineEditAccessible::state() const {
    QAccessible::State state = COneLineTextAccessible::state();
    state.editable = true;
    state.readOnly = LineEdit()->isReadOnly();
    // True for NoEcho and PasswordEchoOnEdit as well, not just Password.
    state.passwordEdit = LineEdit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

void CLineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    // With no selection, or an index other than 0, both offsets collapse to the caret.
    if (selectionIndex != 0 || !LineEdit()->hasSelectedText()) {
        *startOffset = *endOffset = cursorPosition();
        return;
    }
    *startOffset = LineEdit()->selectionStart();
    *endOffset = LineEdit()->selectionEnd();
}

int CLineEditAccessible::selectionCount() const {
    return LineEdit()->hasSelectedText() ? 1 : 0;
}

void CLineEditAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void CLineEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        LineEdit()->deselect();
}

void CLineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // QLineEdit wants a start and a length: offsets 2 and 5 become start 2, length 3.
    if (selectionIndex == 0)
        LineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int CLineEditAccessible::cursorPosition() const {
    return LineEdit()->cursorPosition();
}

void CLineEditAccessible::setCursorPosition(int position) {
    LineEdit()->setCursorPosition(position);
}

int CLineEditAccessible::characterCount() const {
    return static_cast<int>(LineEdit()->text().size());
}

QRect CLineEditAccessible::characterRect(int offset) const {
    if (!IsTextReadable() || offset < 0 || offset >= characterCount())
        return QRect();
    // From the caret's place, which the field gives scrolled and in its
    // margins: the caret is drawn centred on its x.
    const QLineEdit* edit = LineEdit();
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QString shown = edit->displayText();
    const QFontMetrics metrics(edit->font());
    // QRect's right() is left + width - 1, so this is the centre: left 10 and width 3 give (10 +
    // 12 + 1) / 2 = 11.
    const int caretX = (caret.left() + caret.right() + 1) / 2;
    // With the caret at 3, offset 1 lies left of it by the width of characters 1 and 2.
    const int x = caretX + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(edit->cursorPosition()));
    const QRect rect(x, caret.top(), metrics.horizontalAdvance(shown.mid(offset, 1)),
                     metrics.height());
    return rect.translated(edit->mapToGlobal(QPoint(0, 0)));
}

int CLineEditAccessible::offsetAtPoint(const QPoint& point) const {
    return LineEdit()->cursorPositionAt(LineEdit()->mapFromGlobal(point));
}

void CLineEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // The end goes first so that the caret finishes at startIndex; the user's own caret position
    // is not restored.
    LineEdit()->setCursorPosition(endIndex);
    LineEdit()->setCursorPosition(startIndex);
}

void CLineEditAccessible::deleteText(int startOffset, int endOffset) {
    // text() returns a copy, so the field stays untouched until SetEditedText accepts the result.
    // Offsets 1 to 3 of "abcd" leave "ad".
    SetEditedText(LineEdit()->text().remove(startOffset, endOffset - startOffset));
}

void CLineEditAccessible::insertText(int offset, const QString& text) {
    SetEditedText(LineEdit()->text().insert(offset, text));
}

void CLineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    SetEditedText(LineEdit()->text().replace(startOffset, endOffset - startOffset, text));
}

QString CLineEditAccessible::WholeText() const {
    return LineEdit()->text();
}

bool CLineEditAccessible::IsTextReadable() const {
    return LineEdit()->echoMode() == QLineEdit::Normal;
}

void CLineEditAccessible::SetEditedText(const QString& text) {
    QLineEdit* edit = LineEdit();
    if (edit->isReadOnly())
        return;
    // What typing could not give is refused (setText keeps the length bound).
    QString edited = text;
    int nPos = 0;
    // Intermediate input passes, as it does while typing. The validator may rewrite edited, and
    // that rewritten text is what gets set.
    if (edit->validator() && edit->validator()->validate(edited, nPos) == QValidator::Invalid)
        return;
    // setText also moves the caret to the end and clears the undo history.
    edit->setText(edited);
}
