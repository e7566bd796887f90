#include "app/CVelmoraApp.h"

#include "app/CVelmoraDlg.h"

CVelmoraApp::CVelmoraApp() = default;

CVelmoraApp::~CVelmoraApp() {
    if (m_pConnection != nullptr) m_pConnection->Release();
}

bool CVelmoraApp::InitInstance() {
    // ActiveX hosting, the rich-edit library and OLE are Windows services that
    // no window of this tool needs here, so there is nothing to initialise.
    m_pMainWnd = &g_MainDlg;
    g_MainDlg.DoModal();
    return false;
}
