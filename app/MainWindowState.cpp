/*
 * Moves the port name and the two model texts between members and controls, with m_DataMutex held
 * throughout. The setters change only the member, so a new text shows after the next
 * UpdateData(false); an UpdateData(true) in between replaces it with the old text of the control.
 * The getters return copies made under the lock.
 */
#include "app/MainWindowState.h"

void MainWindowState::UpdateData(bool saveAndValidate) {
    // This mutex is not recursive, so the code below uses the members directly: calling a setter
    // or getter here would lock it twice.
    std::lock_guard lock(m_DataMutex);
    ui::Control portList = Item(kPortList);
    if (saveAndValidate) {
        m_PortName = portList.Text();
        m_NetworkModelText = Item(kNetworkModelText).Text();
        m_SerialModelText = Item(kSerialModelText).Text();
        return;
    }
    // A drop list can only show one of its entries: a name it lacks leaves
    // the selection as it is.
    for (int i = 0; i < portList.Count(); ++i) {
        if (portList.ItemText(i) == m_PortName) {
            portList.SetCurSel(i);
            break;
        }
    }
    Item(kNetworkModelText).SetText(m_NetworkModelText);
    Item(kSerialModelText).SetText(m_SerialModelText);
}

void MainWindowState::SetSerialModelText(std::string text) {
    std::lock_guard lock(m_DataMutex);
    m_SerialModelText = std::move(text);
}

void MainWindowState::SetNetworkModelText(std::string text) {
    std::lock_guard lock(m_DataMutex);
    m_NetworkModelText = std::move(text);
}

std::string MainWindowState::SerialModelText() const {
    std::lock_guard lock(m_DataMutex);
    return m_SerialModelText;
}

std::string MainWindowState::NetworkModelText() const {
    std::lock_guard lock(m_DataMutex);
    return m_NetworkModelText;
}
