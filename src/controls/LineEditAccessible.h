#pragma once
// A text field as a screen reader meets it: what Qt's own reading gives
// (role, state, name from its label, value, editing), with its text, its
// selection and its attributes reported whole (see COneLineTextAccessible).
// A password field's characters are never given, only counted.
#include "controls/OneLineTextAccessible.h"

class QLineEdit;

class CLineEditAccessible : public COneLineTextAccessible, public QAccessibleEditableTextInterface {
public:
    explicit CLineEditAccessible(QLineEdit* edit);

    // A spin box's text part, which the spin box reads itself, gets none.
    static bool IsFor(const QObject* object);

    QLineEdit* LineEdit() const;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    using COneLineTextAccessible::text;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

protected:
    QString WholeText() const override;
    bool IsTextReadable() const override;

private:
    // Sets the text as if typed: refused while read-only or not valid.
    void SetEditedText(const QString& text);
};
