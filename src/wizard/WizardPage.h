#pragma once
// What every page of the wizard offers the sheet and the other pages.
#include "resources/Resource.h"
#include "resources/TemplateBuilder.h"

#include <QWidget>

#include <string>
#include <vector>

class CWizardConfigurazioneIPBuffer;
struct DEVICE_RECORD;
class QLineEdit;

class CWizardPage : public QWidget {
    Q_OBJECT
public:
    explicit CWizardPage(int nTemplateId);

    int GetTemplateId() const { return m_nTemplateId; }

    // Builds the page's controls and runs OnInitDialog, the first time the
    // page is made active.
    void Create(CWizardConfigurazioneIPBuffer* pSheet);
    bool IsCreated() const { return m_bCreated; }

    // Fills the page from its sources and calls EnterPage.
    virtual void OnInitDialog();
    // Arrival on the page, called by the page that navigates here.
    virtual void EnterPage();
    // The page's texts, looked up anew on every entry.
    virtual void LoadTexts() {}
    // Cancel: the exit warning; true lets the sheet close.
    virtual bool OnQueryCancel();
    virtual void OnWizardNext() {}
    virtual void OnWizardBack() {}
    // Finish: true closes the sheet.
    virtual bool OnWizardFinish() { return true; }

    // Rebuild the page on its next entry (set by InvalidateLaterPages).
    bool m_bReinit = false;

    QWidget* GetDlgItem(int nId) const { return ::GetDlgItem(this, nId); }
    template <class T> T* GetDlgItemAs(int nId) const { return ::GetDlgItemAs<T>(this, nId); }
    void SetItemText(int nId, const char* key);
    // The device pages' line of what is tried now and for how long at most,
    // from a template and its values; none: no line.
    void ShowTryLine(const char* key, const std::vector<std::string>& values);

protected:
    // The common first step of EnterPage: a marked page clears its mark and
    // runs OnInitDialog again. True when it did.
    bool ReinitIfMarked();
    // Sheet title and banner texts, as every page's LoadTexts starts.
    void SetHeaderTexts(const char* titleKey, const char* descriptionKey);
    // The banner names the device where it is now (a new address).
    void SetBannerDevice(const DEVICE_RECORD& record);
    // Navigation: make the page active, then its EnterPage.
    void GoToPage(int nIndex);
    // An edit limited to nTypedMax typed characters that shows text whole: a
    // longer value loaded from the device is kept as it is, not cut.
    static void SetEditText(QLineEdit* edit, const QString& text, int nTypedMax);
    // A modal message box with the warning icon and OK, texts by key.
    void ShowWarning(const char* textKey, const char* captionKey);

    CWizardConfigurazioneIPBuffer* m_pSheet = nullptr;

private:
    int m_nTemplateId;
    bool m_bCreated = false;
};
