// pavilo-demo-data: writes the demonstration show's 26 briefcase files.
//
//   pavilo-demo-data [--replace] <folder>   write the files into the folder; without
//                                           --replace, a folder that holds any of them is
//                                           left untouched (exit code 3)
//   pavilo-demo-data --print-data-folder    print the program's data folder
#include "datastore/StoreDefinitions.h"
#include "demo/DemoBriefcaseWriter.h"
#include "demo/DemoShow.h"
#include "platform/core/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitFilesExist = 3;

int usage(QTextStream& err) {
    err << "usage: pavilo-demo-data [--replace] <folder>\n"
           "       pavilo-demo-data --print-data-folder\n";
    return ExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);

    if (args == QStringList{QStringLiteral("--print-data-folder")}) {
        out << StoreDefinitions::dataFolder() << '\n';
        return 0;
    }
    const bool replace = args.removeAll(QStringLiteral("--replace")) > 0;
    if (args.size() != 1 || args.front().startsWith(QLatin1Char('-')))
        return usage(err);
    const QString folder = QDir(args.front()).absolutePath();

    const QStringList existing = DemoData::existingBriefcaseFiles(folder);
    if (!existing.isEmpty() && !replace) {
        err << "pavilo-demo-data: " << folder << " already holds briefcase files ("
            << existing.join(QStringLiteral(", ")) << "); nothing written\n";
        return ExitFilesExist;
    }
    try {
        DemoData::writeBriefcase(DemoData::buildShow(), folder);
    } catch (const pavilo::Exception& e) {
        err << "pavilo-demo-data: " << e.message() << '\n';
        return ExitFailed;
    }
    out << "Wrote the demonstration briefcase files to " << folder << '\n';
    return 0;
}
