#include "app/IPBufferAppQt.h"

#include "app/ComponentLibrary.h"
#include "app/FatalError.h"
#include "app/IniFile.h"
#include "app/InstanceLock.h"
#include "app/Language.h"
#include "app/Paths.h"
#include "resources/Images.h"
#include "resources/LanguageKeys.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/dialogs/DlgBenvenuto.h"

#include <QStringList>
#include <QThread>

void CIPBufferApp::ShowFatalError(const std::string& message, const std::string& caption) {
    const auto show = [&] {
        ShowMessageBox(nullptr, QString::fromStdString(message), QString::fromStdString(caption),
                       MBX_OK | MBX_ICONWARNING);
    };
    // Widgets live on the interface thread only: a transfer worker hands the
    // box over and waits until the user has read it; the caller then exits.
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the thread it is made from would deadlock, so the interface thread
    // shows the box directly.
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
    else
        show();
}

CIPBufferApp::CIPBufferApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("ipbuffer-wizard"));
    setDesktopFileName(QStringLiteral("ipbuffer-wizard"));
    setWindowIcon(LoadIconResource(IDI_WIZARD));
    SetFatalErrorHandler(&ShowFatalError);
}

CIPBufferApp::~CIPBufferApp() {
    // Back to the console default, because the message box needs the application object that is
    // going away.
    SetFatalErrorHandler(nullptr);
    ReleaseInstanceLock(m_hMailslot);
}

int CIPBufferApp::Run() {
    InitInstance();
    return ExitInstance();
}

bool CIPBufferApp::InitInstance() {
    // The network layer needs no initialisation here (Windows Sockets would).

    // Another copy holds the object: leave without a word.
    m_hMailslot = CreateInstanceLock(INSTANCE_LOCK_NAME);
    if (m_hMailslot < 0)
        return true;

    // Read as every text will be: a FIFO or device there is refused at once.
    CLanguage resolved;
    resolved.Resolve();
    const std::string languageFile = resolved.GetPath();
    const INI_FILE_TEXT language = IniReadFile(languageFile);
    if (!language.bUsable) {
        const QString why =
            language.bExists
                ? QStringLiteral(" (%1)").arg(QString::fromStdString(language.problem.English()))
                : QString();
        ShowMessageBox(nullptr,
                       QStringLiteral("Could not load necessary %1 component, necessary for the "
                                      "software%2.")
                           .arg(QString::fromStdString(languageFile), why),
                       QStringLiteral("Attention"), MBX_OK | MBX_ICONERROR);
        return true;
    }
    // Told once, before the first page: what of the language and settings
    // files cannot be used, rather than empty texts with no reason.
    if (const std::vector<std::string> notices = GetStartupNotices(); !notices.empty()) {
        QStringList lines;
        for (const std::string& notice : notices)
            lines << QString::fromStdString(notice);
        const std::string title =
            GetLanguageText(IDS_CWINETHERCFGDLG_MSG_TITOLO_ATTENZIONE, "Attention");
        ShowMessageBox(nullptr, lines.join(QLatin1Char('\n')), QString::fromStdString(title),
                       MBX_OK | MBX_ICONWARNING);
    }

    if (LoadComponentLibrary() != 0) {
        ShowMessageBox(nullptr, QStringLiteral("Nodrix.dll not found"), QStringLiteral("Attention"),
                       MBX_OK | MBX_ICONERROR);
        return false;
    }

    CDlgBenvenuto welcome;
    if (welcome.DoModal() == 1) {
        CWizardConfigurazioneIPBuffer sheet(QString(), nullptr, PAGE_STEP1);
        sheet.RunWizard();
        m_nExitCode = sheet.m_nExitCode;
    }
    return false;
}

int CIPBufferApp::ExitInstance() {
    FreeComponentLibrary();
    return m_nExitCode;
}
