#pragma once
#include <QString>
#include <functional>

class CWizardConfigurazioneIPBuffer;

// Whether page index nPage is shot by ShootQuestionPages.
bool IsQuestionPage(int nPage);

// Walks the question pages of sheet through each of their layouts (network
// page automatic and manual, alarm page on and off the LAN, mail page with
// and without the PC's account, the DNS page, the summary), with a device
// configuration and PC settings of its own, calling shoot(name) on each.
// Needs a private temporary folder and a home folder without mail programs.
void ShootQuestionPages(CWizardConfigurazioneIPBuffer& sheet,
                        const std::function<void(int nPage, const QString& layout)>& shoot);
