#include "trendolyxclass.h"

int exitAction = 0;
const char *const kProgramVersion = "1.7.200";
QString projectArgument(const QStringList &) { return {}; }
QString projectTitle(const QString &) { return {}; }
TrendolyxClass::TrendolyxClass(const QString *) : ui(nullptr) {}
TrendolyxClass::~TrendolyxClass() {}
void TrendolyxClass::setProjectActionsEnabled(bool) {}
void TrendolyxClass::loadSettings() {}
void TrendolyxClass::saveSettings() {}
void TrendolyxClass::startWebCheck() {}
void TrendolyxClass::s_newProject(bool) {}
void TrendolyxClass::s_openProject(QString *) {}
bool TrendolyxClass::s_closeProject() { return true; }
void TrendolyxClass::s_exit() {}
void TrendolyxClass::s_projectFileChanged(QString *, QString *) {}
void TrendolyxClass::s_projectChanged() {}
void TrendolyxClass::s_help(QWidget *, QString *) {}
void TrendolyxClass::s_helpClosed(QByteArray *, QByteArray *) {}
void TrendolyxClass::s_about() {}
void TrendolyxClass::s_update() {}
void TrendolyxClass::s_webUpdateReady(int) {}
void TrendolyxClass::s_openRecentFile(QAction *) {}
void TrendolyxClass::s_autoSave(bool) {}
void TrendolyxClass::s_doAutoSave() {}
void TrendolyxClass::s_english() {}
void TrendolyxClass::s_deutsch() {}
void TrendolyxClass::closeEvent(QCloseEvent *) {}
