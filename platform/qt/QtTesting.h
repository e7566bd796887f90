// Seams of the Qt view for its tests (and the view's own use): finding the
// widget of a control, pumping events until something holds, and the
// conversion of the framework's file filters.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <string_view>

#include "platform/ui/Dialog.h"

namespace ui::qt {

// The widget of control `id` of dlg's window (id 0: the window itself), or
// nullptr when the dialog has no window or no such control.
QWidget* WidgetFor(const Dialog& dlg, int id);

// Processes events until pred() holds or timeoutMs of real time pass.
// Returns pred().
bool ProcessEventsUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

// "配置文件(*.kvr)|*.kvr||" -> {"配置文件(*.kvr)"}: one Qt name filter per
// description / pattern pair, patterns separated by blanks.
QStringList ToQtNameFilters(std::string_view frameworkFilter);

}  // namespace ui::qt
