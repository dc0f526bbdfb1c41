#include "devops/DeviceListItem.h"

#include "discovery/DeviceList.h"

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
