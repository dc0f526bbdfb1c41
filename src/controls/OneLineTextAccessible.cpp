#include "controls/OneLineTextAccessible.h"

COneLineTextAccessible::COneLineTextAccessible(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role) {}

void* COneLineTextAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString COneLineTextAccessible::text(int startOffset, int endOffset) const {
    if (!IsTextReadable() || startOffset > endOffset)
        return QString();
    return WholeText().mid(startOffset, endOffset - startOffset);
}

bool COneLineTextAccessible::ResolveOffset(int& offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    if (!IsTextReadable())
        return false;
    if (offset == -2)
        offset = cursorPosition();
    return true;
}

QString COneLineTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type,
                                             int* startOffset, int* endOffset) const {
    if (!ResolveOffset(offset, startOffset, endOffset))
        return QString();
    if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary &&
        type != QAccessible::NoBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
    // One line: the whole text wherever the offset is.
    *startOffset = 0;
    *endOffset = characterCount();
    return WholeText();
}

QString COneLineTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                                 int* startOffset, int* endOffset) const {
    if (!ResolveOffset(offset, startOffset, endOffset))
        return QString();
    return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
}

QString COneLineTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                                int* startOffset, int* endOffset) const {
    if (!ResolveOffset(offset, startOffset, endOffset))
        return QString();
    return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
}

QString COneLineTextAccessible::attributes(int, int* startOffset, int* endOffset) const {
    // No attributes, in one run over the whole text.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
