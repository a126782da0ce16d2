// Writes of several tables on the briefcase files of a folder, for the crash test (built only
// for tests); the writes are those of BriefcaseWrites.h.
//
//   briefcase_crash_driver post <write> <folder> <step>
//       makes the write; with a step above 0 the process kills itself (SIGKILL) right before
//       that disk step of the journals, with -1 right after the write returned, with -2 right
//       before the press of its button (what a write of the notes types before it is posted);
//       with 0 it ends normally and says "STEPS <disk steps of the write>";
//   briefcase_crash_driver check <write> <folder>...
//       for each folder, opens each table the write touches as a new run does (a journal
//       left behind is applied) and says "TABLE <folder> <table> <rows> <digest>", the
//       digest over the rows without their date-and-time stamps.
#include "platform/core/Exception.h"
#include "platform/dataset/JournalDisk.h"
#include "program/ProgramFolders.h"
#include "records/BriefcaseWrites.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace pd = pavilo::data;
namespace briefcase = pavilo::test::briefcase;

namespace {

int post(const briefcase::Write& write, int killAt) {
    int steps = 0;
    {
        const briefcase::Modules modules;
        // Only the write's own disk steps are counted, from the press of its button.
        write.prepare();
        if (killAt == -2)
            ::kill(::getpid(), SIGKILL);
        pd::journal_disk::setBeforeDiskStep([&] {
            if (++steps == killAt)
                ::kill(::getpid(), SIGKILL);
        });
        write.act();
        pd::journal_disk::setBeforeDiskStep(nullptr);
        if (killAt < 0)
            ::kill(::getpid(), SIGKILL);
        briefcase::say(QStringLiteral("STEPS %1").arg(steps));
        // The run ends without closing the screens: the files stay as the journals left them.
        ::_exit(0);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const bool isPost = args.size() == 5 && args[1] == u"post";
    const bool isCheck = args.size() >= 4 && args[1] == u"check";
    if ((!isPost && !isCheck) || !briefcase::writes().contains(args[2])) {
        std::fputs("usage: briefcase_crash_driver post <write> <folder> <step> | "
                   "check <write> <folder>...\n",
                   stderr);
        return 2;
    }
    const briefcase::Write& write = briefcase::writes()[args[2]];
    try {
        if (isPost) {
            ProgramDataPath = args[3] + QLatin1Char('/');
            return post(write, args[4].toInt());
        }
        for (const QString& folder : args.mid(3)) {
            for (const QString& table : write.tables)
                briefcase::say(QStringLiteral("TABLE %1 %2 %3")
                                   .arg(folder, table, briefcase::fileState(folder, table, write)));
        }
    } catch (const pavilo::Exception& error) {
        briefcase::say(QStringLiteral("ERROR ") + error.message());
        return 1;
    }
    return 0;
}
