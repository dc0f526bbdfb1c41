#include "devops/DeviceListItem.h"

#include "app/TextTemplate.h"
#include "discovery/DeviceList.h"

#include <QStringList>

bool CDeviceListItem::operator<(const QTreeWidgetItem& other) const {
    const int nColumn = treeWidget() ? treeWidget()->sortColumn() : DEVICE_COLUMN_IP;
    if (nColumn != DEVICE_COLUMN_IP && nColumn != DEVICE_COLUMN_MASK)
        return QTreeWidgetItem::operator<(other);
    const std::shared_ptr<CNodrix> a = m_pItem;
    const std::shared_ptr<CNodrix> b = ItemOf(&other);
    // Without a device on both sides there is no address to compare.
    if (!a || !a->m_pDevice || !b || !b->m_pDevice)
        return QTreeWidgetItem::operator<(other);
    return nColumn == DEVICE_COLUMN_IP
               ? IsRowAddressBefore(a->m_pDevice->ipAddress, b->m_pDevice->ipAddress)
               : IsRowAddressBefore(a->m_pDevice->netMask, b->m_pDevice->netMask);
}

QVariant CDeviceListItem::data(int column, int role) const {
    const QTreeWidget* list = treeWidget();
    if (role != Qt::AccessibleTextRole || !list)
        return QTreeWidgetItem::data(column, role);
    // The heading whole: the header may show it cut for room.
    const QTreeWidgetItem* header = list->headerItem();
    const QString heading =
        header->toolTip(column).isEmpty() ? header->text(column) : header->toolTip(column);
    QString reading = text(column);
    if (!heading.isEmpty())
        reading = heading + QStringLiteral(": ") + reading;
    if (column != DEVICE_COLUMN_NAME)
        return reading;
    const QStringList states = list->property(DEVICE_STATE_TEXTS_PROPERTY).toStringList();
    const int nImage = QTreeWidgetItem::data(column, DEVICE_IMAGE_ROLE).toInt();
    if (nImage >= 0 && nImage < states.size() && !states[nImage].isEmpty())
        reading += QStringLiteral(", ") + states[nImage];
    const QString rowText = list->property(DEVICE_ROW_TEXT_PROPERTY).toString();
    const int nRow = list->indexOfTopLevelItem(const_cast<CDeviceListItem*>(this));
    if (!rowText.isEmpty() && nRow >= 0)
        reading += QStringLiteral(", ") +
                   QString::fromStdString(FormatTextTemplate(
                       rowText.toStdString(),
                       {std::to_string(nRow + 1), std::to_string(list->topLevelItemCount())}));
    return reading;
}
