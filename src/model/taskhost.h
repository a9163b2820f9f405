// What a reader or writer needs from whoever runs it: answers to Yes/No questions
// and a place for progress. The program answers with message boxes and the
// progress dialog, the tests with a script, the converter from its flags.
#pragma once

#include <QString>
#include <QStringList>

class TaskHost
{
public:
    virtual ~TaskHost() = default;
    // A question titled "Trendolyx" with Yes and No; true only for Yes.
    virtual bool askYesNo(const QString &text) = 0;
    // One progress step: overall and detail, each 0..255.
    virtual void progress(int overall, int detail) = 0;
};

// Outcome of a reader or writer: success, a silent failure (the user cancelled),
// or a failure with the exact message the user is shown.
struct TaskResult
{
    enum Kind { Ok, Silent, Warning, Critical };
    Kind kind = Ok;
    QString title;   // message box title
    QString message; // exact user message
    // A success that lost some of its input: each is told to the user as a
    // warning box with the title above, in this order.
    QStringList notes;

    bool ok() const { return kind == Ok; }
    static TaskResult success() { return {}; }
    static TaskResult silent() { return make(Silent, {}, {}); }
    static TaskResult warning(const QString &msg, const QString &title) { return make(Warning, title, msg); }
    static TaskResult critical(const QString &msg, const QString &title) { return make(Critical, title, msg); }

private:
    static TaskResult make(Kind kind, const QString &title, const QString &message)
    {
        TaskResult r;
        r.kind = kind;
        r.title = title;
        r.message = message;
        return r;
    }
};

// A host that answers every question the same way and ignores progress.
class FixedAnswerHost : public TaskHost
{
public:
    explicit FixedAnswerHost(bool yes = false) : m_yes(yes) {}
    bool askYesNo(const QString &) override { return m_yes; }
    void progress(int, int) override {}

private:
    bool m_yes;
};
