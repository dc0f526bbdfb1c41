#include "app/IPBufferAppQt.h"

#include "app/ComponentLibrary.h"
#include "app/FatalError.h"
#include "app/InstanceLock.h"
#include "app/Language.h"
#include "app/Paths.h"
#include "resources/Images.h"
#include "wizard/UiHooks.h"
#include "wizard/WizardConfigurazioneIPBuffer.h"
#include "wizard/dialogs/DlgBenvenuto.h"

#include <QThread>
#include <filesystem>
#include <system_error>

namespace {

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

} // namespace

void CIPBufferApp::ShowFatalError(const std::string& message, const std::string& caption) {
    const auto show = [&] {
        ShowMessageBox(nullptr, QString::fromStdString(message), QString::fromStdString(caption),
                       MBX_OK | MBX_ICONWARNING);
    };
    // Widgets live on the interface thread only: a transfer worker hands the
    // box over and waits until the user has read it; the caller then exits.
    QCoreApplication* app = QCoreApplication::instance();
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

    CLanguage language;
    language.Resolve();
    const std::string languageFile = language.GetPath();
    if (!FileExists(languageFile)) {
        ShowMessageBox(nullptr,
                       QStringLiteral("Could not load necessary %1 component, necessary for the "
                                      "software.")
                           .arg(QString::fromStdString(languageFile)),
                       QStringLiteral("Attention"), MBX_OK | MBX_ICONERROR);
        return true;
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
    }
    return false;
}

int CIPBufferApp::ExitInstance() {
    FreeComponentLibrary();
    return 0;
}
