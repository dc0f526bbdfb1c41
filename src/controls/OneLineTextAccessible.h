#pragma once
// The text a screen reader reads of a one-line widget (a text field, a value
// beside its caption), without the toolkit's faults for such text: Qt 6.4
// reports a text attribute run of no length, and a reader that reads a text
// run by run then drops the last character ("Back office buffe").
#include <QAccessibleWidget>

class COneLineTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    COneLineTextAccessible(QWidget* widget, QAccessible::Role role);

    void* interface_cast(QAccessible::InterfaceType type) override;

    // The text as a reader may read it: whole lines, one run of attributes
    // over all of it, nothing of a text that is not readable.
    QString text(int startOffset, int endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    using QAccessibleWidget::text;

protected:
    // The widget's whole text; IsTextReadable false for a secret, whose
    // characters are counted but never given.
    virtual QString WholeText() const = 0;
    virtual bool IsTextReadable() const { return true; }

private:
    // Offset -2 is the caret's; false when no text may be given there.
    bool ResolveOffset(int& offset, int* startOffset, int* endOffset) const;
};
