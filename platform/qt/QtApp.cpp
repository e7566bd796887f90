#include "platform/qt/QtApp.h"

#include <QApplication>

#include <cstdlib>

#include "platform/qt/QtView.h"

namespace ui::qt {
namespace {

// Widgets of windows destroyed during the last run are deleted later; this
// deletes them before the view and the application go.
void DeleteLeftOverWidgets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

int RunApplication(int argc, char** argv, const std::function<int()>& body) {
    QApplication app(argc, argv);
    // The windows run in their own modal loops; none of them ends the program
    // by closing.
    app.setQuitOnLastWindowClosed(false);
    int result = 0;
    {
        QtView view;
        ui::SetView(&view);
        result = body();
        ui::SetView(nullptr);
        DeleteLeftOverWidgets();
    }
    return result;
}

struct TestApp::Impl {
    int argc = 1;
    char name[16] = "velmora-tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QtView> view;
};

TestApp::TestApp() : impl_(std::make_unique<Impl>()) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    impl_->app = std::make_unique<QApplication>(impl_->argc, impl_->argv);
    impl_->app->setQuitOnLastWindowClosed(false);
    impl_->view = std::make_unique<QtView>();
    ui::SetView(impl_->view.get());
}

TestApp::~TestApp() {
    ui::SetView(nullptr);
    DeleteLeftOverWidgets();
    impl_->view.reset();
    impl_->app.reset();
}

}  // namespace ui::qt
