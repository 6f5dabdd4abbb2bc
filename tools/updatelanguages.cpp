// Regenerates Languages/Default.lan.xml from the texts compiled into the
// windows and merges every language file beside it, as "Update languages"
// does in a program started with /updatelanguage.
//
//   cmake --build build/asan --target updatelanguages
//   QT_QPA_PLATFORM=offscreen build/asan/bin/updatelanguages data
//
// The argument is the program folder whose "Languages" folder is updated
// (data/ of the checkout for the shipped files). Afterwards it lists, per
// language file, the entries whose text is still the English one: new texts
// arrive that way, and a few words are the same in both languages.
#include "app/processvalues.h"
#include "gui/languages/languagemenu.h"
#include "gui/window/application.h"
#include "gui/window/frmmain.h"
#include "i18n/languagefile.h"
#include "platform/xmldocument.h"

#include <QDir>

#include <cstdio>

namespace {

// Leaves (values without children) below node, by their path.
void collect(const TXmlNode* node, const QString& path, QHash<QString, QString>& leaves)
{
    for (int i = 0; i < node->nodeCount(); ++i) {
        const TXmlNode* child = node->nodes(i);
        const QString name = path + QLatin1Char('/') + child->name();
        if (child->nodeCount() == 0)
            leaves.insert(name, child->value());
        else
            collect(child, name, leaves);
    }
}

void listUntranslated(const QString& folder)
{
    TXmlDocument neutral;
    if (!neutral.loadFromFile(QDir(folder).filePath(neutralLanguageFileName)))
        return;
    QHash<QString, QString> english;
    collect(neutral.root(), QString(), english);
    for (const QString& path : languageFiles(folder)) {
        TXmlDocument language;
        if (!language.loadFromFile(path))
            continue;
        QHash<QString, QString> texts;
        collect(language.root(), QString(), texts);
        QStringList same;
        for (auto it = texts.begin(); it != texts.end(); ++it)
            if (!it.key().startsWith(QLatin1String("/General/")) && english.value(it.key()) == it.value())
                same << it.key();
        same.sort();
        std::printf("%s: %d entries in English\n", qPrintable(QDir(folder).relativeFilePath(path)), int(same.size()));
        for (const QString& entry : same)
            std::printf("  %s = %s\n", qPrintable(entry), qPrintable(texts.value(entry)));
    }
}

} // namespace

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
    listUntranslated(window.languageMenu().folder());
    return 0;
}
