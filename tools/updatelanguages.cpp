// Regenerates Languages/Default.lan.xml from the texts compiled into the
// windows and merges every language file beside it, as "Update languages"
// does in a program started with /updatelanguage.
//
//   cmake --build build/asan --target updatelanguages
//   QT_QPA_PLATFORM=offscreen build/asan/bin/updatelanguages data
//
// The argument is the program folder whose "Languages" folder is updated
// (data/ of the checkout for the shipped files).
#include "app/processvalues.h"
#include "gui/application.h"
#include "gui/frmmain.h"
#include "gui/languagemenu.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    initProcessValues(arguments.size() > 1 ? arguments[1] : QString());
    TFrmMain window({QStringLiteral("/updatelanguage")});
    QString error;
    if (!window.languageMenu().updateLanguageFiles(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("Updated %s\n", qPrintable(window.languageMenu().folder()));
    return 0;
}
