#pragma once

#include <QString>

namespace pavilo::report {

enum class Destination { Preview, Printer, File };

// What the "Output Options" dialog chooses for one run.
struct OutputSettings {
    Destination destination = Destination::Preview;
    int copies = 1;
    bool collate = false;
    bool duplex = false;
    int fileFormat = 0; // index into the output system's file renderers
    QString fileName;   // for Destination::File
    // When set, printing goes into this PDF file instead of a printer (print to file).
    QString printerOutputFileName;
};

} // namespace pavilo::report
