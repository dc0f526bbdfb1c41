#include "wizard/dialogs/DlgIntestazione.h"

#include "resources/Resource.h"
#include "resources/TemplateBuilder.h"

CDlgIntestazione::CDlgIntestazione(const QString& strTitle, QWidget* pParent)
    : QWidget(pParent), m_strTitle(strTitle) {
    // White in every desktop palette, so the text must be set dark as well:
    // a dark palette's light text would vanish on it.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    BuildFromTemplate(this, IDD_INTESTAZIONE);

    SetDlgItemText(this, IDC_INT_LBL_TITOLO, m_strTitle);
    QWidget* title = GetDlgItem(this, IDC_INT_LBL_TITOLO);
    m_fontBold = MakeFont(title->font(), 13, 700);
    title->setFont(m_fontBold);
}

void CDlgIntestazione::SetHeaderTexts(const QString& title, const QString& description) {
    m_strTitle = title;
    SetDlgItemText(this, IDC_INT_LBL_TITOLO, title);
    SetDlgItemText(this, IDC_INT_LBL_DESCRIZIONE, description);
}

void CDlgIntestazione::SetDeviceText(const QString& device) {
    SetDlgItemText(this, IDC_INT_LBL_DISPOSITIVO, device);
}

QString CDlgIntestazione::GetDeviceText() const {
    return GetDlgItemText(this, IDC_INT_LBL_DISPOSITIVO);
}
