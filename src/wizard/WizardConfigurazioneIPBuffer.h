#pragma once
// The configuration wizard: a modal sheet of thirteen pages under a banner,
// with Back, Next (Finish on the last page) and Cancel. The pages route
// themselves; the sheet carries what they share.
#include "config/WizardAnswers.h"
#include "wizard/DialogBase.h"

#include <QIcon>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QStackedWidget;
class CConfigStore;
class CDeviceOpsOwner;
class CDlgIntestazione;
class CNodrix;
class CWinEtherCfgDlg;
class CWizardPage;

// Page indices, in the order the sheet holds the pages.
inline constexpr int PAGE_STEP1 = 0;
inline constexpr int PAGE_STEP2A = 1;
inline constexpr int PAGE_STEP2B = 2;
inline constexpr int PAGE_STEP3 = 3;
inline constexpr int PAGE_STEP4 = 4;
inline constexpr int PAGE_STEP5 = 5;
inline constexpr int PAGE_STEP6 = 6;
inline constexpr int PAGE_STEP7 = 7;
inline constexpr int PAGE_STEP8 = 8;
inline constexpr int PAGE_STEP9 = 9;
inline constexpr int PAGE_STEP10 = 10;
inline constexpr int PAGE_STEP6_7 = 11;
inline constexpr int PAGE_STEP11 = 12;
inline constexpr int PAGE_COUNT = 13;

// Wizard button flags.
inline constexpr unsigned PSWIZB_BACK = 1;
inline constexpr unsigned PSWIZB_NEXT = 2;
inline constexpr unsigned PSWIZB_FINISH = 4;
inline constexpr unsigned PSWIZB_DISABLEDFINISH = 8;

// Connection kinds chosen on Step1.
inline constexpr int CONN_LAN = 0;
inline constexpr int CONN_DIRECT = 1;
inline constexpr int CONN_KNOWN_ADDRESS = 2;

class CWizardConfigurazioneIPBuffer : public CDialogBase {
    Q_OBJECT
public:
    explicit CWizardConfigurazioneIPBuffer(const QString& caption = QString(),
                                           QWidget* pParent = nullptr, int nStartPage = 0);
    ~CWizardConfigurazioneIPBuffer() override;

    // Builds the pages and runs the sheet; true when it was closed with Finish.
    bool RunWizard();
    // The thirteen pages in index order (RunWizard does it when none were added).
    void BuildPages();
    // Adds a page at the next index; the sheet owns it.
    void AddPage(CWizardPage* pPage);
    // Icon, banner, then the start page.
    void OnInitDialog() override;

    void SetActivePage(int nIndex);
    // The sheet is at least as large as the active page's minimum size needs
    // (a page whose texts need more room than its template raises it).
    void FitActivePage();
    int GetActiveIndex() const;
    CWizardPage* GetPage(int nIndex) const;
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    void SetTitle(const QString& title) { setWindowTitle(title); }
    // pMissing: the field that keeps Next disabled, named in Next's
    // description so that a screen reader can say why.
    void SetWizardButtons(unsigned nFlags, const QWidget* pMissing = nullptr);
    unsigned GetWizardButtons() const { return m_nButtons; }

    // A device operation runs: the hourglass stays until EndBusy.
    void BeginBusy();
    void EndBusy();

    // Marks the pages with indices 3 to 11 to rebuild on their next entry.
    void InvalidateLaterPages();
    // The device pages' Next: the later pages are prepared for the device
    // chosen on page nPage (Step2a: its row's object; Step2b: the typed
    // address). Another device, or the other page, marks them for a rebuild.
    void PrepareLaterPagesFor(int nPage, const std::shared_ptr<CNodrix>& pDevice,
                              uint32_t dwAddress);

    // Shared state, read from the pages.
    int GetConnectionKind() const;
    CWinEtherCfgDlg* GetDeviceController() const;
    CNodrix* GetSelectedDevice() const;
    bool IsPasswordRequired() const;
    bool IsRetrievalDone() const;
    bool IsAutoNetwork() const;
    int GetAlarmMode() const;
    void GetNetworkSettings(std::string& ip, std::string& mask, std::string& gateway,
                            std::string& dns1, std::string& dns2) const;
    void GetMailSettings(std::string& sender, std::string& recipient, std::string& server) const;
    bool IsDnsConfirmed() const;
    void GetSerialSettings(std::string& speed, std::string& dataBits, std::string& parity,
                           std::string& stopBits, std::string& handshake) const;
    void GetIdentity(std::string& name, std::string& location, std::string& password) const;
    void GetAddressAndMask(uint32_t& ip, uint32_t& mask) const;
    // The password the device's file is to hold, given the file it has now:
    // the one set on the identity page, else the one it was reached with.
    std::string PasswordToKeep(const CConfigStore& store) const;

    // What the user chose: each page writes its answers here on Next.
    CWizardAnswers m_answers;
    CDlgIntestazione* m_pHeader = nullptr;
    bool m_bDefaultConfig = false;
    QIcon m_hIcon;
    bool m_bBusy = false;
    // The program's exit status once the sheet has ended: not 0 when the
    // device could not be updated and the user left.
    int m_nExitCode = 0;

private:
    template <class T> T* Page(int nIndex) const { return dynamic_cast<T*>(GetPage(nIndex)); }
    const CDeviceOpsOwner* ActiveDevicePage() const;
    void OnBack();
    void OnNext();
    void OnFinish();
    void OnCancel();

    QStackedWidget* m_pStack;
    QPushButton* m_pBack;
    QPushButton* m_pNext;
    QPushButton* m_pFinish;
    QPushButton* m_pCancel;
    std::vector<CWizardPage*> m_pages; // children of m_pStack
    int m_nStartPage;
    unsigned m_nButtons = PSWIZB_BACK | PSWIZB_NEXT;
    // The device the later pages were last prepared for.
    int m_nPreparedPage = -1;
    std::weak_ptr<CNodrix> m_pPreparedDevice;
    uint32_t m_dwPreparedAddress = 0;
};
