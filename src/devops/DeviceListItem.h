#pragma once
// A row of the device list: the device's transfer object rides with it. The
// row shares the object with the transfer queue and a running worker, so
// deleting the row never frees an object that a transfer still uses.
#include "config/Nodrix.h"

#include <QTreeWidgetItem>
#include <memory>

class CDeviceListItem : public QTreeWidgetItem {
public:
    explicit CDeviceListItem(std::shared_ptr<CNodrix> item)
        : QTreeWidgetItem(UserType), m_pItem(std::move(item)) {}

    const std::shared_ptr<CNodrix>& GetItem() const { return m_pItem; }

    // The transfer object of a row of the device list, or none.
    static std::shared_ptr<CNodrix> ItemOf(const QTreeWidgetItem* row) {
        if (!row || row->type() != UserType)
            return nullptr;
        return static_cast<const CDeviceListItem*>(row)->m_pItem;
    }

private:
    std::shared_ptr<CNodrix> m_pItem;
};
