#pragma once
// A row of the device list: the device's transfer object rides with it. The
// row shares the object with the transfer queue and a running worker, so
// deleting the row never frees an object that a transfer still uses.
#include "config/Nodrix.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <memory>

// The device list's columns, left to right.
enum DeviceListColumn : int {
    DEVICE_COLUMN_NAME = 0,
    DEVICE_COLUMN_IP = 1,
    DEVICE_COLUMN_MAC = 2,
    DEVICE_COLUMN_MODEL = 3,
    DEVICE_COLUMN_MASK = 4,
    DEVICE_COLUMN_INTERFACE = 5,
    DEVICE_COLUMN_COUNT = 6,
};

// A row's state image, by its index (DEVICE_IMAGE_CROSS or _TICK), in the
// first column under this role.
inline constexpr int DEVICE_IMAGE_ROLE = Qt::UserRole + 1;
// What the list's owner gives a screen reader to say of a row, as properties
// of the list: the state images' texts by index (QStringList) and the row's
// position ("row %s of %s").
inline constexpr char DEVICE_STATE_TEXTS_PROPERTY[] = "ipbStateTexts";
inline constexpr char DEVICE_ROW_TEXT_PROPERTY[] = "ipbRowText";

class CDeviceListItem : public QTreeWidgetItem {
public:
    explicit CDeviceListItem(std::shared_ptr<CNodrix> item)
        : QTreeWidgetItem(UserType), m_pItem(std::move(item)) {}

    // The address columns sort as numbers (first octet most significant),
    // the others by their text.
    bool operator<(const QTreeWidgetItem& other) const override;
    // A cell is read with its column's heading; the first also with the
    // row's state and position, as they are now.
    QVariant data(int column, int role) const override;

    // The transfer object of a row of the device list, or none.
    static std::shared_ptr<CNodrix> ItemOf(const QTreeWidgetItem* row) {
        if (!row || row->type() != UserType)
            return nullptr;
        return static_cast<const CDeviceListItem*>(row)->m_pItem;
    }
    // That of the list's selected row (single selection), or none.
    static std::shared_ptr<CNodrix> SelectedItemOf(const QTreeWidget* list) {
        for (int r = 0; list && r < list->topLevelItemCount(); ++r)
            if (const QTreeWidgetItem* row = list->topLevelItem(r); row->isSelected())
                return ItemOf(row);
        return nullptr;
    }

private:
    std::shared_ptr<CNodrix> m_pItem;
};
