/*
 * Drives TOverwriteQuestion through a host that gives scripted answers, and checks when the "do
 * not ask again" box makes an answer stand for later files. The question asks the host through
 * askOverwrite and returns either that answer or one it has kept. Each case records the answers
 * for three files and how many times the host was asked.
 */
#include "app/overwritequestion.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

namespace {

// Gives the scripted answers in turn, each with its "do not ask" box.
class TScriptedHost : public TBatchHost {
public:
    // Answers in the order they are given; each pair is the answer and the state of the box. Each
    // case must script at least as many entries as questions are asked, because front() is read
    // without a check.
    std::deque<std::pair<TOverwriteAnswer, bool>> script;
    // File names in the order they were asked about, used to count the questions.
    QStringList askedFor;

    // Always agrees to the same folder so that only the overwrite question is tested.
    bool confirmSameFolder(const QString&) override { return true; }
    TOverwriteAnswer askOverwrite(const QString&, const QString& fileName, bool& doNotAskAgain) override
    {
        askedFor << fileName;
        const auto [answer, box] = script.front();
        script.pop_front();
        doNotAskAgain = box;
        return answer;
    }
    void showError(const QString&) override {}
};

TEST(OverwriteQuestion, TheBoxMakesAnAnswerStandExceptCancel)
{
    using A = TOverwriteAnswer;
    struct Case {
        const char* name;
        std::vector<std::pair<A, bool>> script;
        std::vector<A> answers; // for the files a, b, c
        int asked;
    };
    // In the third case the box comes with the second answer, so "a" keeps Yes and only "b" and
    // "c" get Rename: 2 questions. In the fourth, Cancel with the box set is not kept, so all 3
    // files are asked.
    const Case cases[] = {
        {"without the box every file is asked about",
         {{A::Yes, false}, {A::No, false}, {A::Rename, false}},
         {A::Yes, A::No, A::Rename},
         3},
        {"the box makes the answer stand", {{A::No, true}}, {A::No, A::No, A::No}, 1},
        {"an answer stands from the file it was given for",
         {{A::Yes, false}, {A::Rename, true}},
         {A::Yes, A::Rename, A::Rename},
         2},
        {"Cancel is not remembered, box or not",
         {{A::Cancel, true}, {A::Yes, false}, {A::No, false}},
         {A::Cancel, A::Yes, A::No},
         3},
    };
    for (const Case& c : cases) {
        // A fresh host and question for each case, so no remembered answer carries over between
        // cases.
        TScriptedHost host;
        host.script.assign(c.script.begin(), c.script.end());
        TOverwriteQuestion question(host);
        std::vector<A> answers;
        for (const char* file : {"a.jpg", "b.jpg", "c.jpg"})
            answers.push_back(question.answerFor(QString::fromLatin1(file)));
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(host.askedFor.size(), c.asked) << c.name;
    }
}

} // namespace
