// ipbuffer-screenshots: renders the wizard's dialogs and pages off screen to
// PNG files, once per language, for checking layouts and texts. It fails when
// a label's or button's text does not fit its control.
//
// The language is chosen by the language file, so the tool writes its own
// file beside itself (a copy of the wizard's with the language setting
// changed) and removes it when done.
#include "QuestionPages.h"
#include "app/Paths.h"
#include "resources/LanguageKeys.h"
#include "resources/Resource.h"
#include "resources/TemplateBuilder.h"
#include "wizard/Texts.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/WizardPage.h"
#include "wizard/dialogs/DlgAttesa.h"
#include "wizard/dialogs/DlgAvvisoUscita.h"
#include "wizard/dialogs/DlgBenvenuto.h"
#include "wizard/dialogs/DlgBufferLogin.h"
#include "wizard/dialogs/DlgInserimentoPassword.h"
#include "wizard/pages/Step11Apply.h"
#include "wizard/pages/Step2aDeviceList.h"

#include "devops/WinEtherCfgDlg.h"
#include "discovery/DeviceRecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextStream>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// The wizard's language file with [Generale] Lingua set to language.
bool WriteLanguageFile(const QString& source, const QString& target, const QString& language) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString out = QStringLiteral("[Generale]\nLingua=%1\n").arg(language);
    bool inGenerale = false;
    QTextStream lines(&in);
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')))
            inGenerale = trimmed.compare(QLatin1String("[Generale]"), Qt::CaseInsensitive) == 0;
        if (!inGenerale)
            out += line + QLatin1Char('\n');
    }
    QFile file(target);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) &&
           file.write(out.toUtf8()) >= 0;
}

class CShooter {
public:
    CShooter(QDir folder, QString language) : m_folder(std::move(folder)), m_lang(language) {}

    void Shoot(QWidget& w, const QString& name) {
        w.show();
        QApplication::processEvents();
        CheckTextsFit(w, name);
        const QString path = m_folder.filePath(m_lang + QLatin1Char('_') + name + ".png");
        if (w.grab().save(path))
            std::printf("%s\n", qPrintable(path));
        else {
            std::fprintf(stderr, "ipbuffer-screenshots: cannot write %s\n", qPrintable(path));
            m_bFailed = true;
        }
        w.hide();
    }

    void ShootAll() {
        {
            CDlgBenvenuto dlg;
            dlg.OnInitDialog();
            Shoot(dlg, "welcome");
        }
        {
            CDlgAvvisoUscita dlg;
            dlg.OnInitDialog();
            Shoot(dlg, "exit_warning");
        }
        {
            CDlgAttesa dlg;
            dlg.Show(nullptr);
            dlg.SetRange(13200);
            dlg.SetPos(5000);
            dlg.SetLabel(QStringLiteral("8 seconds remaining"));
            Shoot(dlg, "wait");
            dlg.Close();
        }
        {
            CDlgBufferLogin dlg;
            dlg.SetInitial(false, std::string());
            dlg.OnInitDialog();
            Shoot(dlg, "change_password_off");
        }
        {
            CDlgBufferLogin dlg;
            dlg.SetInitial(true, "secret");
            dlg.OnInitDialog();
            Shoot(dlg, "change_password_on");
        }
        {
            CDlgInserimentoPassword dlg;
            dlg.OnInitDialog();
            Shoot(dlg, "password_entry");
        }
        CWizardConfigurazioneIPBuffer sheet;
        sheet.BuildPages();
        sheet.OnInitDialog();
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            CWizardPage* page = sheet.GetPage(i);
            if (IsQuestionPage(i))
                continue;
            if (i != PAGE_STEP1) {
                sheet.SetActivePage(i);
                page->EnterPage();
            }
            if (auto* list = dynamic_cast<CWizardIPBufferStepSelezionaDispositivoStep2a*>(page))
                FillDeviceList(*list);
            const QString name = PageName(sheet, i);
            if (auto* apply = dynamic_cast<CWizardIPBufferSalvataggioImpostazioniStep11*>(page)) {
                apply->StopClock();
                ShootApplyStates(sheet, *apply, name);
            } else {
                Shoot(sheet, name);
            }
        }
        ShootQuestionPages(sheet, [&](int nPage, const QString& layout) {
            QString name = PageName(sheet, nPage);
            if (!layout.isEmpty())
                name += QLatin1Char('_') + layout;
            Shoot(sheet, name);
        });
    }

    bool Failed() const { return m_bFailed; }

private:
    // "page07_<class>": the files sort in the sheet's order.
    static QString PageName(CWizardConfigurazioneIPBuffer& sheet, int nPage) {
        return QStringLiteral("page%1_%2")
            .arg(nPage, 2, 10, QLatin1Char('0'))
            .arg(QString::fromLatin1(sheet.GetPage(nPage)->metaObject()->className()));
    }

    // The apply page in each of its states, as its clock leaves it.
    void ShootApplyStates(CWizardConfigurazioneIPBuffer& sheet,
                          CWizardIPBufferSalvataggioImpostazioniStep11& page, const QString& name) {
        auto* bar = page.GetDlgItemAs<QProgressBar>(IDC_WIZ11_PROGRESSO);
        auto status = [&](int nId, const char* key) {
            SetDlgItemText(&page, nId, key ? LoadText(key) : QString());
        };
        auto show = [&](std::initializer_list<int> ids) {
            for (int nId : {IDC_WIZ11_ICO_INVIO_OK, IDC_WIZ11_ICO_INVIO_KO,
                            IDC_WIZ11_ICO_RIAVVIO_OK, IDC_WIZ11_ICO_RIAVVIO_KO,
                            IDC_WIZ11_ICO_FINE_OK, IDC_WIZ11_ICO_FINE_KO, IDC_WIZ11_LBL_TERMINATA})
                page.GetDlgItem(nId)->setVisible(std::find(ids.begin(), ids.end(), nId) !=
                                                 ids.end());
        };
        status(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_IN_CORSO);
        bar->setValue(30);
        show({});
        Shoot(sheet, name + QStringLiteral("_sending"));
        status(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_COMPLETATO);
        status(IDC_WIZ11_LBL_STATO_RIAVVIO, IDS_WIZ11_LBL_STATO_IN_CORSO);
        bar->setValue(100);
        show({IDC_WIZ11_ICO_INVIO_OK});
        Shoot(sheet, name + QStringLiteral("_restarting"));
        status(IDC_WIZ11_LBL_STATO_RIAVVIO, IDS_WIZ11_LBL_STATO_COMPLETATO);
        bar->hide();
        show({IDC_WIZ11_ICO_INVIO_OK, IDC_WIZ11_ICO_RIAVVIO_OK, IDC_WIZ11_ICO_FINE_OK,
              IDC_WIZ11_LBL_TERMINATA});
        sheet.SetWizardButtons(PSWIZB_FINISH); // as the page leaves it once done
        Shoot(sheet, name + QStringLiteral("_done"));
        sheet.SetWizardButtons(PSWIZB_DISABLEDFINISH);
        status(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_FALLITO);
        status(IDC_WIZ11_LBL_STATO_RIAVVIO, IDS_WIZ11_LBL_STATO_NON_ESEGUITO);
        bar->setValue(20);
        bar->show();
        show({IDC_WIZ11_ICO_INVIO_KO, IDC_WIZ11_ICO_RIAVVIO_KO});
        Shoot(sheet, name + QStringLiteral("_failed"));
    }

    // The device list as a scan leaves it, without touching any network: a
    // device without an address, two with one.
    static void FillDeviceList(CWizardIPBufferStepSelezionaDispositivoStep2a& page) {
        page.SkipFirstScan();
        CWinEtherCfgDlg* controller = page.GetController();
        controller->AttachOwner(&page, false);
        const uint32_t addresses[] = {MakeNetworkAddress(192, 168, 1, 20), 0,
                                      MakeNetworkAddress(192, 168, 1, 21)};
        int n = 0;
        for (uint32_t address : addresses) {
            auto record = std::make_shared<DEVICE_RECORD>();
            record->physicalAddress = {0x00, 0x0A, 0x1B, 0x2C, 0x3D, uint8_t(0x40 + n)};
            record->modelCode = 53;
            record->ipAddress = address;
            record->netMask = MakeNetworkAddress(255, 255, 255, 0);
            controller->AddDeviceRow(record, n++);
        }
        page.SetBusyLayout(false);
    }

    // A label or button whose text is cut off in this language is a fault
    // of the texts or of the template.
    void CheckTextsFit(const QWidget& w, const QString& name) {
        for (const QWidget* ctl : w.findChildren<QWidget*>()) {
            if (!ctl->isVisibleTo(&w))
                continue;
            const QFontMetrics fm(ctl->font());
            bool bFits = true;
            if (const auto* label = qobject_cast<const QLabel*>(ctl)) {
                if (label->text().isEmpty() || label->textFormat() != Qt::PlainText)
                    continue;
                const QRect box = label->contentsRect();
                const QRect need = fm.boundingRect(QRect(0, 0, box.width(), INT_MAX),
                                                   Qt::TextWordWrap, label->text());
                bFits = need.width() <= box.width() && need.height() <= box.height();
            } else if (const auto* radio = qobject_cast<const QRadioButton*>(ctl);
                       radio && !radio->property(MULTILINE_PROPERTY).toBool()) {
                // One line beside the indicator.
                QStyleOptionButton opt;
                opt.initFrom(radio);
                const int indicator =
                    radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, radio) +
                    radio->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, radio);
                QString text = radio->text();
                text.remove(QLatin1Char('&'));
                bFits = fm.horizontalAdvance(text) + indicator <= radio->width() &&
                        fm.height() <= radio->height();
            } else if (const auto* button = qobject_cast<const QPushButton*>(ctl)) {
                QString text = button->text();
                text.remove(QLatin1Char('&'));
                bFits = fm.horizontalAdvance(text) + 2 * BUTTON_TEXT_MARGIN <= button->width();
            } else {
                continue;
            }
            if (!bFits) {
                std::fprintf(stderr, "ipbuffer-screenshots: %s %s: text of control %s cut off\n",
                             qPrintable(m_lang), qPrintable(name), qPrintable(ctl->objectName()));
                m_bFailed = true;
            }
        }
    }

    static constexpr int BUTTON_TEXT_MARGIN = 4; // pixels each side inside the frame

    QDir m_folder;
    QString m_lang;
    bool m_bFailed = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ipbuffer-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    char* args[] = {argv[0], platform, offscreen, nullptr};
    int count = 3;
    QApplication app(count, args);

    QDir folder(outDir);
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "ipbuffer-screenshots: cannot create %s\n", argv[1]);
        return 1;
    }
    // The question pages read and write the working copy and look for mail
    // programs: a private temporary folder and an empty home of our own.
    char scratch[] = "/tmp/ipbuffer-screenshots-XXXXXX";
    if (!mkdtemp(scratch)) {
        std::fprintf(stderr, "ipbuffer-screenshots: cannot create a scratch folder\n");
        return 1;
    }
    setenv("XDG_RUNTIME_DIR", scratch, 1);
    setenv("HOME", scratch, 1);
    unsetenv("XDG_CONFIG_HOME");

    const QString self = QString::fromStdString(GetExecutablePath());
    const QString source = QString::fromStdString(GetExecutableDir()) + "/ipbuffer-wizard.lang";
    const QString ownFile = self + ".lang";
    int status = 0;
    for (const QString& language : {QStringLiteral("ITA"), QStringLiteral("ENG")}) {
        if (!WriteLanguageFile(source, ownFile, language)) {
            std::fprintf(stderr, "ipbuffer-screenshots: cannot write %s from %s\n",
                         qPrintable(ownFile), qPrintable(source));
            status = 1;
            break;
        }
        CShooter shooter(folder, language);
        shooter.ShootAll();
        if (shooter.Failed())
            status = 1;
    }
    QFile::remove(ownFile);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return status;
}
