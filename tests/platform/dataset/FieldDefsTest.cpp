#include "platform/dataset/FieldDefs.h"

#include "platform/dataset/DataSetError.h"

#include <gtest/gtest.h>

using namespace pavilo::data;

namespace {

// Field names are found by a hash of their case-folded form; that finds exactly the names a
// comparison without regard to case finds, letters beyond ASCII and the basic plane included.
TEST(FieldDefs, NamesAreFoundAsACaseInsensitiveComparisonFindsThem) {
    const QString names[] = {
        QStringLiteral("cstmr_key"),
        QStringLiteral("Gr\u00F6\u00DFe"),          // sharp s folds to itself alone
        QStringLiteral("\u212Aelvin"),              // the Kelvin sign folds to k
        QStringLiteral("\u017Fign"),                // the long s folds to s
        QString::fromUcs4(U"\U00010400\U00010401"), // Deseret capitals
        QStringLiteral("\u0130stanbul"),            // capital I with a dot
    };
    FieldDefs defs;
    for (const QString& name : names)
        defs.add(name, FieldType::String);
    const QString lookups[] = {
        QStringLiteral("CSTMR_KEY"),
        QStringLiteral("GR\u00D6\u00DFE"),
        QStringLiteral("grosse"),
        QStringLiteral("kelvin"),
        QStringLiteral("KELVIN"),
        QStringLiteral("SIGN"),
        QString::fromUcs4(U"\U00010428\U00010429"),
        QStringLiteral("istanbul"),
        QStringLiteral("\u0069\u0307stanbul"),
        QStringLiteral("cstmr_ke"),
    };
    for (const QString& lookup : lookups) {
        int expected = -1;
        for (int i = 0; i < defs.count(); ++i) {
            if (defs[i].name.compare(lookup, Qt::CaseInsensitive) == 0)
                expected = i;
        }
        EXPECT_EQ(defs.indexOf(lookup), expected) << lookup.toStdString();
    }
    EXPECT_THROW(defs.add(QStringLiteral("KELVIN"), FieldType::Integer), DataSetError);
    EXPECT_EQ(defs.count(), int(std::size(names)));
    defs.clear();
    EXPECT_EQ(defs.indexOf(QStringLiteral("cstmr_key")), -1);
    defs.add(QStringLiteral("cstmr_key"), FieldType::Integer);
    EXPECT_EQ(defs.indexOf(QStringLiteral("Cstmr_Key")), 0);
}

} // namespace
