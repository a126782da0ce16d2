#pragma once

#include <QString>

// When this program was built, as the about box shows it ("9/24/2009", "9:13:06 AM").
namespace BuildStamp {

QString BuildDate();
QString BuildTime();

} // namespace BuildStamp
