// ipbuffer-screenshots: renders the wizard's dialogs and pages off screen to
// PNG files, once per language, in the desktop's palette, in a dark palette
// ("dark_"), with a larger desktop font ("large_") and at scale 2 ("x2_"), for
// checking layouts and texts. It fails
// when a label's or button's text does not fit its control, a text is hard to
// read on its background, a text runs into another text or control, a list
// needs a horizontal scroll bar or cuts a heading, a picture is cut or not
// drawn for the scale, a control a user reaches has no accessible name, or the
// apply page calls the configuration complete beside a warning.
//
// The language is chosen by the language file, so the tool writes its own
// file beside itself (a copy of the wizard's with the language setting
// changed) and removes it when done.
#include "QuestionPages.h"
#include "app/Paths.h"
#include "app/TextTemplate.h"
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
#include "wizard/dialogs/DlgIntestazione.h"
#include "wizard/pages/Step11Apply.h"
#include "wizard/pages/Step2aDeviceList.h"

#include "controls/BitmapStatic.h"
#include "controls/IPAddressCtrl.h"
#include "devops/WinEtherCfgDlg.h"
#include "discovery/DeviceRecord.h"
#include "resources/Images.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextStream>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace {

constexpr int SCALED_RUN_MS = 120000; // the whole second run, generously
// A desktop font half as large again as the usual: the dialogs must grow
// with it and cut no text.
constexpr qreal LARGE_FONT_SCALE = 1.5;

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

// A dark desktop palette, as dark themes give it.
QPalette DarkPalette() {
    QPalette pal;
    const QColor window(45, 45, 48), base(30, 30, 32), text(235, 235, 235);
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Base, base);
    pal.setColor(QPalette::AlternateBase, window);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Button, window);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::BrightText, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(42, 130, 218));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, window);
    pal.setColor(QPalette::ToolTipText, text);
    pal.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(130, 130, 130));
    return pal;
}

// The relative luminance of a colour (WCAG).
qreal Luminance(const QColor& c) {
    auto channel = [](qreal v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

qreal ContrastRatio(const QColor& a, const QColor& b) {
    const qreal la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class CShooter {
public:
    CShooter(QDir folder, QString prefix) : m_folder(std::move(folder)), m_lang(prefix) {}

    void Shoot(QWidget& w, const QString& name) {
        w.show();
        QApplication::processEvents();
        CheckTextsFit(w, name);
        CheckOverlaps(w, name);
        CheckScrollBars(w, name);
        CheckListHeaders(w, name);
        CheckContrast(w, name);
        CheckAccessibility(w, name);
        CheckApplyLines(w, name);
        const QPixmap shot = w.grab();
        CheckPictures(w, shot.toImage(), name);
        const QString path = m_folder.filePath(m_lang + QLatin1Char('_') + name + ".png");
        if (shot.save(path))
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
            ShowDevice(sheet, i);
            // The device pages while a device is tried.
            if (i == PAGE_STEP2A || i == PAGE_STEP2B || i == PAGE_STEP3) {
                page->ShowTryLine(IDS_WIZ2_LBL_LETTURA_CONFIGURAZIONE, {"192.168.100.200", "52"});
                Shoot(sheet, name + QStringLiteral("_trying"));
                page->ShowTryLine(IDS_WIZ2_LBL_VERIFICA_DISPOSITIVO, {"192.168.100.200", "12"});
                Shoot(sheet, name + QStringLiteral("_checking"));
                page->ShowTryLine(nullptr, {});
            }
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
            ShowDevice(sheet, nPage);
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

    // The banner as it names a device from the password page on, with the
    // widest address there is; no device is reached here.
    static void ShowDevice(CWizardConfigurazioneIPBuffer& sheet, int nPage) {
        const std::string device =
            FormatTextTemplate(LoadText(IDS_INT_LBL_DISPOSITIVO).toStdString(),
                               {"192.168.100.200", "00:0A:1B:2C:3D:4E"});
        sheet.m_pHeader->SetDeviceText(nPage >= PAGE_STEP3 ? QString::fromStdString(device)
                                                           : QString());
    }

    // The apply page in each of its states: the steps as its clock leaves
    // them, the ends as the page itself shows them.
    void ShootApplyStates(CWizardConfigurazioneIPBuffer& sheet,
                          CWizardIPBufferSalvataggioImpostazioniStep11& page, const QString& name) {
        using OUTCOME = CWizardIPBufferSalvataggioImpostazioniStep11::OUTCOME;
        auto* bar = page.GetDlgItemAs<QProgressBar>(IDC_WIZ11_PROGRESSO);
        auto status = [&](int nId, const char* key) {
            SetDlgItemText(&page, nId, key ? LoadText(key) : QString());
        };
        auto show = [&](std::initializer_list<int> ids) {
            for (int nId :
                 {IDC_WIZ11_ICO_ASSEGNA_OK, IDC_WIZ11_ICO_ASSEGNA_KO, IDC_WIZ11_ICO_INVIO_OK,
                  IDC_WIZ11_ICO_INVIO_KO, IDC_WIZ11_ICO_RIAVVIO_OK, IDC_WIZ11_ICO_RIAVVIO_KO,
                  IDC_WIZ11_ICO_FINE_OK, IDC_WIZ11_ICO_FINE_KO, IDC_WIZ11_LBL_TERMINATA,
                  IDC_WIZ11_LBL_VERIFICA})
                page.GetDlgItem(nId)->setVisible(std::find(ids.begin(), ids.end(), nId) !=
                                                 ids.end());
        };
        const std::string address = "192.168.100.200";
        sheet.m_answers.m_network.m_strIPAddress = address;
        // A device without an address: given one by its MAC address first.
        sheet.m_bDefaultConfig = true;
        page.StartApply();
        page.StopClock();
        status(IDC_WIZ11_LBL_STATO_ASSEGNA, IDS_WIZ11_LBL_STATO_COMPLETATO);
        show({IDC_WIZ11_ICO_ASSEGNA_OK});
        bar->setValue(12);
        page.ShowActivity(IDS_WIZ11_LBL_ATTESA_INDIRIZZO, {address, "80"});
        Shoot(sheet, name + QStringLiteral("_addressed"));
        sheet.m_bDefaultConfig = false;
        page.StartApply();
        page.StopClock();

        status(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_IN_CORSO);
        bar->setValue(30);
        show({});
        page.ShowActivity(IDS_WIZ11_LBL_INVIO_A, {address});
        Shoot(sheet, name + QStringLiteral("_sending"));
        status(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_COMPLETATO);
        status(IDC_WIZ11_LBL_STATO_RIAVVIO, IDS_WIZ11_LBL_STATO_IN_CORSO);
        bar->setValue(100);
        show({IDC_WIZ11_ICO_INVIO_OK});
        page.ShowActivity(IDS_WIZ11_LBL_ATTESA_RIAVVIO, {address, "144"});
        Shoot(sheet, name + QStringLiteral("_restarting"));

        // Each end, with as many names as a line gives, the longest there are.
        const std::string names =
            LoadText(IDS_WIZ10_PARAMETRO_MAIL_DESTINATARIO).remove('&').remove(':').toStdString() +
            ", " + LoadText(IDS_WIZ6_7_LBL_HANDSHAKE).remove('&').remove(':').toStdString() + ", " +
            LoadText(IDS_WIZ10_PARAMETRO_DNS_SECONDARIO).remove('&').remove(':').toStdString() +
            ", ...";
        const struct {
            OUTCOME nOutcome;
            const char* pszSuffix;
        } ends[] = {
            {OUTCOME::Verified, "_done"},           {OUTCOME::Differs, "_verified_other"},
            {OUTCOME::Incomplete, "_not_all_sent"}, {OUTCOME::OldPassword, "_old_password"},
            {OUTCOME::NoAnswer, "_not_verified"},
        };
        for (const auto& end : ends) {
            page.StartApply();
            page.StopClock();
            const bool bBack = end.nOutcome != OUTCOME::NoAnswer;
            status(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_COMPLETATO);
            status(IDC_WIZ11_LBL_STATO_RIAVVIO,
                   bBack ? IDS_WIZ11_LBL_STATO_COMPLETATO : IDS_WIZ11_LBL_STATO_NON_RIPRESO);
            show({IDC_WIZ11_ICO_INVIO_OK,
                  bBack ? IDC_WIZ11_ICO_RIAVVIO_OK : IDC_WIZ11_ICO_RIAVVIO_KO});
            page.ShowOutcome(end.nOutcome, names);
            Shoot(sheet, name + QString::fromLatin1(end.pszSuffix));
        }

        page.StartApply();
        page.StopClock();
        sheet.SetWizardButtons(PSWIZB_DISABLEDFINISH);
        status(IDC_WIZ11_LBL_STATO_INVIO, IDS_WIZ11_LBL_STATO_FALLITO);
        bar->setValue(20);
        show({IDC_WIZ11_ICO_INVIO_KO});
        Shoot(sheet, name + QStringLiteral("_failed"));
    }

    // The apply page never says "complete" beside a warning: a closing line
    // and a read-back line other than "verified" contradict each other.
    void CheckApplyLines(const QWidget& w, const QString& name) {
        const auto* done = w.findChild<QLabel*>(QString::number(IDC_WIZ11_LBL_TERMINATA));
        const auto* check = w.findChild<QLabel*>(QString::number(IDC_WIZ11_LBL_VERIFICA));
        if (!done || !check || !done->isVisibleTo(&w) || !check->isVisibleTo(&w))
            return;
        if (check->text() != LoadText(IDS_WIZ11_LBL_VERIFICA_OK)) {
            std::fprintf(stderr, "%s: %s says \"%s\" under \"%s\"\n", qPrintable(m_lang),
                         qPrintable(name), qPrintable(done->text()), qPrintable(check->text()));
            m_bFailed = true;
        }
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
            record->receivedOn.strName = "eth0";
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

    // What the user reads or works, apart from pictures and frames: the
    // drawn text of a label, the whole of any other control (its own parts
    // are inside it). An empty rectangle for anything else.
    static QRect ReadArea(const QWidget* ctl) {
        if (const auto* label = qobject_cast<const QLabel*>(ctl)) {
            if (label->text().isEmpty() || label->textFormat() != Qt::PlainText)
                return QRect();
            const int nFlags = int(label->alignment()) |
                               (label->wordWrap() ? Qt::TextWordWrap : 0) |
                               (label->buddy() ? Qt::TextShowMnemonic : 0);
            return QFontMetrics(label->font())
                .boundingRect(label->contentsRect(), nFlags, label->text());
        }
        const bool bControl =
            qobject_cast<const QAbstractButton*>(ctl) || qobject_cast<const QLineEdit*>(ctl) ||
            qobject_cast<const QComboBox*>(ctl) || qobject_cast<const QAbstractScrollArea*>(ctl) ||
            qobject_cast<const QProgressBar*>(ctl) || qobject_cast<const CIPAddressCtrl*>(ctl);
        return bControl ? ctl->rect() : QRect();
    }

    // No text runs into another text or a control: rows that touch are
    // laid out so, rows that overlap are not.
    void CheckOverlaps(const QWidget& w, const QString& name) {
        std::vector<std::pair<const QWidget*, QRect>> areas;
        for (const QWidget* ctl : w.findChildren<QWidget*>()) {
            if (!ctl->isVisibleTo(&w))
                continue;
            bool bPart = false; // of a control that counts as a whole
            for (const QWidget* up = ctl->parentWidget(); up && up != &w; up = up->parentWidget())
                bPart = bPart || !ReadArea(up).isEmpty();
            const QRect area = ReadArea(ctl);
            if (!bPart && !area.isEmpty())
                areas.emplace_back(ctl, area.translated(ctl->mapTo(&w, QPoint(0, 0))));
        }
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j)
                if (areas[i].second.intersects(areas[j].second))
                    Fail(name, areas[i].first,
                         QStringLiteral("overlaps control %1").arg(areas[j].first->objectName()));
    }

    // Every heading of a list shows whole: its text (each of its lines) in
    // the section less the style's margins and, on the sorted section, the
    // arrow's room (as QCommonStyle lays out a header's label).
    void CheckListHeaders(const QWidget& w, const QString& name) {
        for (const QHeaderView* header : w.findChildren<QHeaderView*>()) {
            if (!header->isVisibleTo(&w) || header->orientation() != Qt::Horizontal)
                continue;
            const QFontMetrics fm(header->font());
            const int margin =
                header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString text =
                    header->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                int room = header->sectionSize(i) - 2 * margin;
                if (header->isSortIndicatorShown() && header->sortIndicatorSection() == i)
                    room -= header->height() / 2 + 2 * margin;
                const QSize need = fm.size(0, text);
                if (need.width() > room || need.height() > header->height() - 2 * margin)
                    Fail(name, header->parentWidget(),
                         QStringLiteral("cuts the heading \"%1\" (%2 of %3 pixels)")
                             .arg(text)
                             .arg(room)
                             .arg(need.width()));
            }
        }
    }

    // A list fits its columns to its width: no horizontal scroll bar.
    void CheckScrollBars(const QWidget& w, const QString& name) {
        for (const QAbstractScrollArea* area : w.findChildren<QAbstractScrollArea*>())
            if (area->isVisibleTo(&w) && area->horizontalScrollBar()->isVisibleTo(&w))
                Fail(name, area, QStringLiteral("needs a horizontal scroll bar"));
    }

    void Fail(const QString& name, const QWidget* ctl, const QString& what) {
        std::fprintf(stderr, "ipbuffer-screenshots: %s %s: control %s (%s) %s\n",
                     qPrintable(m_lang), qPrintable(name), qPrintable(ctl->objectName()),
                     ctl->metaObject()->className(), qPrintable(what));
        m_bFailed = true;
    }

    // As a screen reader and a keyboard user meet the window: every control
    // that takes the focus has a name, a control with a text is named by it,
    // a labelled control by its label, a value by its caption with the value
    // told; labels and buttons have mnemonics, none twice in the window.
    void CheckAccessibility(const QWidget& w, const QString& name) {
        std::map<int, const QWidget*> mnemonics;
        auto takeMnemonic = [&](const QWidget* ctl, const QString& text, bool required) {
            const QKeySequence key = QKeySequence::mnemonic(text);
            if (key.isEmpty()) {
                if (required)
                    Fail(name, ctl, QStringLiteral("has no mnemonic in \"%1\"").arg(text));
                return;
            }
            const auto [it, fresh] = mnemonics.emplace(key[0].toCombined(), ctl);
            if (!fresh)
                Fail(name, ctl,
                     QStringLiteral("has mnemonic %1 of control %2 as well")
                         .arg(key.toString(), it->second->objectName()));
        };
        for (const QWidget* ctl : w.findChildren<QWidget*>()) {
            if (!ctl->isVisibleTo(&w))
                continue;
            QAccessibleInterface* iface =
                QAccessible::queryAccessibleInterface(const_cast<QWidget*>(ctl));
            const QString accName = iface ? iface->text(QAccessible::Name) : QString();
            if (const auto* caption = qobject_cast<const QLabel*>(
                    ctl->property(VALUE_CAPTION_PROPERTY).value<QObject*>())) {
                const QString value = static_cast<const QLabel*>(ctl)->text();
                if (accName != caption->text() || iface->text(QAccessible::Value) != value)
                    Fail(name, ctl,
                         QStringLiteral("shows \"%1\" but is read as \"%2\", \"%3\"")
                             .arg(value, accName, iface->text(QAccessible::Value)));
                continue;
            }
            // A mnemonic's mark is for the eye; a screen reader would spell it.
            static const QRegularExpression mark(QStringLiteral("(^|[^&])&[^&\\s]"));
            for (const QString& read :
                 {accName, iface ? iface->text(QAccessible::Description) : QString()})
                if (read.contains(mark))
                    Fail(name, ctl,
                         QStringLiteral("is read with a mnemonic's mark: \"%1\"").arg(read));
            const bool bEnabled = ctl->isEnabledTo(&w);
            if ((ctl->focusPolicy() & Qt::TabFocus) && bEnabled && accName.trimmed().isEmpty())
                Fail(name, ctl, QStringLiteral("takes the focus but has no accessible name"));
            if (const auto* button = qobject_cast<const QAbstractButton*>(ctl)) {
                if (button->text().isEmpty())
                    continue;
                if (accName != TextWithoutMnemonic(button->text()))
                    Fail(name, ctl,
                         QStringLiteral("shows \"%1\" but is read as \"%2\"")
                             .arg(button->text(), accName));
                // OK, Cancel and the default button answer to Enter and Escape
                // (a window that ignores Escape still has Tab to its Cancel).
                const auto* push = qobject_cast<const QPushButton*>(button);
                const int nId = ctl->objectName().toInt();
                const bool bOkOrCancel = nId == IDOK || nId == IDCANCEL ||
                                         nId == IDC_BEN_CMD_ANNULLA || nId == IDC_ATT_CMD_ANNULLA;
                if (bEnabled)
                    takeMnemonic(ctl, button->text(),
                                 !push || (!push->isDefault() && !bOkOrCancel));
            } else if (const auto* label = qobject_cast<const QLabel*>(ctl)) {
                const QWidget* buddy = label->buddy();
                if (!buddy || !buddy->isVisibleTo(&w))
                    continue;
                if (!qobject_cast<const QAbstractButton*>(buddy) &&
                    buddy->accessibleName() != TextWithoutMnemonic(label->text()))
                    Fail(name, buddy,
                         QStringLiteral("is labelled \"%1\" but is read as \"%2\"")
                             .arg(label->text(), buddy->accessibleName()));
                // A label names a control that takes the focus by its mnemonic.
                if (buddy->isEnabledTo(&w))
                    takeMnemonic(ctl, label->text(),
                                 (buddy->focusPolicy() & Qt::TabFocus || buddy->focusProxy()) &&
                                     !qobject_cast<const QAbstractButton*>(buddy));
            }
        }
    }

    // A label's text must stand out from what it is painted on: the label's
    // own background, or that of the nearest parent that fills its own.
    void CheckContrast(const QWidget& w, const QString& name) {
        for (const QLabel* label : w.findChildren<QLabel*>()) {
            // A greyed text is meant to recede.
            if (!label->isVisibleTo(&w) || !label->isEnabledTo(&w) || label->text().isEmpty() ||
                label->textFormat() != Qt::PlainText)
                continue;
            const QWidget* under = label;
            while (under != &w && !under->autoFillBackground())
                under = under->parentWidget();
            const QColor background = under->palette().color(under->backgroundRole());
            const QColor text =
                label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       label->foregroundRole());
            if (ContrastRatio(text, background) < MIN_CONTRAST) {
                std::fprintf(stderr,
                             "ipbuffer-screenshots: %s %s: text of control %s hard to read "
                             "(%s on %s)\n",
                             qPrintable(m_lang), qPrintable(name), qPrintable(label->objectName()),
                             qPrintable(text.name()), qPrintable(background.name()));
                m_bFailed = true;
            }
        }
    }

    // Every picture shows its whole bitmap, in the drawing made for the
    // screen's scale, device pixel for device pixel: a picture cut to a part
    // of itself or blown up from a smaller drawing fails.
    void CheckPictures(const QWidget& w, const QImage& shot, const QString& name) {
        const qreal ratio = shot.devicePixelRatio();
        for (const CBitmapStatic* pic : w.findChildren<CBitmapStatic*>()) {
            if (!pic->isVisibleTo(&w) || !pic->HasBitmap())
                continue;
            const QImage small = LoadBitmapImage(pic->GetBitmapId());
            const QImage sharp = LoadBitmapImage(pic->GetBitmapId(), ratio);
            const QRgb key = small.pixel(0, 0) | 0xFF000000u;
            const QPoint origin = pic->mapTo(&w, QPoint(0, 0)) * ratio;
            int wrong = 0, drawn = 0;
            for (int y = 0; y < sharp.height(); ++y)
                for (int x = 0; x < sharp.width(); ++x) {
                    const QRgb want = sharp.pixel(x, y) | 0xFF000000u;
                    if (pic->IsTransparent() && want == key)
                        continue; // the page shows through
                    ++drawn;
                    const QPoint at = origin + QPoint(x, y);
                    wrong += !shot.valid(at) || (shot.pixel(at) | 0xFF000000u) != want;
                }
            if (pic->size() != small.size() || sharp.size() != small.size() * ratio || wrong > 0) {
                std::fprintf(stderr,
                             "ipbuffer-screenshots: %s %s: picture %s cut or not drawn for "
                             "scale %g (%d of %d pixels wrong)\n",
                             qPrintable(m_lang), qPrintable(name), qPrintable(pic->objectName()),
                             ratio, wrong, drawn);
                m_bFailed = true;
            }
        }
    }

    static constexpr int BUTTON_TEXT_MARGIN = 4; // pixels each side inside the frame
    static constexpr qreal MIN_CONTRAST = 3.0;   // large text, WCAG AA

    QDir m_folder;
    QString m_lang;
    bool m_bFailed = false;
};

} // namespace

int main(int argc, char** argv) {
    // ipbuffer-screenshots OUTPUT_FOLDER [--scale 2]: without a scale the
    // tool shoots at scale 1, then runs itself once more at scale 2.
    const bool bScaled = argc == 4 && std::strcmp(argv[2], "--scale") == 0;
    if (argc != 2 && !bScaled) {
        std::fprintf(stderr, "usage: ipbuffer-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    if (bScaled)
        qputenv("QT_SCALE_FACTOR", argv[3]);
    else
        qunsetenv("QT_SCALE_FACTOR");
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
    const QPalette desktop = QApplication::palette();
    const QFont desktopFont = QApplication::font();
    QFont largeFont = desktopFont;
    largeFont.setPointSizeF(DESKTOP_FONT_POINTS * LARGE_FONT_SCALE);
    struct Pass {
        const char* prefix;
        bool bDark;
        bool bLargeFont;
    };
    const Pass passes[] = {{"", false, false}, {"dark_", true, false}, {"large_", false, true}};
    int status = 0;
    for (const Pass& pass : passes) {
        if (bScaled && (pass.bDark || pass.bLargeFont))
            continue; // the scale needs no second palette or font
        QApplication::setPalette(pass.bDark ? DarkPalette() : desktop);
        QApplication::setFont(pass.bLargeFont ? largeFont : desktopFont);
        for (const QString& language : {QStringLiteral("ITA"), QStringLiteral("ENG")}) {
            if (!WriteLanguageFile(source, ownFile, language)) {
                std::fprintf(stderr, "ipbuffer-screenshots: cannot write %s from %s\n",
                             qPrintable(ownFile), qPrintable(source));
                status = 1;
                break;
            }
            const QString prefix = QString::fromLatin1(bScaled ? "x2_" : pass.prefix) + language;
            CShooter shooter(folder, prefix);
            shooter.ShootAll();
            if (shooter.Failed())
                status = 1;
        }
    }
    QFile::remove(ownFile);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    if (!bScaled) {
        // Scale 2 needs an application of its own: the factor is read at start.
        // It makes its own scratch folder and home.
        QProcess scaled;
        scaled.setProcessChannelMode(QProcess::ForwardedChannels);
        scaled.start(self, {outDir, QStringLiteral("--scale"), QStringLiteral("2")});
        if (!scaled.waitForFinished(SCALED_RUN_MS) || scaled.exitStatus() != QProcess::NormalExit ||
            scaled.exitCode() != 0) {
            std::fprintf(stderr, "ipbuffer-screenshots: the run at scale 2 failed\n");
            scaled.kill();
            scaled.waitForFinished(1000);
            status = 1;
        }
    }
    return status;
}
