#pragma once
#include "wizard/WizardPage.h"

#include <QString>
#include <string>

// The file name proposed for the saved summary: defaultName, " - " and the
// system name up to its first character that a file name cannot hold
// (\ / : * ? " < > |), then ".txt"; without " - " when that part is empty.
std::string SummaryFileName(const std::string& defaultName, const std::string& systemName);

// The platform's line end, as the saved summary has it.
#ifdef _WIN32
inline constexpr char SUMMARY_LINE_END[] = "\r\n";
#else
inline constexpr char SUMMARY_LINE_END[] = "\n";
#endif

// The summary with every line feed written as lineEnd.
std::string SummaryFileBytes(const std::string& summary, const char* lineEnd);

// Where Save As opens: the user's documents folder; on Linux the home folder,
// as a desktop may have no documents folder.
QString SummaryFolder();

// Step10: what the apply page will write to the device, with a button that
// saves it as a text file. Next, relabelled as the save command, goes to the
// apply page.
class CWizardIPBufferRiepilogoDeiDatiStep10 : public CWizardPage {
    Q_OBJECT
public:
    CWizardIPBufferRiepilogoDeiDatiStep10();

    void OnInitDialog() override;
    void EnterPage() override;
    void LoadTexts() override;
    void OnWizardNext() override;
    void OnWizardBack() override;
    void SaveSummary();

    // The caption of the sheet's Next button before this page relabelled it.
    QString m_strNextCaption;
    // The summary built by the last entry, with line feeds.
    std::string m_strSummary;

private:
    // The answers the device has no setting for, in a sentence; "".
    std::string MissingSettingsText() const;
    // The save hint or the note of what is not sent (control nId) under the
    // rows, as tall as its text.
    void PlaceNote(int nId);
    // A value keeps the accessible name its label gave it.
    void SetValue(int nId, const std::string& text);
};
