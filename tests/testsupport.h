// Shared by the test executables: scripted dialogs and temporary folders.
#pragma once

#include "ui/dialogseam.h"

#include <QTemporaryDir>

// Installs a dialog script for the lifetime of the object.
struct ScriptedDialogs
{
    DialogSeam::Script script;
    ScriptedDialogs() { DialogSeam::setScript(&script); }
    ~ScriptedDialogs() { DialogSeam::setScript(nullptr); }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    QStringList texts() const
    {
        QStringList t;
        for (const auto &s : script.shown)
            t << s.text;
        return t;
    }
};
