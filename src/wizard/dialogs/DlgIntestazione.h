#pragma once
#include <QFont>
#include <QString>
#include <QWidget>

// The white banner over the top band of the wizard's pages: the page's title
// in bold, the device being configured beside it, and the page's description.
class CDlgIntestazione : public QWidget {
    Q_OBJECT
public:
    // The banner is built at once and shows strTitle until a page sets its texts.
    explicit CDlgIntestazione(const QString& strTitle, QWidget* pParent = nullptr);

    void SetHeaderTexts(const QString& title, const QString& description);
    // The device being configured, beside the title; "" shows none.
    void SetDeviceText(const QString& device);
    QString GetDeviceText() const;

    QString m_strTitle;

private:
    QFont m_fontBold;
};
