#pragma once

#include <QApplication>

namespace trackfold::testing {

// The one QApplication of the test program, made by the first test that needs widgets. It is
// never destroyed: at exit Qt's own globals may already be gone.
inline QApplication& EnsureApplication() {
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace trackfold::testing
