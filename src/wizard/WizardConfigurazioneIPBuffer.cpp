/*
 * Builds the wizard's sheet, switches its pages and keeps what they share. The pages live in a
 * stack and are found by index; a page's controls are created when it is first entered. Clicks on
 * the sheet's buttons go to the active page, which may refuse Finish or Cancel, while the sheet
 * itself moves nowhere on Back or Next. Pages read each other's results through the getters: the
 * connection and device come from the first pages directly, the settings from the shared answers.
 * RunWizard has to come first, as it adds the pages before the dialog is initialised and run.
 */
#include "wizard/WizardConfigurazioneIPBuffer.h"

#include "app/Settings.h"
#include "config/ConfigKey.h"
#include "config/ConfigStore.h"
#include "config/Nodrix.h"
#include "config/SendRules.h"
#include "controls/Accessibility.h"
#include "devops/DeviceOpsOwner.h"
#include "devops/WinEtherCfgDlg.h"
#include "host/AddressProposal.h"
#include "resources/DialogTemplates.h"
#include "resources/Images.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"
#include "wizard/dialogs/DlgIntestazione.h"
#include "wizard/pages/Step10Summary.h"
#include "wizard/pages/Step11Apply.h"
#include "wizard/pages/Step1Connection.h"
#include "wizard/pages/Step2aDeviceList.h"
#include "wizard/pages/Step2bDeviceAddress.h"
#include "wizard/pages/Step3Authentication.h"
#include "wizard/pages/Step4Identity.h"
#include "wizard/pages/Step5NetworkMode.h"
#include "wizard/pages/Step6Network.h"
#include "wizard/pages/Step6_7Serial.h"
#include "wizard/pages/Step7AlarmMode.h"
#include "wizard/pages/Step8AlarmMail.h"
#include "wizard/pages/Step9Dns.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Layout of the sheet in dialog units: the page under the banner, an etched
// line, then the buttons at the bottom right.
constexpr int SHEET_MARGIN = 7;
// The sheet is derived from the page size, so a change of page size moves everything else. With a
// page width W, CANCEL_X is W + 14 - 7 - 50 = W - 43, NEXT_X is W - 100 and BACK_X is W - 150:
// Back and Next touch, and a margin of 7 separates Next from Cancel. With a page height H, the
// line is at H + 11, the buttons at H + 18 and the sheet is H + 39 high.
constexpr int SHEET_CX = WIZARD_PAGE_CX + 2 * SHEET_MARGIN;
constexpr int LINE_Y = SHEET_MARGIN + WIZARD_PAGE_CY + 4;
constexpr int BUTTON_Y = LINE_Y + 7;
constexpr int BUTTON_CX = 50;
constexpr int BUTTON_CY = 14;
constexpr int SHEET_CY = BUTTON_Y + BUTTON_CY + SHEET_MARGIN;
constexpr int CANCEL_X = SHEET_CX - SHEET_MARGIN - BUTTON_CX;
constexpr int NEXT_X = CANCEL_X - SHEET_MARGIN - BUTTON_CX;
constexpr int BACK_X = NEXT_X - BUTTON_CX;

} // namespace

CWizardConfigurazioneIPBuffer::CWizardConfigurazioneIPBuffer(const QString& caption,
                                                             QWidget* pParent, int nStartPage)
    : CDialogBase(0, pParent), m_hIcon(LoadIconResource(IDI_WIZARD)), m_nStartPage(nStartPage) {
    // Makes the base class swallow the Escape key and turns reject() into a no-op, so a close
    // request does not end the wizard either. Leaving goes through Cancel, where the active page
    // is asked first.
    m_bEscapeIgnored = true;
    setWindowTitle(caption);
    // Template 0 means the base class has computed no dialog units. They must be set from this
    // font before the first use of m_du below, or the whole layout would be scaled wrongly.
    const QFont font = DialogFont("Tahoma", 8);
    setFont(font);
    m_du = DialogBaseUnits(font);
    // The sheet may grow: the pages with it, the buttons staying bottom right.
    setMinimumSize(m_du.X(SHEET_CX), m_du.Y(SHEET_CY));
    resize(minimumSize());
    setSizeGripEnabled(true);

    m_pStack = new QStackedWidget(this);
    // The pages speak for themselves; the stack is layout only.
    MakeLayoutOnly(m_pStack);
    m_pStack->setGeometry(m_du.Map(SHEET_MARGIN, SHEET_MARGIN, WIZARD_PAGE_CX, WIZARD_PAGE_CY));
    AnchorControl(this, m_pStack, CTL_GROW_X | CTL_GROW_Y);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(m_du.Map(SHEET_MARGIN, LINE_Y, SHEET_CX - 2 * SHEET_MARGIN, 2));
    AnchorControl(this, line, CTL_GROW_X | CTL_MOVE_Y);

    auto makeButton = [this](int nId, int x) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::number(nId));
        button->setGeometry(m_du.Map(x, BUTTON_Y, BUTTON_CX, BUTTON_CY));
        button->setAutoDefault(true);
        AnchorControl(this, button, CTL_MOVE_X | CTL_MOVE_Y);
        return button;
    };
    m_pBack = makeButton(ID_WIZBACK, BACK_X);
    m_pNext = makeButton(ID_WIZNEXT, NEXT_X);
    // Shares the place of Next. SetWizardButtons shows one of the two and hides the other, so they
    // do not overlap on screen.
    m_pFinish = makeButton(ID_WIZFINISH, NEXT_X);
    m_pCancel = makeButton(IDCANCEL, CANCEL_X);
    m_pNext->setDefault(true);
    m_pFinish->hide();
    connect(m_pBack, &QPushButton::clicked, this, &CWizardConfigurazioneIPBuffer::OnBack);
    connect(m_pNext, &QPushButton::clicked, this, &CWizardConfigurazioneIPBuffer::OnNext);
    connect(m_pFinish, &QPushButton::clicked, this, &CWizardConfigurazioneIPBuffer::OnFinish);
    connect(m_pCancel, &QPushButton::clicked, this, &CWizardConfigurazioneIPBuffer::OnCancel);
}

CWizardConfigurazioneIPBuffer::~CWizardConfigurazioneIPBuffer() {
    // The override cursor belongs to the whole application, not to this window: a sheet destroyed
    // while busy would otherwise leave the wait cursor behind.
    EndBusy();
}

// The pages are built on the first run and reused by a later one, so what they hold carries over.
// Any result other than ID_WIZFINISH counts as not finished.
bool CWizardConfigurazioneIPBuffer::RunWizard() {
    if (m_pages.empty())
        BuildPages();
    return DoModal() == ID_WIZFINISH;
}

// The order here defines the page indexes and must agree with the PAGE_ constants used for lookup.
// It does not follow the step numbers throughout: Step6_7 comes after Step10, at index 11, and
// Step11 is at index 12.
void CWizardConfigurazioneIPBuffer::BuildPages() {
    AddPage(new CWizardIPBufferSelezioneCollegamentoStep1());
    AddPage(new CWizardIPBufferStepSelezionaDispositivoStep2a());
    AddPage(new CWizardIPBufferStepSelezionaIndirizzoIPStep2b());
    AddPage(new CWizardIPBufferAutentificazioneStep3());
    AddPage(new CWizardIPBufferGestioneDelDispositiviStep4());
    AddPage(new CWizardIPBufferSceltaRilevazioneParametriStep5());
    AddPage(new CWizardIPBufferConfigurazioneReteStep6());
    AddPage(new CWizardIPBufferSelezioneInvioAllarmiStep7());
    AddPage(new CWizardIPBufferConfigurazioneAllarmiStep8());
    AddPage(new CWizardIPBufferImpostazioneDNSStep9());
    AddPage(new CWizardIPBufferRiepilogoDeiDatiStep10());
    AddPage(new CWizardIPBufferConfigurazioneAlCentralinoStep6_7());
    AddPage(new CWizardIPBufferSalvataggioImpostazioniStep11());
}

void CWizardConfigurazioneIPBuffer::AddPage(CWizardPage* pPage) {
    MakeNamedPane(pPage);
    // The stack becomes the page's parent and deletes it, so m_pages must not. The first page
    // added also becomes the current one at once, before its controls are created.
    m_pStack->addWidget(pPage);
    m_pages.push_back(pPage);
}

// Runs on each DoModal, before the sheet is shown. The button texts are therefore loaded again on
// every run, while the banner is created once and kept.
void CWizardConfigurazioneIPBuffer::OnInitDialog() {
    setWindowIcon(m_hIcon);
    SetDlgItemText(this, ID_WIZBACK, LoadText(IDS_CMD_INDIETRO));
    SetDlgItemText(this, ID_WIZNEXT, LoadText(IDS_CMD_AVANTI));
    SetDlgItemText(this, ID_WIZFINISH, LoadText(IDS_CMD_FINE));
    SetDlgItemText(this, IDCANCEL, LoadText(IDS_CMD_ANNULLA));
    if (!m_pHeader) {
        m_pHeader = new CDlgIntestazione(QStringLiteral("Sarvik IP Buffer"), this);
        m_pHeader->move(0, 0);
        AnchorControl(this, m_pHeader, CTL_GROW_X);
    }
    // The banner covers the free top band of the pages.
    m_pHeader->raise();
    m_pHeader->show();
    SetActivePage(m_nStartPage);
}

// Enters a page: creates it if needed, brings it to the front, fits the sheet to it and places the
// focus. An index out of range leaves the current page as it is.
void CWizardConfigurazioneIPBuffer::SetActivePage(int nIndex) {
    CWizardPage* page = GetPage(nIndex);
    if (!page)
        return;
    // A screen reader hears the page once it is entered and filled, not the
    // controls the focus passes on the way.
    BeginPageChange();
    // A zero timer fires when control is back in the event loop, so the page change ends after all
    // the steps below, the focus move included.
    QTimer::singleShot(0, this, [] { EndPageChange(); });
    // Must precede the steps below: the fit reads the page's minimum size and the focus search
    // needs its controls to exist.
    if (!page->IsCreated())
        page->Create(this);
    // FitActivePage and GetActiveIndex ask the stack for its current widget, so the switch has to
    // come before the fit.
    m_pStack->setCurrentWidget(page);
    FitActivePage();
    // Focus goes to the page's first control that takes it, as on a dialog.
    if (!page->isAncestorOf(QApplication::focusWidget()))
        for (QWidget* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) {
                // Just the page's direct children are searched, in child order, and the first
                // enabled one that accepts Tab wins. Focus already inside the page is left where
                // it is.
                w->setFocus();
                break;
            }
}

// Sets the sheet's minimum to its normal size plus whatever the page needs beyond the standard
// page area. Each axis counts by itself and not below zero: a page whose minimum is 20 pixels
// wider and 5 lower than standard gives 20 x 0, so the sheet's minimum grows by 20 in width and
// keeps its height. Entering a standard page afterwards takes the minimum back.
void CWizardConfigurazioneIPBuffer::FitActivePage() {
    const QWidget* page = m_pStack->currentWidget();
    const QSize beyond =
        page ? (page->minimumSize() - m_du.Map(0, 0, WIZARD_PAGE_CX, WIZARD_PAGE_CY).size())
                   .expandedTo(QSize(0, 0))
             : QSize();
    const QSize wanted(m_du.X(SHEET_CX) + beyond.width(), m_du.Y(SHEET_CY) + beyond.height());
    if (wanted == minimumSize())
        return;
    // A sheet at its smallest follows the page both ways; one the user made
    // larger keeps its size where that is enough.
    const bool bAtMinimum = size() == minimumSize();
    // bAtMinimum has to be read before this call, which changes the minimum and may enlarge the
    // sheet by itself. It does not shrink the sheet, though, so the resize below is what brings it
    // back after a large page.
    setMinimumSize(wanted);
    if (bAtMinimum)
        resize(wanted);
}

int CWizardConfigurazioneIPBuffer::GetActiveIndex() const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[i] == m_pStack->currentWidget())
            return i;
    // GetPage turns -1 into a null pointer, so the handlers can chain the two calls and test just
    // the page.
    return -1;
}

CWizardPage* CWizardConfigurazioneIPBuffer::GetPage(int nIndex) const {
    return nIndex >= 0 && nIndex < GetPageCount() ? m_pages[nIndex] : nullptr;
}

// Sets the state of Back, Next and Finish from the PSWIZB_ flags. pMissing names the field that
// still keeps Next disabled, so that a screen reader can tell the user why; it is ignored when the
// flags enable Next.
void CWizardConfigurazioneIPBuffer::SetWizardButtons(unsigned nFlags, const QWidget* pMissing) {
    m_nButtons = nFlags;
    QString why;
    if (pMissing && !(nFlags & PSWIZB_NEXT)) {
        QString field = pMissing->accessibleName();
        // The label's colon would look odd inside a sentence: a field named "Name:" is inserted as
        // "Name".
        if (field.endsWith(QLatin1Char(':')))
            field.chop(1);
        why = LoadText(IDS_WIZ_CMD_AVANTI_MANCA).replace(QLatin1String("%s"), field);
    }
    // Set even when the text is empty, which clears the reason given by an earlier call.
    m_pNext->setAccessibleDescription(why);
    // PSWIZB_DISABLEDFINISH also swaps Next for Finish, but leaves Finish greyed, since the
    // enabling below looks at PSWIZB_FINISH alone.
    const bool bFinish = (nFlags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    m_pBack->setEnabled((nFlags & PSWIZB_BACK) != 0);
    m_pNext->setEnabled((nFlags & PSWIZB_NEXT) != 0);
    m_pFinish->setEnabled((nFlags & PSWIZB_FINISH) != 0);
    m_pNext->setVisible(!bFinish);
    m_pFinish->setVisible(bFinish);
    // The default moves along with the visibility, so that Enter does not stay tied to the hidden
    // button.
    m_pNext->setDefault(!bFinish);
    m_pFinish->setDefault(bFinish);
}

// Qt keeps override cursors on a stack, where each set needs its own restore. The flag keeps this
// sheet to one entry: calls do not nest, and the first EndBusy ends the busy state however often
// BeginBusy was called.
void CWizardConfigurazioneIPBuffer::BeginBusy() {
    if (m_bBusy)
        return;
    m_bBusy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CWizardConfigurazioneIPBuffer::EndBusy() {
    if (!m_bBusy)
        return;
    m_bBusy = false;
    QApplication::restoreOverrideCursor();
}

// Marks the pages from Step3 up to Step6_7 by index, which takes in Step10 but leaves out the
// connection and device pages and Step11. Nothing is refilled here; the flag is just set.
void CWizardConfigurazioneIPBuffer::InvalidateLaterPages() {
    for (int i = PAGE_STEP3; i <= PAGE_STEP6_7; ++i)
        if (CWizardPage* page = GetPage(i))
            page->m_bReinit = true;
}

// Invalidates the later pages when the page, the device or the address differs from the last call.
// Going back and choosing the same row with the same address returns early, so the entries made
// further on survive.
void CWizardConfigurazioneIPBuffer::PrepareLaterPagesFor(int nPage,
                                                         const std::shared_ptr<CNodrix>& pDevice,
                                                         uint32_t dwAddress) {
    // A row's object that is gone is another device (a new scan).
    if (nPage == m_nPreparedPage && dwAddress == m_dwPreparedAddress &&
        m_pPreparedDevice.lock() == pDevice)
        return;
    InvalidateLaterPages();
    m_nPreparedPage = nPage;
    // Held weakly, so this memory does not keep a device alive. After its object is gone, lock()
    // yields null and differs from any new device, even one allocated at the same place, which a
    // raw pointer could not tell apart.
    m_pPreparedDevice = pDevice;
    m_dwPreparedAddress = dwAddress;
}

// The sheet does no index arithmetic for Back or Next: which page follows is left to the active
// page.
void CWizardConfigurazioneIPBuffer::OnBack() {
    if (CWizardPage* page = GetPage(GetActiveIndex()))
        page->OnWizardBack();
}

void CWizardConfigurazioneIPBuffer::OnNext() {
    if (CWizardPage* page = GetPage(GetActiveIndex()))
        page->OnWizardNext();
}

void CWizardConfigurazioneIPBuffer::OnFinish() {
    CWizardPage* page = GetPage(GetActiveIndex());
    // A page that returns false keeps the wizard open. Without an active page there is nobody to
    // object, and the dialog ends.
    if (!page || page->OnWizardFinish())
        EndDialog(ID_WIZFINISH);
}

void CWizardConfigurazioneIPBuffer::OnCancel() {
    CWizardPage* page = GetPage(GetActiveIndex());
    // Ends through done() directly, because reject() does nothing while m_bEscapeIgnored is set.
    if (!page || page->OnQueryCancel())
        EndDialog(IDCANCEL);
}

// Shared state. A page that is not built yet answers with the values its
// fields have at construction.

int CWizardConfigurazioneIPBuffer::GetConnectionKind() const {
    // Read from the page on each call rather than from m_answers, so the device getters below
    // follow the page's present choice.
    const auto* step1 = Page<CWizardIPBufferSelezioneCollegamentoStep1>(PAGE_STEP1);
    return step1 ? step1->m_nConnectionKind : CONN_LAN;
}

// The page of the path the user took: Step2b for a typed address, else Step2a.
const CDeviceOpsOwner* CWizardConfigurazioneIPBuffer::ActiveDevicePage() const {
    if (GetConnectionKind() == CONN_KNOWN_ADDRESS)
        return Page<CWizardIPBufferStepSelezionaIndirizzoIPStep2b>(PAGE_STEP2B);
    return Page<CWizardIPBufferStepSelezionaDispositivoStep2a>(PAGE_STEP2A);
}

// Follows the same branch as ActiveDevicePage. The result is null when the page is not there, so
// callers have to test it.
CWinEtherCfgDlg* CWizardConfigurazioneIPBuffer::GetDeviceController() const {
    if (GetConnectionKind() == CONN_KNOWN_ADDRESS) {
        const auto* step2b = Page<CWizardIPBufferStepSelezionaIndirizzoIPStep2b>(PAGE_STEP2B);
        return step2b ? step2b->GetController() : nullptr;
    }
    const auto* step2a = Page<CWizardIPBufferStepSelezionaDispositivoStep2a>(PAGE_STEP2A);
    return step2a ? step2a->GetController() : nullptr;
}

// A typed address has no list row, so its device is the controller's manual item; otherwise it is
// the selection on Step2a. May be null, and the caller does not own it.
CNodrix* CWizardConfigurazioneIPBuffer::GetSelectedDevice() const {
    if (GetConnectionKind() == CONN_KNOWN_ADDRESS) {
        const CWinEtherCfgDlg* controller = GetDeviceController();
        return controller ? controller->GetManualItem() : nullptr;
    }
    const auto* step2a = Page<CWizardIPBufferStepSelezionaDispositivoStep2a>(PAGE_STEP2A);
    return step2a ? step2a->GetSelectedDevice() : nullptr;
}

bool CWizardConfigurazioneIPBuffer::IsPasswordRequired() const {
    const CDeviceOpsOwner* page = ActiveDevicePage();
    // No device page counts as no password needed; IsRetrievalDone likewise answers false then.
    return page && page->IsPasswordRequired();
}

bool CWizardConfigurazioneIPBuffer::IsRetrievalDone() const {
    const CDeviceOpsOwner* page = ActiveDevicePage();
    return page && page->IsRetrievalDone();
}

// The answers, as the pages confirmed them with Next.

bool CWizardConfigurazioneIPBuffer::IsAutoNetwork() const {
    return m_answers.m_network.m_bAuto;
}

int CWizardConfigurazioneIPBuffer::GetAlarmMode() const {
    return m_answers.m_alarms.m_nMode;
}

void CWizardConfigurazioneIPBuffer::GetNetworkSettings(std::string& ip, std::string& mask,
                                                       std::string& gateway, std::string& dns1,
                                                       std::string& dns2) const {
    ip = m_answers.m_network.m_strIPAddress;
    mask = m_answers.m_network.m_strSubnetMask;
    gateway = m_answers.m_network.m_strGateway;
    // The two servers are worked out by the answers object, unlike the three fields above, which
    // are copied as they stand.
    m_answers.GetDnsServers(dns1, dns2);
}

void CWizardConfigurazioneIPBuffer::GetMailSettings(std::string& sender, std::string& recipient,
                                                    std::string& server) const {
    m_answers.GetMailSettings(sender, recipient, server);
}

bool CWizardConfigurazioneIPBuffer::IsDnsConfirmed() const {
    return m_answers.m_network.m_bDnsConfirmed;
}

void CWizardConfigurazioneIPBuffer::GetSerialSettings(std::string& speed, std::string& dataBits,
                                                      std::string& parity, std::string& stopBits,
                                                      std::string& handshake) const {
    const WIZARD_SERIAL& serial = m_answers.m_serial;
    speed = serial.m_strSpeed;
    dataBits = serial.m_strDataBits;
    parity = serial.m_strParity;
    stopBits = serial.m_strStopBits;
    handshake = serial.m_strHandshake;
}

void CWizardConfigurazioneIPBuffer::GetIdentity(std::string& name, std::string& location,
                                                std::string& password) const {
    name = m_answers.m_identity.m_strName;
    location = m_answers.m_identity.m_strLocation;
    // Copied whether or not the user changed it; PasswordToKeep is the one that takes
    // m_bPasswordChanged into account.
    password = m_answers.m_identity.m_strPassword;
}

// Gathers the three candidates for GetPasswordToKeep: the selected device's password, or the
// factory one when no device is selected, the value in the store, and the one entered in the
// wizard. The last is passed as nullopt when unchanged, which keeps "not changed" distinct from
// "changed to an empty password".
std::string CWizardConfigurazioneIPBuffer::PasswordToKeep(const CConfigStore& store) const {
    const WIZARD_IDENTITY& id = m_answers.m_identity;
    const CNodrix* device = GetSelectedDevice();
    return GetPasswordToKeep(
        device ? device->m_strPassword : GetFactoryPassword(), store.GetValue(CFG_PASSWORD),
        id.m_bPasswordChanged ? std::optional<std::string>(id.m_strPassword) : std::nullopt);
}

// Converts the confirmed texts anew on each call. Both go through the same parsing and packing, so
// the bits of mask line up with those of ip.
void CWizardConfigurazioneIPBuffer::GetAddressAndMask(uint32_t& ip, uint32_t& mask) const {
    ip = PackDottedAddress(ParseDottedAddress(m_answers.m_network.m_strIPAddress));
    mask = PackDottedAddress(ParseDottedAddress(m_answers.m_network.m_strSubnetMask));
}
